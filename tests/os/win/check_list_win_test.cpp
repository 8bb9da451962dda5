// The check-box list on a real list view under Wine.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/program_state.h"
#include "os/fake/fake_platform.h"
#include "os/win/check_list_win.h"
#include "os/win/platform_win.h"
#include "os/win/text_win.h"

namespace flinkolo {
namespace {

class ListForm : public os::win::Win32Form {
 public:
  explicit ListForm(os::TwipRect place = {0, 0, 7335, 3255})
      : Win32Form(L"FlinkoloListTestForm", "Liste", {0, 0, 8000, 5000}), place_(place) {}
  std::unique_ptr<os::win::Win32CheckList> list;

 protected:
  void OnLoad() override {
    // The texts of the wizards' pages.
    font_ = os::win::MakeFont(hwnd(), L"Tahoma", 12, false);
    list = std::make_unique<os::win::Win32CheckList>(*this, hwnd(), place_, 77, font_.get());
  }

 private:
  os::TwipRect place_;
  os::win::UniqueHfont font_;
};

// The room a list view keeps on each side of a text in its cell (Wine keeps 5 on the left, Windows
// 6 on both sides), and a header on each side of its text.
constexpr int kInset = 6;

int StringWidth(HWND list, const std::wstring& text) { return ListView_GetStringWidth(list, text.c_str()); }

std::wstring ItemText(HWND list, int item, int column) {
  wchar_t text[1024] = {};
  ListView_GetItemText(list, item, column, text, 1024);
  return text;
}

// The width the list view gives the text of a cell: its label, less the inset on both sides.
int RoomForText(HWND list, int item, int column) {
  RECT label{};
  label.top = column;
  label.left = LVIR_LABEL;
  SendMessageW(list, LVM_GETSUBITEMRECT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&label));
  return label.right - label.left - 2 * kInset;
}

// The window events run, as the program's loop lets them between its steps: the list fits its
// columns once the rows that came together are in.
void LetTheListSettle() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

// "row r, column c: text" for every text of the list that does not show whole, the headers as row
// -1, by the list view's own measure of the text against the room its cell has.
std::vector<std::string> CutTexts(HWND list, std::vector<std::pair<int, int>>* cells = nullptr) {
  LetTheListSettle();
  std::vector<std::string> cut;
  const HWND header = ListView_GetHeader(list);
  const int columns = Header_GetItemCount(header);
  const HDC dc = GetDC(header);
  const HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(header, WM_GETFONT, 0, 0)));
  for (int column = 0; column < columns; ++column) {
    if (ListView_GetColumnWidth(list, column) == 0) continue;  // hidden
    wchar_t text[256] = {};
    HDITEMW item{};
    item.mask = HDI_TEXT;
    item.pszText = text;
    item.cchTextMax = 256;
    Header_GetItem(header, column, &item);
    SIZE size{};
    GetTextExtentPoint32W(dc, text, lstrlenW(text), &size);
    RECT place{};
    Header_GetItemRect(header, column, &place);
    if (size.cx + 2 * kInset > place.right - place.left)
      cut.push_back("header " + std::to_string(column) + ": " + os::win::Narrow(text));
  }
  SelectObject(dc, old);
  ReleaseDC(header, dc);
  for (int item = 0; item < ListView_GetItemCount(list); ++item) {
    for (int column = 0; column < columns; ++column) {
      if (ListView_GetColumnWidth(list, column) == 0) continue;
      const std::wstring text = ItemText(list, item, column);
      if (text.empty() || StringWidth(list, text) <= RoomForText(list, item, column)) continue;
      cut.push_back("row " + std::to_string(item) + ", column " + std::to_string(column) + ": " +
                    os::win::Narrow(text));
      if (cells) cells->emplace_back(item, column);
    }
  }
  return cut;
}

// What the row's tooltip says, asked as the tooltip asks once the mouse rests on the row.
std::wstring TooltipOfRow(os::win::Win32CheckList& list, int item) {
  ListView_EnsureVisible(list.hwnd(), item, FALSE);
  RECT row{};
  ListView_GetItemRect(list.hwnd(), item, &row, LVIR_BOUNDS);
  SendMessageW(list.hwnd(), WM_MOUSEMOVE, 0, MAKELPARAM(row.left + 40, (row.top + row.bottom) / 2));
  NMTTDISPINFOW request{};
  request.hdr.hwndFrom = list.tooltip();
  request.hdr.idFrom = reinterpret_cast<UINT_PTR>(list.hwnd());
  request.hdr.code = TTN_GETDISPINFOW;
  SendMessageW(list.hwnd(), WM_NOTIFY, request.hdr.idFrom, reinterpret_cast<LPARAM>(&request));
  return request.lpszText ? std::wstring(request.lpszText) : std::wstring(request.szText);
}

// The lists of the demo machine after a quick optimization (demo/), as the program fills them.
using Rows = std::vector<std::vector<std::string>>;
const Rows kDemoRestoreList = {
    {"Autostart von 'Blauwal Update-Dienst'", "Blauwal Software GmbH", "13.12.2011", "40890"},
    {"Autostart von 'Flotte Druckerüberwachung'", "Flotte Drucker KG", "13.12.2011", "40890"},
    {"Autostart von 'Hagebutt Wetterwarte'", "Hagebutt Software", "13.12.2011", "40890"},
    {"Autostart von 'Kranich Netzwerkmonitor'", "Kranich Netzwerke GmbH", "13.12.2011", "40890"},
    {"Autostart von 'Kranich Netzwerkmonitor' deaktiviert", "Kranich Netzwerke GmbH", "", ""},
    {"Autostart von 'Sidebar.exe'", "Windows Sidebar", "13.12.2011", "40890"},
    {"Autostart von 'Sonnenschein Player' deaktiviert", "Sonnenschein Media AG", "", ""},
    {"Autostart von 'SunHelper'", "Unbekannt", "13.12.2011", "40890"},
    {"Autostart von 'VokabelErinnerung'", "Unbekannt", "13.12.2011", "40890"},
    {"Dienst 'Blauwal Lizenzprüfung'", "", "13.12.2011", "40890"},
    {"Dienst 'Distributed Transaction Coordinator'", "", "13.12.2011", "40890"},
    {"Dienst 'Eichhorn Signaturaktualisierung'", "", "13.12.2011", "40890"},
    {"Dienst 'Leistungsprotokolle und -warnungen'", "", "13.12.2011", "40890"},
    {"Dienst 'Windows-Fehlerberichterstattungsdienst'", "", "13.12.2011", "40890"},
    {"Dienst 'Überwachung verteilter Verknüpfungen (Client)'", "", "13.12.2011", "40890"},
    {"Internet Explorer Add-On 'Blauwal Suche'", "", "13.12.2011", "40890"},
    {"Unbekanntes Internet Explorer Add-On", "", "13.12.2011", "40890"},
};
const Rows kDemoProgramList = {
    {"Distributed Transaction Coordinator", "", ""},
    {"WMI-Leistungsadapter", "", ""},
    {"Blauwal Update-Dienst", "Blauwal Software GmbH", "Blauwal"},
    {"Kranich Netzwerkmonitor", "Kranich Netzwerke GmbH", "KranichMonitor"},
    {"Hagebutt Wetterwarte", "Hagebutt Software", "HagebuttWetter"},
    {"VokabelErinnerung", "Unbekannt", "VokabelErinnerung"},
    {"Eichhorn Signaturaktualisierung", "Eichhorn Sicherheit AG", ""},
    {"Sonnenschein Medienfreigabe", "Sonnenschein Media AG", ""},
    {"Kranich Netzwerkmonitor", "Kranich Netzwerke GmbH", "Kranich Netzwerkmonitor.lnk"},
    {"Sonnenschein Player", "Sonnenschein Media AG", "Sonnenschein Player.lnk"},
};
const Rows kDemoUninstallList = {
    {"Birkenhof Kassenbuch", "Birkenhof Büro"},
    {"Lindgrün Notizen", "Lindgrün Software GmbH"},
    {"Taktwerk Metronom", "Taktwerk Audio"},
    {"Wolkenbild Fotoschau", "Wolkenbild Studio"},
    {"Hagebutt Wetterwarte", "Hagebutt Software"},
    {"Mühlbach Fotodruck", "Mühlbach Bildtechnik KG"},
    {"Zaunkönig Vokabeltrainer", "Zaunkönig Software"},
};
const std::vector<os::CheckList::Column> kRestoreColumns = {
    {"Element", 3950}, {"Hersteller", 1890}, {"Geändert", 1200}, {"Datum (Sortierung)", 0}};
const std::vector<os::CheckList::Column> kProgramColumns = {
    {"Programm", 2840}, {"Hersteller", 2250}, {"Modul", 1200}};
const std::vector<os::CheckList::Column> kUninstallColumns = {{"Programm", 4095}, {"Hersteller", 2910}};

void Fill(os::win::Win32CheckList& list, const std::vector<os::CheckList::Column>& columns,
          const Rows& rows) {
  list.Reset(columns);
  for (std::size_t i = 0; i < rows.size(); ++i) list.AddRow(i, rows[i]);
}

class WindowsCheckList : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProgramState();
    os::Platform ports{&win_.registry, &win_.files,    &win_.system, &win_.shell, &win_.versions,
                       &win_.tasks,    &win_.shutdown, &clock_,      &win_.ui};
    os::Install(ports);
    form_.Load();
    ASSERT_TRUE(form_.list);
  }
  void TearDown() override {
    form_.Close();
    ResetProgramState();
  }
  os::win::WindowsPlatform win_;
  os::fake::FakeClock clock_;
  ListForm form_;
};

// The lists at the places of their pages: page 132, the restore wizard's page 20, page 130.
class WindowsPageLists : public WindowsCheckList {
 protected:
  ListForm uninstallPage_{{0, 1080, 7335, 3255}};
  ListForm restorePage_{{0, 1200, 7335, 3135}};
  ListForm programsPage_{{720, 1920, 6615, 2415}};
  void SetUp() override {
    WindowsCheckList::SetUp();
    for (ListForm* page : {&uninstallPage_, &restorePage_, &programsPage_}) {
      page->Load();
      ASSERT_TRUE(page->list);
    }
    Fill(*uninstallPage_.list, kUninstallColumns, kDemoUninstallList);
    Fill(*restorePage_.list, kRestoreColumns, kDemoRestoreList);
    Fill(*programsPage_.list, kProgramColumns, kDemoProgramList);
  }
  void TearDown() override {
    for (ListForm* page : {&uninstallPage_, &restorePage_, &programsPage_}) page->Close();
    WindowsCheckList::TearDown();
  }
};

// Whole also where the design's widths cut: "Kranich Netzwerke GmbH" is wider than the design's
// publisher column of the restore list.
TEST_F(WindowsPageLists, AListWithRoomShowsEveryTextWhole) {
  EXPECT_EQ(CutTexts(uninstallPage_.list->hwnd()), std::vector<std::string>{});
  const Rows runValues(kDemoRestoreList.begin(), kDemoRestoreList.begin() + 4);
  Fill(*restorePage_.list, kRestoreColumns, runValues);
  EXPECT_EQ(CutTexts(restorePage_.list->hwnd()), std::vector<std::string>{});
  EXPECT_GT(StringWidth(restorePage_.list->hwnd(), L"Kranich Netzwerke GmbH") + 2 * kInset,
            restorePage_.TwipsToPixels(1890));
}

// The restore list and page 130 of the demo machine have more text than room in the window's
// design size: the headers show whole, a text that does not is cut where that cuts the fewest and
// still shows more than half of itself, and every such text is the tooltip of its row. In the
// restore list the names give way; publishers and dates show whole.
TEST_F(WindowsPageLists, AListWithoutRoomCutsTheFewestAndTellsThemInTheTooltip) {
  for (ListForm* page : {&restorePage_, &programsPage_}) {
    os::win::Win32CheckList& list = *page->list;
    std::vector<std::pair<int, int>> cells;
    const std::vector<std::string> cut = CutTexts(list.hwnd(), &cells);
    ASSERT_FALSE(cut.empty());                      // else the test shows nothing
    ASSERT_EQ(cut.size(), cells.size()) << cut[0];  // no header is cut
    for (std::size_t i = 0; i < cells.size(); ++i) {
      const auto [item, column] = cells[i];
      const std::wstring text = ItemText(list.hwnd(), item, column);
      if (page == &restorePage_) {
        EXPECT_EQ(column, 0) << cut[i];
      }
      EXPECT_GT(RoomForText(list.hwnd(), item, column) * 2, StringWidth(list.hwnd(), text)) << cut[i];
      EXPECT_NE(TooltipOfRow(list, item).find(text), std::wstring::npos) << cut[i];
    }
  }
  // A row that shows whole has no tooltip.
  EXPECT_EQ(TooltipOfRow(*restorePage_.list, 0), L"");
}

// The Run value and the shortcut of one program read differently: the Run value's row shows whole,
// and the shortcut's row, whose text begins with it, shows all of that and more, or an ellipsis
// after it.
TEST_F(WindowsPageLists, TheRunValueAndTheShortcutOfAProgramReadDifferently) {
  const HWND list = restorePage_.list->hwnd();
  LetTheListSettle();
  const std::wstring run = ItemText(list, 3, 0), shortcut = ItemText(list, 4, 0);
  ASSERT_EQ(shortcut.rfind(run, 0), 0u);
  ASSERT_GT(shortcut.size(), run.size());
  EXPECT_LE(StringWidth(list, run), RoomForText(list, 3, 0));
  EXPECT_GE(RoomForText(list, 4, 0), StringWidth(list, run) + StringWidth(list, L"..."));
}

// The tooltip watches the whole list itself (it sees the mouse move over it) and asks the list for
// its text when it is to show; the text is that of the row under the mouse. (The pointer itself is
// not moved here: tests that run at the same time share the display's pointer.)
TEST_F(WindowsPageLists, TheTooltipWatchesTheListAndAsksItForTheRowsText) {
  os::win::Win32CheckList& list = *restorePage_.list;
  ASSERT_NE(list.tooltip(), nullptr);
  ASSERT_EQ(SendMessageW(list.tooltip(), TTM_GETTOOLCOUNT, 0, 0), 1);
  TOOLINFOW tool{};
  tool.cbSize = sizeof tool;
  ASSERT_TRUE(SendMessageW(list.tooltip(), TTM_ENUMTOOLSW, 0, reinterpret_cast<LPARAM>(&tool)));
  EXPECT_EQ(tool.hwnd, list.hwnd());
  EXPECT_EQ(tool.uId, reinterpret_cast<UINT_PTR>(list.hwnd()));
  EXPECT_EQ(tool.uFlags & (TTF_IDISHWND | TTF_SUBCLASS), static_cast<UINT>(TTF_IDISHWND | TTF_SUBCLASS));
  // Moving from a cut row to a whole one and back changes the text.
  std::vector<std::pair<int, int>> cells;
  CutTexts(list.hwnd(), &cells);
  ASSERT_FALSE(cells.empty());
  const int cut = cells.front().first;
  EXPECT_EQ(TooltipOfRow(list, cut), ItemText(list.hwnd(), cut, 0));
  EXPECT_EQ(TooltipOfRow(list, 0), L"");
  EXPECT_EQ(TooltipOfRow(list, cut), ItemText(list.hwnd(), cut, 0));
}

TEST_F(WindowsCheckList, RowsKeepTheirMarksWhenTheirOrderChanges) {
  auto& list = *form_.list;
  list.Reset({{"Element", 3950}, {"Hersteller", 1890}, {"Geändert", 1200}, {"Datum (Sortierung)", 0}});
  list.AddRow(7, {"Dienst 'Überwachung'", "", "15.03.2011", "40617"});
  list.AddRow(3, {"Autostart von 'Updater'", "Blauwal", "16.03.2011", "40618"});
  list.AddRow(5, {"Geplanter Task 'Defrag'", "", "", "0"});
  EXPECT_EQ(list.RowCount(), 3u);
  list.SetChecked(3, true);
  EXPECT_TRUE(list.IsChecked(3));
  EXPECT_FALSE(list.IsChecked(7));
  EXPECT_FALSE(list.IsChecked(99));  // no such row

  list.ShowInOrder({5, 3, 7});
  EXPECT_EQ(list.Order(), (std::vector<std::size_t>{5, 3, 7}));
  EXPECT_TRUE(list.IsChecked(3));
  EXPECT_FALSE(list.IsChecked(5));
  EXPECT_EQ(list.CellText(3, 1), "Blauwal");
  EXPECT_EQ(list.CellText(7, 0), "Dienst 'Überwachung'");
  EXPECT_EQ(ListView_GetColumnWidth(list.hwnd(), 3), 0);  // the hidden sort column

  list.Reset({{"Programm", 4095}, {"Hersteller", 2910}});
  EXPECT_EQ(list.RowCount(), 0u);
  EXPECT_TRUE(list.Order().empty());
}

TEST_F(WindowsCheckList, ColumnsFitInsideTheListAlsoWithAScrollBar) {
  auto& list = *form_.list;
  list.Reset({{"Programm", 4095}, {"Hersteller", 2910}, {"Modul", 1200}});
  for (std::size_t i = 0; i < 40; ++i)
    list.AddRow(i, {"Programm " + std::to_string(i), "Hersteller", "x.lnk"});
  LetTheListSettle();
  RECT client{};
  GetClientRect(list.hwnd(), &client);
  int total = 0;
  for (int column = 0; column < 3; ++column) total += ListView_GetColumnWidth(list.hwnd(), column);
  EXPECT_LE(total, client.right);
  EXPECT_FALSE(GetWindowLongPtrW(list.hwnd(), GWL_STYLE) & WS_HSCROLL);
}

TEST_F(WindowsCheckList, AHeaderClickNamesItsColumnAndAnItemClickSelectsTheItem) {
  auto& list = *form_.list;
  list.Reset({{"Programm", 2840}, {"Hersteller", 2250}});
  list.AddRow(0, {"A", "x"});
  list.AddRow(1, {"B", "y"});
  NMLISTVIEW header{};
  header.hdr = {list.hwnd(), 77, static_cast<UINT>(LVN_COLUMNCLICK)};
  header.iSubItem = 1;
  EXPECT_EQ(list.HandleNotify(header.hdr), 1);
  NMITEMACTIVATE click{};
  click.hdr = {list.hwnd(), 77, static_cast<UINT>(NM_CLICK)};
  click.iItem = 1;
  EXPECT_EQ(list.HandleNotify(click.hdr), -1);
  EXPECT_EQ(ListView_GetNextItem(list.hwnd(), -1, LVNI_SELECTED), 1);
  NMHDR other{nullptr, 0, static_cast<UINT>(LVN_COLUMNCLICK)};
  EXPECT_EQ(list.HandleNotify(other), -1);  // another control's notification
}

}  // namespace
}  // namespace flinkolo
