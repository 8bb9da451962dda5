// The undo store on a real (Wine) file system and registry.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>

#include "core/dates.h"
#include "core/file_system.h"
#include "core/program_state.h"
#include "core/settings.h"
#include "core/system_info.h"
#include "engine/change_log.h"
#include "os/win/platform_win.h"
#include "os/win/text_win.h"

namespace flinkolo {
namespace {

std::string ReadBytes(const std::string& path) {
  os::win::UniqueFileHandle file(CreateFileW(os::win::Widen(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                             OPEN_EXISTING, 0, nullptr));
  std::string bytes;
  char buffer[4096];
  DWORD read = 0;
  while (file && ReadFile(file.get(), buffer, sizeof buffer, &read, nullptr) && read > 0) bytes.append(buffer, read);
  return bytes;
}

class WindowsChangeLog : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProgramState();
    gblnIsNT = true;
    gsGreenListByDefault = settings::kDefaultGreenList;
    DeleteFileW(os::win::Widen(ChangeLogPath()).c_str());
  }
  void TearDown() override { CloseChangeLog(); }
  os::win::WindowsPlatform platform_;
};

TEST_F(WindowsChangeLog, LogIsWindows1252WithCrLfOnDisk) {
  OpenChangeLog();
  AppendChangeLogEntry("ChangeService", "Müller-Dienst", "2", "4", "€", "\"x\"");
  AppendChangeLogEntry("RegDelete", "HKCU\\Run", "Größe", "", "AutoStartDel", "");
  CloseChangeLog();
  const std::string date = TodayIso();
  EXPECT_EQ(ReadBytes(ChangeLogPath()), "\"ChangeService\",\"M\xfcller-Dienst\",\"2\",\"4\",\"\x80\",\"\"\"x\"\"\",\"" +
                                            date + "\"\r\n\"RegDelete\",\"HKCU\\Run\",\"Gr\xf6\xdf" "e\",\"\","
                                            "\"AutoStartDel\",\"\",\"" + date + "\"\r\n");
  ASSERT_TRUE(OpenChangeLogForReading());
  EXPECT_EQ(ReadChangeLogLine(), (std::vector<std::string>{"ChangeService", "Müller-Dienst", "2", "4", "€", "\"x\"", date}));
  EXPECT_EQ(ReadChangeLogLine()[2], "Größe");
  EXPECT_TRUE(ReadChangeLogLine().empty());
  EXPECT_TRUE(ChangeLogAtEnd());
}

TEST_F(WindowsChangeLog, AppendedLinesAreOnDiskBeforeTheLogCloses) {
  OpenChangeLog();
  AppendChangeLogEntry("SchTaskDeactivate", "ScheduledDefrag", "1", "0", "", "");
  // Another reader sees the whole line at once, while the log is still open for appending.
  EXPECT_TRUE(ReadBytes(ChangeLogPath()).ends_with("\"\r\n"));
  CloseChangeLog();
}

TEST_F(WindowsChangeLog, RunKeyValuesGoOneLineEach) {
  const std::string run = "Software\\FlinkoloTests\\Run" + std::to_string(GetCurrentProcessId());
  auto& reg = platform_.registry;
  ASSERT_TRUE(reg.SetValue(os::Hive::CurrentUser, run, "Updater", {os::kRegSz, "\"C:\\upd.exe\" /silent"}));
  ASSERT_TRUE(reg.SetValue(os::Hive::CurrentUser, run, "Zahl", {os::kRegDword, std::string(4, '\1')}));
  ASSERT_TRUE(reg.SetValue(os::Hive::CurrentUser, run, "", {os::kRegSz, ""}));
  ASSERT_TRUE(reg.SetValue(os::Hive::CurrentUser, run, "Gadgets",
                           {os::kRegSz, "C:\\Program Files\\Windows Sidebar\\sidebar.exe /autoRun"}));
  OpenChangeLog();
  RemoveRegistryValues(os::Hive::CurrentUser, run, kSubKindAutoStartDel, "");
  CloseChangeLog();
  ASSERT_TRUE(OpenChangeLogForReading());
  EXPECT_EQ(ReadChangeLogLine(), (std::vector<std::string>{"RegDelete", "HKCU\\" + run, "Updater",
                                                           "\"C:\\upd.exe\" /silent", "AutoStartDel", "", TodayIso()}));
  EXPECT_TRUE(ReadChangeLogLine().empty());
  CloseChangeLog();
  auto left = EnumRegValues(os::Hive::CurrentUser, run);
  ASSERT_TRUE(left.has_value());
  std::sort(left->begin(), left->end());
  EXPECT_EQ(*left, (std::vector<std::string>{"", "Gadgets", "Zahl"}));
  RegDeleteTreeA(HKEY_CURRENT_USER, run.c_str());
}

TEST_F(WindowsChangeLog, QuarantineOfAStartupFolderAndEmptyingTheStore) {
  const std::string startup = GetSpecialFolder(false) + "FlinkoloStartup";
  MakeFolderTree(startup);
  for (const char* name : {"\\Updater.lnk", "\\desktop.ini", "\\Nur lesen.lnk"}) {
    os::win::UniqueFileHandle file(CreateFileW(os::win::Widen(startup + name).c_str(), GENERIC_WRITE, 0, nullptr,
                                               CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(file);
  }
  SetFileAttr(startup + "\\Nur lesen.lnk", os::kAttrReadOnly);
  QuarantineStartupFolder(startup, "Startup");
  const std::string quarantine = ProductDataFolder() + "\\Quarantine\\Startup\\";
  EXPECT_TRUE(FileExists(quarantine + "Updater.lnk"));
  EXPECT_TRUE(FileExists(quarantine + "Nur lesen.lnk"));
  EXPECT_FALSE(FileExists(startup + "\\Updater.lnk"));
  EXPECT_FALSE(FileExists(startup + "\\Nur lesen.lnk"));
  EXPECT_TRUE(FileExists(startup + "\\desktop.ini"));

  OpenChangeLog();
  AppendChangeLogEntry("ChangeService", "x", "1", "2", "", "");
  CloseChangeLog();
  subDeleteDataSave();
  EXPECT_FALSE(FolderExists(ProductDataFolder() + "\\Quarantine\\Startup"));
  EXPECT_FALSE(FileExists(ChangeLogPath()));
  EXPECT_TRUE(FolderExists(ProductDataFolder() + "\\Quarantine"));
  DeleteFolderTree(startup);
}

}  // namespace
}  // namespace flinkolo
