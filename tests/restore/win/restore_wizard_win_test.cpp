// The real restore window under Wine, driven through its buttons, options and list; the machine
// behind it (registry, files, shell folders, clock, message boxes, the restart) is the fake.
#include <windows.h>
// After windows.h, which it needs.
#include <commctrl.h>

#include <gtest/gtest.h>

#include "core/loaded_forms.h"
#include "core/program_state.h"
#include "core/progress.h"
#include "core/settings.h"
#include "engine/change_log.h"
#include "engine/services.h"
#include "os/fake/fake_platform.h"
#include "os/win/platform_win.h"
#include "os/win/text_win.h"
#include "restore/restore_wizard_win.h"
#include "tests/os/win/texts_fit.h"
#include "windows/main_window_win.h"

namespace flinkolo {
namespace {

// Shell folders the fake reports; the startup folder is where an undone shortcut returns.
constexpr const char* kAppData = "C:\\Users\\Anna\\AppData\\Roaming";
constexpr const char* kStartup = "C:\\Users\\Anna\\Startup";

// Sets up two services at start 4, a log that took TrkWks from 2 and WerSvc from 3 to 4, and a
// quarantined startup shortcut, so the list holds three rows; the real window then runs against
// the fake platform.
class WindowsRestore : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProgramState();
    intLastLine = 0;
    gblnIsNT = true;
    platform_.shell.folderPaths[os::kCsidlProfile] = "C:\\Users\\Anna";
    platform_.shell.folderPaths[os::kCsidlAppData] = kAppData;
    platform_.shell.folderPaths[os::kCsidlStartup] = kStartup;
    platform_.files.AddFolder(kStartup);
    platform_.files.AddFolder(ProductDataFolder());
    Service("TrkWks", 4, "Verteilte Verknüpfungsverfolgung");
    Service("WerSvc", 4, "Windows-Fehlerberichterstattung");
    platform_.files.AddFile(ChangeLogPath(), os::kAttrNormal,
                            "\"ChangeService\",\"TrkWks\",\"2\",\"4\",\"\",\"\",\"2011-03-15\"\r\n"
                            "\"ChangeService\",\"WerSvc\",\"3\",\"4\",\"\",\"\",\"2011-04-02\"\r\n");
    platform_.files.AddFile(ProductDataFolder() + "\\Quarantine\\Startup\\Flotte.lnk", os::kAttrNormal,
                            "Verweis");
  }
  void TearDown() override {
    // Clears the wizard's work flag and any queued answers first, so that closing the forms after
    // a test stopped mid-run is not held back by the run or by a leftover answer.
    restore_.logic().mblnWorkInProgress = false;
    platform_.ui.answers.clear();
    for (os::Form* form : LoadedForms()) form->Close();
    ResetProgramState();
  }
  void Service(const std::string& name, std::int32_t start, const std::string& shown) {
    WriteRegNumber(Hive::LocalMachine, std::string(kServicesKey) + name, "Start", start);
    WriteRegString(Hive::LocalMachine, std::string(kServicesKey) + name, "DisplayName", shown);
    WriteRegNumber(Hive::LocalMachine, std::string(kServicesKey) + name, "Type", 0x20);
  }
  // Reads -1 when the service has no start value.
  std::int32_t StartOf(const std::string& name) {
    return ReadRegNumber(Hive::LocalMachine, std::string(kServicesKey) + name, "Start", -1);
  }
  void Click(HWND control) { SendMessageW(control, BM_CLICK, 0, 0); }
  // Returns the one visible page, or minus the number of visible pages when that is not exactly
  // one: 0 means none is visible and -2 means two are, so a test expecting a page fails on either.
  int VisiblePage() {
    int visible = 0, count = 0;
    for (int page : kRestorePages)
      if (IsWindowVisible(restore_.frameStep(page))) {
        visible = page;
        ++count;
      }
    return count == 1 ? visible : -count;
  }
  std::string Text(HWND control) { return os::win::WindowText(control); }
  std::string Cell(int item, int column) {
    wchar_t text[256] = {};
    ListView_GetItemText(restore_.listWindow(), item, column, text, 256);
    return os::win::Narrow(text);
  }
  // Sends the column-click notification that the list would send to its parent, the list page's
  // frame, which sorts the list by that column.
  void HeaderClick(int column) {
    NMLISTVIEW click{};
    click.hdr.hwndFrom = restore_.listWindow();
    click.hdr.idFrom = GetDlgCtrlID(restore_.listWindow());
    click.hdr.code = LVN_COLUMNCLICK;
    click.iSubItem = column;
    SendMessageW(restore_.frameStep(kRestorePageList), WM_NOTIFY, click.hdr.idFrom,
                 reinterpret_cast<LPARAM>(&click));
  }

  os::fake::FakePlatform platform_;
  frmRestore restore_;
};

TEST_F(WindowsRestore, SingleChangesThroughTheButtonsAndTheList) {
  restore_.Show(nullptr);
  EXPECT_EQ(Text(restore_.hwnd()), "PC Flinkolo");
  EXPECT_EQ(VisiblePage(), kRestorePageChoice);
  // Single changes is the preset choice.
  EXPECT_EQ(SendMessageW(restore_.optRestoreSome(), BM_GETCHECK, 0, 0), BST_CHECKED);
  EXPECT_FALSE(IsWindowEnabled(restore_.button(RestoreButton::Back)));
  EXPECT_EQ(Text(restore_.button(RestoreButton::Next)), ">> Weiter...");

  Click(restore_.button(RestoreButton::Next));
  EXPECT_EQ(VisiblePage(), kRestorePageList);
  EXPECT_EQ(GetFocus(), restore_.listWindow());
  const HWND list = restore_.listWindow();
  ASSERT_EQ(ListView_GetItemCount(list), 3);
  EXPECT_TRUE(ListView_GetExtendedListViewStyle(list) & LVS_EX_CHECKBOXES);
  // The fifth column has width 0: it holds the change day as a number, 40617 for 15.03.2011, for
  // sorting the date column.
  EXPECT_EQ(ListView_GetColumnWidth(list, 4), 0);
  EXPECT_EQ(Cell(0, 0), "Autostart von 'Flotte' deaktiviert");
  EXPECT_EQ(Cell(1, 0), "Dienst 'Verteilte Verknüpfungsverfolgung'");
  EXPECT_EQ(Cell(1, 2), "abgeschaltet");
  EXPECT_EQ(Cell(1, 3), "15.03.2011");
  EXPECT_EQ(Cell(1, 4), "40617");
  ListView_SetCheckState(list, 2, TRUE);  // WerSvc

  // "Geändert" sorts by the day number; the tick goes with its row.
  HeaderClick(3);
  EXPECT_EQ(Cell(2, 0), "Dienst 'Windows-Fehlerberichterstattung'");
  HeaderClick(3);
  EXPECT_EQ(Cell(0, 0), "Dienst 'Windows-Fehlerberichterstattung'");
  EXPECT_TRUE(ListView_GetCheckState(list, 0));

  // Going back to page 10 and on again keeps the tick, so the run undoes only WerSvc.
  Click(restore_.button(RestoreButton::Back));
  EXPECT_EQ(VisiblePage(), kRestorePageChoice);
  Click(restore_.button(RestoreButton::Next));
  Click(restore_.button(RestoreButton::Next));  // the run
  EXPECT_EQ(VisiblePage(), kRestorePageFinished);
  EXPECT_EQ(StartOf("WerSvc"), 3);
  // The unticked rows stay as they were: TrkWks at 4, and the shortcut not back in the startup
  // folder.
  EXPECT_EQ(StartOf("TrkWks"), 4);
  EXPECT_FALSE(platform_.files.Exists(std::string(kStartup) + "\\Flotte.lnk"));
  EXPECT_EQ(Text(restore_.button(RestoreButton::Next)), "PC neustarten");
  EXPECT_TRUE(IsWindowEnabled(restore_.button(RestoreButton::Next)));
  EXPECT_FALSE(IsWindowEnabled(restore_.button(RestoreButton::Back)));
  EXPECT_EQ(GetFocus(), restore_.button(RestoreButton::Next));
  EXPECT_EQ(Text(restore_.progressControls().lblTaskDescription()), "Wiederherstellung läuft");
  EXPECT_EQ(Text(restore_.progressControls().lblStep(1)), "Beenden und auf manuell setzen:");
  EXPECT_EQ(Text(restore_.resultSummary()), "Die Änderung ist rückgängig gemacht.");
  // With nothing left undone, the list of failures stays hidden.
  EXPECT_FALSE(IsWindowVisible(restore_.resultRows()));

  Click(restore_.button(RestoreButton::Next));
  EXPECT_EQ(platform_.shutdown.exitCalls, std::vector<std::uint32_t>{os::kExitReboot});
}

TEST_F(WindowsRestore, EverythingRunsFromTheChoiceAndACloseDuringTheRunWaitsForItsEnd) {
  restore_.Show(nullptr);
  // Choosing everything clears the single-changes option.
  Click(restore_.optRestoreEverything());
  EXPECT_EQ(SendMessageW(restore_.optRestoreSome(), BM_GETCHECK, 0, 0), BST_UNCHECKED);
  platform_.ui.answers = {os::kIdYes};
  bool asked = false;
  // At the first event pump of the run, sends the close box's message; the window must stay, on
  // the progress page with Next disabled, until the run ends.
  platform_.clock.onDoEvents = [&] {
    if (asked || !restore_.logic().mblnWorkInProgress) return;
    asked = true;
    SendMessageW(restore_.hwnd(), WM_CLOSE, 0, 0);  // the close box
    EXPECT_TRUE(restore_.IsLoaded());
    EXPECT_EQ(VisiblePage(), kRestorePageProgress);
    EXPECT_FALSE(IsWindowEnabled(restore_.button(RestoreButton::Next)));
  };
  Click(restore_.button(RestoreButton::Next));
  ASSERT_TRUE(asked);
  ASSERT_EQ(platform_.ui.shown.size(), 1u);
  EXPECT_EQ(platform_.ui.shown[0].text, "Wollen Sie wirklich abbrechen?");
  // After the Yes the run still ends: all three rows are undone, and then the window unloads,
  // leaving no form loaded.
  EXPECT_FALSE(restore_.IsLoaded());
  EXPECT_TRUE(LoadedForms().empty());
  EXPECT_EQ(StartOf("TrkWks"), 2);
  EXPECT_EQ(StartOf("WerSvc"), 3);
  EXPECT_EQ(platform_.files.Content(std::string(kStartup) + "\\Flotte.lnk"), "Verweis");
}

TEST_F(WindowsRestore, TheLastPageListsTheRowsThatAreNotBackWithTheirReasons) {
  // Writes to WerSvc's key fail, so one of three rows stays undone, and the last page lists it
  // with its reason.
  platform_.registry.readOnlyKeys.insert(std::string(kServicesKey) + "WerSvc");
  restore_.Show(nullptr);
  Click(restore_.optRestoreEverything());
  Click(restore_.button(RestoreButton::Next));
  ASSERT_EQ(VisiblePage(), kRestorePageFinished);
  EXPECT_EQ(Text(restore_.resultSummary()), "1 von 3 Änderungen sind nicht rückgängig gemacht.");
  EXPECT_TRUE(IsWindowVisible(restore_.resultRows()));
  EXPECT_EQ(Text(restore_.resultRows()),
            "Dienst 'Windows-Fehlerberichterstattung' (WerSvc) – Zugriff verweigert");
  // The box of reasons is read-only.
  EXPECT_TRUE(GetWindowLongW(restore_.resultRows(), GWL_STYLE) & ES_READONLY);
  EXPECT_EQ(wintest::TextsThatDoNotFit(restore_.hwnd()), std::vector<std::string>{});
}

TEST_F(WindowsRestore, F1OpensTheHelpWithContext100) {
  restore_.Show(nullptr);
  SetFocus(restore_.button(RestoreButton::Next));
  PostMessageW(restore_.button(RestoreButton::Next), WM_KEYDOWN, VK_F1, 0);
  os::win::WinClock().DoEvents();  // the program's own event pump: the key reaches the window first
  // The info button adds a second help call; both calls use context 100.
  Click(restore_.cmdInfo());
  ASSERT_EQ(platform_.ui.helpShown.size(), 2u);
  EXPECT_TRUE(platform_.ui.helpShown[0].first.ends_with("\\help\\pcflinkolo.chm"));
  EXPECT_EQ(platform_.ui.helpShown[0].second, 100);
  EXPECT_EQ(platform_.ui.helpShown[1].second, 100);
}

TEST_F(WindowsRestore, EveryTextOfEveryPageShowsWhole) {
  restore_.Show(nullptr);
  EXPECT_EQ(wintest::TextsThatDoNotFit(restore_.hwnd()), std::vector<std::string>{});
}

TEST_F(WindowsRestore, TheListShowsItsColumnsWithoutSideScrolling) {
  restore_.Show(nullptr);
  Click(restore_.button(RestoreButton::Next));
  const HWND list = restore_.listWindow();
  RECT client{};
  GetClientRect(list, &client);
  int total = 0;
  for (int column = 0; column < 5; ++column) total += ListView_GetColumnWidth(list, column);
  // The widths of all five columns, the hidden one included, add up to no more than the list's
  // client width.
  EXPECT_LE(total, client.right);
  EXPECT_FALSE(GetWindowLongPtrW(list, GWL_STYLE) & WS_HSCROLL);
}

// Runs the restore wizard from the main window's undo button; the main window becomes the global
// main form, and the title is the product default.
class WindowsUndoButton : public WindowsRestore {
 protected:
  void SetUp() override {
    WindowsRestore::SetUp();
    gsAppTitle = kDefaultProductTitle;
    gfrmMain = &main_;
  }
  void TearDown() override {
    // Here the wizard belongs to the main window, so its work flag is cleared through it.
    main_.restore().logic().mblnWorkInProgress = false;
    WindowsRestore::TearDown();
  }
  frmMain main_;
};

TEST_F(WindowsUndoButton, OpensTheRestoreWizardOnTheMainWindow) {
  main_.Show(nullptr);
  main_.buttons().cmdRestoreSettings_Click();
  frmRestore& restore = main_.restore();
  ASSERT_TRUE(restore.IsVisible());
  // The wizard is owned by the main window and is its current child.
  EXPECT_EQ(GetWindow(restore.hwnd(), GW_OWNER), main_.hwnd());
  EXPECT_EQ(gfrmCurrentChild, &restore);
  EXPECT_TRUE(platform_.ui.shown.empty());

  // Closing the main window closes the restore wizard first, through its close request.
  SendMessageW(main_.hwnd(), WM_CLOSE, 0, 0);
  EXPECT_FALSE(restore.IsLoaded());
  EXPECT_FALSE(main_.IsLoaded());
}

TEST_F(WindowsUndoButton, SaysWhenThereIsNothingToUndoAndKeepsNoWindow) {
  // With the log and the only quarantined file deleted, nothing is left to undo.
  platform_.files.DeleteFileAt(os::FileApi::Wide, ChangeLogPath());
  platform_.files.DeleteFileAt(os::FileApi::Wide, ProductDataFolder() + "\\Quarantine\\Startup\\Flotte.lnk");
  main_.Show(nullptr);
  main_.buttons().cmdRestoreSettings_Click();
  ASSERT_EQ(platform_.ui.shown.size(), 1u);
  EXPECT_EQ(platform_.ui.shown[0].text, "Es gibt zur Zeit nichts rückgängig zu machen!");
  EXPECT_EQ(platform_.ui.shown[0].style, os::kMbOk | os::kMbIconInformation);
  EXPECT_FALSE(main_.restore().IsLoaded());
  // Only the main window stays loaded.
  EXPECT_EQ(LoadedForms(), std::vector<os::Form*>{&main_});
}

}  // namespace
}  // namespace flinkolo
