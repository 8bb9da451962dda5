#include "os/win/check_list_win.h"

#include <algorithm>
#include <map>

#include "os/win/text_win.h"

namespace flinkolo::os::win {
namespace {

// The check boxes as state images as tall as a line of the list's font, the box in their
// middle: Wine draws state images at the top of a row, and a row of a font taller than the box
// would otherwise show the box above its text.
HIMAGELIST MakeCheckBoxImages(HWND list) {
  const HDC listDc = GetDC(list);
  if (!listDc) return nullptr;
  const HGDIOBJ oldFont = SelectObject(listDc, reinterpret_cast<HFONT>(SendMessageW(list, WM_GETFONT, 0, 0)));
  TEXTMETRICW metrics{};
  GetTextMetricsW(listDc, &metrics);
  SelectObject(listDc, oldFont);
  constexpr int kWidth = 16, kBox = 13;
  const int height = std::max<int>(metrics.tmHeight, kWidth);
  const HIMAGELIST images = ImageList_Create(kWidth, height, ILC_COLOR32 | ILC_MASK, 2, 0);
  const HDC memory = CreateCompatibleDC(listDc);
  constexpr COLORREF kClear = RGB(255, 0, 255);
  for (const bool checked : {false, true}) {
    UniqueHbitmap picture(CreateCompatibleBitmap(listDc, kWidth, height));
    const HGDIOBJ old = SelectObject(memory, picture.get());
    RECT all{0, 0, kWidth, height};
    const HBRUSH clear = CreateSolidBrush(kClear);
    FillRect(memory, &all, clear);
    DeleteObject(clear);
    RECT box{(kWidth - kBox) / 2, (height - kBox) / 2, (kWidth - kBox) / 2 + kBox, (height - kBox) / 2 + kBox};
    DrawFrameControl(memory, &box, DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_FLAT | (checked ? DFCS_CHECKED : 0));
    SelectObject(memory, old);
    ImageList_AddMasked(images, picture.get(), kClear);
  }
  DeleteDC(memory);
  ReleaseDC(list, listDc);
  return images;
}

int CALLBACK CompareByRank(LPARAM a, LPARAM b, LPARAM ranks) {
  const auto& rank = *reinterpret_cast<const std::map<LPARAM, std::size_t>*>(ranks);
  const auto left = rank.find(a), right = rank.find(b);
  const std::size_t l = left == rank.end() ? SIZE_MAX : left->second;
  const std::size_t r = right == rank.end() ? SIZE_MAX : right->second;
  return l < r ? -1 : l > r ? 1 : 0;
}

}  // namespace

Win32CheckList::Win32CheckList(const Win32Form& form, HWND parent, const TwipRect& place, int id, HFONT font)
    : form_(form),
      list_(form.CreateControl(parent, WC_LISTVIEWW, "",
                               WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS, place, id,
                               font, WS_EX_CLIENTEDGE)) {}

Win32CheckList::~Win32CheckList() {
  // The state images belong to the list; the list itself goes with its window.
  if (list_ && IsWindow(list_)) {
    if (const HIMAGELIST images = ListView_SetImageList(list_, nullptr, LVSIL_STATE)) ImageList_Destroy(images);
  }
}

void Win32CheckList::Reset(const std::vector<Column>& columns) {
  ListView_SetExtendedListViewStyle(list_, LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
  if (const HIMAGELIST boxes = MakeCheckBoxImages(list_)) {
    const HIMAGELIST before = ListView_SetImageList(list_, boxes, LVSIL_STATE);
    if (before && before != boxes) ImageList_Destroy(before);
  }
  ListView_DeleteAllItems(list_);
  while (ListView_DeleteColumn(list_, 0)) {
  }
  columns_ = columns;
  for (std::size_t i = 0; i < columns.size(); ++i) {
    std::wstring header = Widen(columns[i].header);
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH;
    column.pszText = header.data();
    column.cx = columns[i].width > 0 ? form_.TwipsToPixels(columns[i].width) : 0;
    ListView_InsertColumn(list_, static_cast<int>(i), &column);
  }
  FitColumns();
}

void Win32CheckList::FitColumns() {
  // The columns fit inside the list: a wider set brings a side scroll bar that covers the last
  // row. Room is kept for a vertical scroll bar; the widest column gives what is missing.
  RECT client{};
  GetClientRect(list_, &client);
  const int inside = client.right - GetSystemMetrics(SM_CXVSCROLL);
  const int count = static_cast<int>(columns_.size());
  int total = 0, widest = -1;
  for (int i = 0; i < count; ++i) {
    const int width = ListView_GetColumnWidth(list_, i);
    total += width;
    if (widest < 0 || width > ListView_GetColumnWidth(list_, widest)) widest = i;
  }
  if (widest >= 0 && total > inside)
    ListView_SetColumnWidth(list_, widest, std::max(0, ListView_GetColumnWidth(list_, widest) - (total - inside)));
}

void Win32CheckList::AddRow(std::size_t row, const std::vector<std::string>& cells) {
  std::wstring first = Widen(cells.empty() ? std::string() : cells[0]);
  LVITEMW item{};
  item.mask = LVIF_TEXT | LVIF_PARAM;
  item.iItem = ListView_GetItemCount(list_);
  item.pszText = first.data();
  item.lParam = static_cast<LPARAM>(row);
  const int index = ListView_InsertItem(list_, &item);
  if (index < 0) return;
  // A row has the list's focus mark from the start: Space ticks it as soon as the list has the
  // keyboard focus, before the arrows have moved to a row.
  if (ListView_GetNextItem(list_, -1, LVNI_FOCUSED) < 0)
    ListView_SetItemState(list_, index, LVIS_FOCUSED, LVIS_FOCUSED);
  for (std::size_t column = 1; column < cells.size(); ++column) {
    std::wstring text = Widen(cells[column]);
    ListView_SetItemText(list_, index, static_cast<int>(column), text.data());
  }
}

std::size_t Win32CheckList::RowCount() const { return static_cast<std::size_t>(ListView_GetItemCount(list_)); }

int Win32CheckList::ItemOf(std::size_t row) const {
  LVFINDINFOW find{};
  find.flags = LVFI_PARAM;
  find.lParam = static_cast<LPARAM>(row);
  return ListView_FindItem(list_, -1, &find);
}

bool Win32CheckList::IsChecked(std::size_t row) const {
  const int item = ItemOf(row);
  return item >= 0 && ListView_GetCheckState(list_, item);
}

void Win32CheckList::SetChecked(std::size_t row, bool checked) {
  const int item = ItemOf(row);
  if (item >= 0) ListView_SetCheckState(list_, item, checked);
}

std::vector<std::size_t> Win32CheckList::Order() const {
  std::vector<std::size_t> order;
  const int count = ListView_GetItemCount(list_);
  for (int i = 0; i < count; ++i) {
    LVITEMW item{};
    item.mask = LVIF_PARAM;
    item.iItem = i;
    if (ListView_GetItem(list_, &item)) order.push_back(static_cast<std::size_t>(item.lParam));
  }
  return order;
}

void Win32CheckList::ShowInOrder(const std::vector<std::size_t>& order) {
  std::map<LPARAM, std::size_t> ranks;
  for (std::size_t i = 0; i < order.size(); ++i) ranks[static_cast<LPARAM>(order[i])] = i;
  ListView_SortItems(list_, CompareByRank, reinterpret_cast<LPARAM>(&ranks));
}

int Win32CheckList::HandleNotify(const NMHDR& header) {
  if (header.hwndFrom != list_) return -1;
  if (header.code == LVN_COLUMNCLICK) return reinterpret_cast<const NMLISTVIEW&>(header).iSubItem;
  if (header.code == NM_CLICK) {
    const int item = reinterpret_cast<const NMITEMACTIVATE&>(header).iItem;
    if (item >= 0) ListView_SetItemState(list_, item, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  }
  return -1;
}

std::string Win32CheckList::CellText(std::size_t row, int column) const {
  const int item = ItemOf(row);
  if (item < 0) return {};
  wchar_t text[1024] = {};
  ListView_GetItemText(list_, item, column, text, 1024);
  return Narrow(text, wcslen(text));
}

}  // namespace flinkolo::os::win
