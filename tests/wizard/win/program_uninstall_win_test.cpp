// Page 132 of the real wizard window under Wine: the installed programs of the prefix's
// registry listed, and two of them uninstalled by uninstallers that really remove their entries.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/settings.h"
#include "engine/installed_programs.h"
#include "os/win/text_win.h"
#include "tests/wizard/win/wizard_pages_win.h"

namespace flinkolo {
namespace {

using os::win::Widen;

// Each name is "FlinkoloSeite132" (16 characters) followed by one letter, so substr(16) yields
// "a", giving the display name "Seite 132 a".
const std::vector<std::string> kEntries = {"FlinkoloSeite132a", "FlinkoloSeite132b", "FlinkoloSeite132c"};

std::string EntryKey(const std::string& entry) { return std::string(kUninstallKey) + entry; }

// An entry exists when its key can be opened for reading.
bool EntryExists(const std::string& entry) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, Widen(EntryKey(entry)).c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
    return false;
  RegCloseKey(key);
  return true;
}

class UninstallPage : public wintest::WizardPages {
 protected:
  void SetUp() override {
    WizardPages::SetUp();
    // Leftover entries from an earlier failed run are removed before new ones are written.
    CleanUp();
    // Each uninstaller is the command interpreter, which hands the removal of the entry to a
    // process of its own.
    for (const std::string& entry : kEntries) {
      WriteRegString(Hive::LocalMachine, EntryKey(entry), "DisplayName", "Seite 132 " + entry.substr(16));
      WriteRegString(Hive::LocalMachine, EntryKey(entry), "Publisher", "Flinkolo Test");
      // reg delete with /f removes the key without asking, so the uninstaller really removes the
      // entry.
      WriteRegString(Hive::LocalMachine, EntryKey(entry), "UninstallString",
                     "cmd.exe /c reg delete \"HKLM\\" + EntryKey(entry) + "\" /f");
    }
  }
  void TearDown() override {
    WizardPages::TearDown();
    CleanUp();
  }
  static void CleanUp() {
    for (const std::string& entry : kEntries) RegDeleteKeyW(HKEY_LOCAL_MACHINE, Widen(EntryKey(entry)).c_str());
    settings::WriteText(settings::kDeinstallPrograms, "");
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, Widen(settings::kKey).c_str(), 0, KEY_SET_VALUE, &key) == ERROR_SUCCESS) {
      RegDeleteValueW(key, Widen(settings::kDeinstallPrograms).c_str());
      RegCloseKey(key);
    }
  }
  UninstallPageWin& page() { return wizard_.uninstallPage(); }
  // The row that shows the name, or -1.
  int RowOf(const std::string& name) {
    for (std::size_t row = 0; row < page().list().RowCount(); ++row)
      if (page().list().CellText(row, 0) == name) return static_cast<int>(row);
    return -1;
  }
};

TEST_F(UninstallPage, TickedProgramsAreUninstalledAndTheRecordGoes) {
  wizard_.Show(nullptr);
  LoadInstalledPrograms();
  // The installed programs must be loaded before the page's list is filled from them.
  stages_.subLoadUninstallList();
  ShowPage(kPageUninstall);
  EXPECT_EQ(VisiblePage(), kPageUninstall);
  EXPECT_TRUE(IsWindowVisible(page().lvUninstallWindow()));

  const int a = RowOf("Seite 132 a"), b = RowOf("Seite 132 b"), c = RowOf("Seite 132 c");
  ASSERT_GE(a, 0);
  ASSERT_GE(b, 0);
  ASSERT_GE(c, 0);
  EXPECT_EQ(page().list().CellText(static_cast<std::size_t>(a), 1), "Flinkolo Test");
  // Only a and c are ticked; b stays as it is.
  page().list().SetChecked(static_cast<std::size_t>(a), true);
  page().list().SetChecked(static_cast<std::size_t>(c), true);

  gfrmCurrentWizard = &wizard_;
  Click(Button(WizardButton::Next));

  EXPECT_FALSE(EntryExists(kEntries[0]));
  EXPECT_TRUE(EntryExists(kEntries[1]));
  EXPECT_FALSE(EntryExists(kEntries[2]));
  // After the uninstall, the record of programs to remove is deleted.
  EXPECT_EQ(ReadRegString(Hive::CurrentUser, settings::kKey, settings::kDeinstallPrograms, "<none>"), "<none>");
  EXPECT_FALSE(gblnUninstallRunning);
  EXPECT_EQ(VisiblePage(), kPageDefrag);
}

TEST_F(UninstallPage, NothingTickedLeavesEverythingAndGoesOn) {
  wizard_.Show(nullptr);
  LoadInstalledPrograms();
  stages_.subLoadUninstallList();
  ShowPage(kPageUninstall);
  // The record is written by hand after the page is shown. Next with nothing ticked still deletes
  // it.
  settings::WriteText(settings::kDeinstallPrograms, "\tFlinkoloSeite132a\t");
  Click(Button(WizardButton::Next));

  for (const std::string& entry : kEntries) EXPECT_TRUE(EntryExists(entry)) << entry;
  EXPECT_EQ(ReadRegString(Hive::CurrentUser, settings::kKey, settings::kDeinstallPrograms, "<none>"), "<none>");
  EXPECT_EQ(VisiblePage(), kPageDefrag);
}

}  // namespace
}  // namespace flinkolo
