// The check-box list on a real list view under Wine.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include "core/program_state.h"
#include "os/fake/fake_platform.h"
#include "os/win/check_list_win.h"
#include "os/win/platform_win.h"

namespace flinkolo {
namespace {

class ListForm : public os::win::Win32Form {
 public:
  ListForm() : Win32Form(L"FlinkoloListTestForm", "Liste", {0, 0, 8000, 5000}) {}
  std::unique_ptr<os::win::Win32CheckList> list;

 protected:
  void OnLoad() override {
    list = std::make_unique<os::win::Win32CheckList>(*this, hwnd(), os::TwipRect{0, 0, 7335, 3255}, 77, nullptr);
  }
};

class WindowsCheckList : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProgramState();
    os::Platform ports{&win_.registry, &win_.files, &win_.system, &win_.shell, &win_.versions,
                       &win_.tasks,    &win_.shutdown, &clock_, &win_.ui};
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
  for (std::size_t i = 0; i < 40; ++i) list.AddRow(i, {"Programm " + std::to_string(i), "Hersteller", "x.lnk"});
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
