#include "os/win/check_list_win.h"

#include <windowsx.h>

#include <algorithm>
#include <exception>
#include <map>

#include "os/column_widths.h"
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
    RECT box{(kWidth - kBox) / 2, (height - kBox) / 2, (kWidth - kBox) / 2 + kBox,
             (height - kBox) / 2 + kBox};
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

// The room the list view keeps around a text in its cell: it draws the text a few pixels in from
// the cell's edges (Wine 5 on the left), and adds 12 to a text's width when it sizes a column to
// its texts itself; in the first column the text stands behind the check box and a margin of 2.
constexpr int kCellPadding = 12;
constexpr int kFirstColumnMargin = 4;
// A header draws its text three edge widths (6 pixels) in from both sides, and a little more.
constexpr int kHeaderPadding = 16;
constexpr UINT_PTR kSubclassId = 1;
// Posted to the list when rows came in: it fits its columns once the rows that come together are in.
constexpr UINT kFitColumnsMessage = WM_APP + 0x31;

// The rows' font: the face of the window's texts at the size of the system's dialog texts. In the
// size of the body texts, a list's columns would not show the names, publishers and dates whole.
constexpr double kListPoints = 8;

UniqueHfont ListFontLike(HWND window, HFONT font) {
  LOGFONTW face{};
  if (!font || !GetObjectW(font, sizeof face, &face))
    GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof face, &face);
  face.lfHeight = -static_cast<LONG>(kListPoints * DpiOf(window) / 72.0 + 0.5);
  face.lfWidth = 0;
  return UniqueHfont(CreateFontIndirectW(&face));
}

int TextWidth(HWND window, HFONT font, const std::wstring& text) {
  const HDC dc = GetDC(window);
  if (!dc) return 0;
  const HGDIOBJ old = SelectObject(dc, font);
  SIZE size{};
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
  SelectObject(dc, old);
  ReleaseDC(window, dc);
  return size.cx;
}

}  // namespace

Win32CheckList::Win32CheckList(const Win32Form& form, HWND parent, const TwipRect& place, int id, HFONT font,
                               Boxes boxes)
    : form_(form),
      boxes_(boxes),
      list_(form.CreateControl(parent, WC_LISTVIEWW, "",
                               WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS,
                               place, id, font, WS_EX_CLIENTEDGE)) {
  if (!list_) return;
  font_ = ListFontLike(list_, font);
  if (font_) SendMessageW(list_, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), FALSE);
  // One tool for the whole list; its text is asked for when it is to show, for the row under the
  // mouse.
  tip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP,
                         CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, list_, nullptr,
                         GetModuleHandleW(nullptr), nullptr);
  if (tip_) {
    TOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = list_;
    tool.uId = reinterpret_cast<UINT_PTR>(list_);
    tool.lpszText = LPSTR_TEXTCALLBACKW;
    SendMessageW(tip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    // Several texts show one a line, each whole.
    SendMessageW(tip_, TTM_SETMAXTIPWIDTH, 0, GetSystemMetrics(SM_CXSCREEN));
  }
  SetWindowSubclass(list_, &Win32CheckList::ListProc, kSubclassId, reinterpret_cast<DWORD_PTR>(this));
}

Win32CheckList::~Win32CheckList() {
  // The state images belong to the list; the list itself goes with its window.
  if (list_ && IsWindow(list_)) {
    RemoveWindowSubclass(list_, &Win32CheckList::ListProc, kSubclassId);
    if (const HIMAGELIST images = ListView_SetImageList(list_, nullptr, LVSIL_STATE))
      ImageList_Destroy(images);
  }
  if (tip_ && IsWindow(tip_)) DestroyWindow(tip_);
  // The list may stay, with its window, after this object and its font have gone.
  if (list_ && IsWindow(list_)) SendMessageW(list_, WM_SETFONT, 0, FALSE);
}

void Win32CheckList::Reset(const std::vector<Column>& columns) {
  ListView_SetExtendedListViewStyle(list_,
                                    (boxes_ == Boxes::Shown ? LVS_EX_CHECKBOXES : 0) | LVS_EX_FULLROWSELECT);
  if (boxes_ == Boxes::None) {
    // No state images: the rows' texts begin at the left edge of the first column.
  } else if (const HIMAGELIST boxes = MakeCheckBoxImages(list_)) {
    const HIMAGELIST before = ListView_SetImageList(list_, boxes, LVSIL_STATE);
    if (before && before != boxes) ImageList_Destroy(before);
  }
  ListView_DeleteAllItems(list_);
  while (ListView_DeleteColumn(list_, 0)) {
  }
  columns_ = columns;
  needs_.assign(columns.size(), ColumnNeeds{});
  for (std::size_t i = 0; i < columns.size(); ++i) {
    std::wstring header = Widen(columns[i].header);
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH;
    column.pszText = header.data();
    column.cx = columns[i].width > 0 ? form_.TwipsToPixels(columns[i].width) : 0;
    ListView_InsertColumn(list_, static_cast<int>(i), &column);
    needs_[i].header = HeaderNeed(header);
  }
  FitColumns();
}

int Win32CheckList::CellNeed(int column, const std::wstring& text) const {
  int need = ListView_GetStringWidth(list_, text.c_str()) + kCellPadding;
  if (column == 0) {
    int boxWidth = 0, boxHeight = 0;
    if (const HIMAGELIST boxes = ListView_GetImageList(list_, LVSIL_STATE))
      ImageList_GetIconSize(boxes, &boxWidth, &boxHeight);
    need += boxWidth + kFirstColumnMargin;
  }
  return need;
}

int Win32CheckList::HeaderNeed(const std::wstring& header) const {
  const HWND headerControl = ListView_GetHeader(list_);
  const auto font =
      reinterpret_cast<HFONT>(SendMessageW(headerControl ? headerControl : list_, WM_GETFONT, 0, 0));
  return TextWidth(list_, font ? font : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)), header) +
         kHeaderPadding;
}

void Win32CheckList::FitColumns() {
  // The columns share the list's inner width (without a vertical scroll bar, once there is one):
  // wider, they would bring a side scroll bar that covers the last row. A hidden column stays
  // hidden.
  RECT client{};
  GetClientRect(list_, &client);
  std::vector<int> shown;
  std::vector<ColumnNeeds> needs;
  for (std::size_t i = 0; i < columns_.size(); ++i) {
    if (columns_[i].width <= 0) continue;
    shown.push_back(static_cast<int>(i));
    needs.push_back(needs_[i]);
  }
  const std::vector<int> widths = FitColumnWidths(needs, client.right);
  for (std::size_t i = 0; i < shown.size(); ++i)
    if (ListView_GetColumnWidth(list_, shown[i]) != widths[i])
      ListView_SetColumnWidth(list_, shown[i], widths[i]);
}

std::wstring Win32CheckList::CutTexts(int item) const {
  std::wstring cut;
  for (std::size_t column = 0; column < columns_.size(); ++column) {
    if (columns_[column].width <= 0) continue;
    wchar_t text[1024] = {};
    ListView_GetItemText(list_, item, static_cast<int>(column), text, 1024);
    if (!text[0] ||
        CellNeed(static_cast<int>(column), text) <= ListView_GetColumnWidth(list_, static_cast<int>(column)))
      continue;
    if (!cut.empty()) cut += L"\n";
    cut += text;
  }
  return cut;
}

void Win32CheckList::MouseMovedTo(POINT point) {
  LVHITTESTINFO hit{};
  hit.pt = point;
  const int item = ListView_HitTest(list_, &hit);
  if (item == hotItem_) return;
  hotItem_ = item;
  // The tip of the row left goes; the tooltip asks for the new row's text when it shows again.
  if (tip_) SendMessageW(tip_, TTM_POP, 0, 0);
}

LRESULT CALLBACK Win32CheckList::ListProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                          DWORD_PTR self) noexcept {
  auto* me = reinterpret_cast<Win32CheckList*>(self);
  try {
    switch (message) {
      case kFitColumnsMessage:
        me->fitPending_ = false;
        me->FitColumns();
        return 0;
      case WM_PAINT:
        // A list drawn before the posted fitting arrives shows its columns fitted already.
        if (me->fitPending_) me->FitColumns();
        break;
      case WM_MOUSEMOVE:
        me->MouseMovedTo(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        break;
      case WM_NOTIFY: {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        if (header->hwndFrom != me->tip_ || header->code != TTN_GETDISPINFOW) break;
        auto* request = reinterpret_cast<NMTTDISPINFOW*>(lParam);
        me->tipText_ = me->hotItem_ >= 0 ? me->CutTexts(me->hotItem_) : std::wstring();
        request->lpszText = me->tipText_.data();
        request->szText[0] = L'\0';
        request->hinst = nullptr;
        return 0;
      }
      case WM_NCDESTROY:
        RemoveWindowSubclass(list, &Win32CheckList::ListProc, kSubclassId);
        break;
      default:
        break;
    }
  } catch (const std::exception&) {
    // Nothing may leave a window procedure.
  }
  return DefSubclassProc(list, message, wParam, lParam);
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
  for (std::size_t column = 0; column < cells.size(); ++column) {
    std::wstring text = column == 0 ? first : Widen(cells[column]);
    if (column > 0) ListView_SetItemText(list_, index, static_cast<int>(column), text.data());
    if (column < needs_.size()) needs_[column].cells.push_back(CellNeed(static_cast<int>(column), text));
  }
  FitColumnsSoon();
}

void Win32CheckList::FitColumnsSoon() {
  if (!fitPending_) fitPending_ = PostMessageW(list_, kFitColumnsMessage, 0, 0) != 0;
  if (!fitPending_) FitColumns();
}

std::size_t Win32CheckList::RowCount() const {
  return static_cast<std::size_t>(ListView_GetItemCount(list_));
}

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
    if (item >= 0)
      ListView_SetItemState(list_, item, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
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
