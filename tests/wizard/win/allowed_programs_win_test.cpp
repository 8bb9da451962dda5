// Page 130 of the real wizard window under Wine: the list of what the program switched off,
// its look, and the ticked elements switched on again in the registry and the startup folder.
#include <windows.h>

#include <commctrl.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/settings.h"
#include "engine/change_log.h"
#include "engine/services.h"
#include "os/win/com.h"
#include "os/win/text_win.h"
#include "tests/wizard/win/wizard_pages_win.h"

namespace flinkolo {
namespace {

using os::win::ComPtr;
using os::win::Widen;

constexpr const char* kService = "FlinkoloSeite130";
constexpr const char* kRunKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";

std::filesystem::path KnownFolder(int csidl) {
  wchar_t buffer[MAX_PATH + 1] = {};
  SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, buffer);
  return buffer;
}

bool MakeShortcut(const std::filesystem::path& file, const std::filesystem::path& target) {
  ComPtr<IShellLinkW> link;
  if (FAILED(
          CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW, link.put_void())))
    return false;
  if (FAILED(link->SetPath(target.c_str())) ||
      FAILED(link->SetWorkingDirectory(target.parent_path().c_str())))
    return false;
  ComPtr<IPersistFile> persist;
  if (FAILED(link->QueryInterface(IID_IPersistFile, persist.put_void()))) return false;
  return SUCCEEDED(persist->Save(file.c_str(), TRUE));
}

void DeleteSetting(const char* name) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, Widen(settings::kKey).c_str(), 0, KEY_SET_VALUE, &key) !=
      ERROR_SUCCESS)
    return;
  RegDeleteValueW(key, Widen(name).c_str());
  RegCloseKey(key);
}

// The undo store of the prefix's user starts empty, and everything the test puts on the
// machine goes again.
class AllowedProgramsPage : public wintest::WizardPages {
 protected:
  void SetUp() override {
    WizardPages::SetUp();
    quarantine_ = std::filesystem::path(Widen(ProductDataFolder())) / L"Quarantine";
    startupFile_ = KnownFolder(CSIDL_STARTUP) / L"Seite130.lnk";
    CleanUp();
  }
  void TearDown() override {
    WizardPages::TearDown();
    CleanUp();
  }
  void CleanUp() {
    std::error_code ignored;
    std::filesystem::remove_all(quarantine_, ignored);
    std::filesystem::remove(startupFile_, ignored);
    DeleteFileW(Widen(ChangeLogPath()).c_str());
    RegDeleteKeyW(HKEY_LOCAL_MACHINE, Widen(kServicesKey + std::string(kService)).c_str());
    DeleteSetting(settings::kGreenList);
  }
  AllowedProgramsPageWin& page() { return wizard_.allowedProgramsPage(); }
  COLORREF ListBackground() { return ListView_GetBkColor(page().lvProgrammeWindow()); }
  std::vector<std::string> Row(std::size_t row) {
    return {page().list().CellText(row, 0), page().list().CellText(row, 1), page().list().CellText(row, 2)};
  }

  os::win::ComApartment apartment_;
  std::filesystem::path quarantine_, startupFile_;
};

TEST_F(AllowedProgramsPage, TheListLooksSwitchedOnWhileItsOptionIsSelected) {
  ASSERT_NE(GetSysColor(COLOR_WINDOW), GetSysColor(COLOR_BTNFACE));
  wizard_.Show(nullptr);
  ShowPage(kPageAllowedPrograms);
  EXPECT_EQ(VisiblePage(), kPageAllowedPrograms);
  EXPECT_TRUE(IsWindowEnabled(Button(WizardButton::Next)));
  EXPECT_EQ(SendMessageW(page().optAdjustNoPrograms(), BM_GETCHECK, 0, 0), BST_CHECKED);
  EXPECT_EQ(ListBackground(), GetSysColor(COLOR_BTNFACE));

  Click(page().optAdjustPrograms());
  EXPECT_EQ(ListBackground(), GetSysColor(COLOR_WINDOW));
  Click(page().optAdjustNoPrograms());
  EXPECT_EQ(ListBackground(), GetSysColor(COLOR_BTNFACE));

  // The focus alone, as Tab gives it on the way to the buttons, chooses nothing.
  ASSERT_NE(GetFocus(), page().lvProgrammeWindow());
  SetFocus(page().lvProgrammeWindow());
  EXPECT_EQ(SendMessageW(page().optAdjustNoPrograms(), BM_GETCHECK, 0, 0), BST_CHECKED);
  // A click in the list selects "Ja, diese Programme:".
  NMHDR click{page().lvProgrammeWindow(), static_cast<UINT_PTR>(GetDlgCtrlID(page().lvProgrammeWindow())),
              static_cast<UINT>(NM_CLICK)};
  SendMessageW(wizard_.hwnd(), WM_NOTIFY, click.idFrom, reinterpret_cast<LPARAM>(&click));
  EXPECT_EQ(SendMessageW(page().optAdjustPrograms(), BM_GETCHECK, 0, 0), BST_CHECKED);
  EXPECT_EQ(SendMessageW(page().optAdjustNoPrograms(), BM_GETCHECK, 0, 0), BST_UNCHECKED);
  EXPECT_EQ(ListBackground(), GetSysColor(COLOR_WINDOW));
}

TEST_F(AllowedProgramsPage, TheTickedElementsComeBackWhenTheWizardClosesOnThePage) {
  // A service, a Run entry and a startup shortcut of one program, all switched off by a run.
  const std::string program = "C:\\tests\\versioned.exe";
  const std::string serviceKey = kServicesKey + std::string(kService);
  WriteRegNumber(Hive::LocalMachine, serviceKey, "Start", 4);
  WriteRegNumber(Hive::LocalMachine, serviceKey, "Type", 0x10);  // a service of its own process
  WriteRegString(Hive::LocalMachine, serviceKey, "ImagePath", "\"" + program + "\" /dienst");
  WriteRegString(Hive::LocalMachine, serviceKey, "DisplayName", "Seitendienst");
  OpenChangeLog();
  AppendChangeLogEntry(kLogChangeService, kService, "2", "4", "", "");
  AppendChangeLogEntry(kLogRegDelete, std::string("HKLM\\") + kRunKey, "Seite130", program + " /seite",
                       kSubKindAutoStartDel, "");
  std::filesystem::create_directories(quarantine_ / L"Startup");
  ASSERT_TRUE(MakeShortcut(quarantine_ / L"Startup" / L"Seite130.lnk", Widen(program)));

  wizard_.Show(nullptr);
  page().logic().subAutoStartProgrammListeAufbereiten();
  EXPECT_FALSE(ChangeLogOpenForAppending());
  ASSERT_EQ(page().list().RowCount(), 3u);
  EXPECT_EQ(Row(0), (std::vector<std::string>{"Seitendienst", "Müller Software GmbH", ""}));
  EXPECT_EQ(Row(1),
            (std::vector<std::string>{"Hintergrunddienst für Updates", "Müller Software GmbH", "Seite130"}));
  EXPECT_EQ(Row(2), (std::vector<std::string>{"Hintergrunddienst für Updates", "Müller Software GmbH",
                                              "Seite130.lnk"}));

  // A click on the header of the programs sorts by them.
  ShowPage(kPageAllowedPrograms);
  NMLISTVIEW click{};
  click.hdr.hwndFrom = page().lvProgrammeWindow();
  click.hdr.idFrom = GetDlgCtrlID(page().lvProgrammeWindow());
  click.hdr.code = LVN_COLUMNCLICK;
  click.iSubItem = 0;
  SendMessageW(wizard_.hwnd(), WM_NOTIFY, click.hdr.idFrom, reinterpret_cast<LPARAM>(&click));
  EXPECT_EQ(page().list().Order(), (std::vector<std::size_t>{1, 2, 0}));

  // The user chooses "Ja, diese Programme:" and ticks two of them.
  SendMessageW(page().optAdjustPrograms(), BM_CLICK, 0, 0);
  ListView_SetCheckState(page().lvProgrammeWindow(), 2, TRUE);  // the service, last now
  ListView_SetCheckState(page().lvProgrammeWindow(), 1, TRUE);  // the shortcut
  wizard_.Close();

  EXPECT_FALSE(wizard_.IsLoaded());
  EXPECT_TRUE(ui_.shown.empty());
  EXPECT_EQ(ReadRegNumber(Hive::LocalMachine, serviceKey, "Start", -1), 2);
  EXPECT_TRUE(std::filesystem::exists(startupFile_));
  EXPECT_TRUE(std::filesystem::exists(quarantine_ / L"Startup" / L"Seite130.lnk"));
  EXPECT_EQ(ReadRegString(Hive::CurrentUser, kRunKey, "Seite130", "(none)"), "(none)");  // not ticked
  EXPECT_EQ(settings::ReadText(settings::kGreenList), "|Seite130.lnk|" + std::string(kService));
}

}  // namespace
}  // namespace flinkolo
