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

// Opens with read and write sharing so the log can be read while it is still open for appending.
// If opening fails, the loop never runs and the result is empty. Otherwise it reads 4096-byte
// chunks until a read returns zero bytes.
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
    // Each test starts with no log on disk.
    DeleteFileW(os::win::Widen(ChangeLogPath()).c_str());
  }
  // Closing in teardown also covers tests that stop at a failed assertion while the log is open.
  void TearDown() override { CloseChangeLog(); }
  os::win::WindowsPlatform platform_;
};

TEST_F(WindowsChangeLog, LogIsWindows1252WithCrLfOnDisk) {
  OpenChangeLog();
  AppendChangeLogEntry("ChangeService", "Müller-Dienst", "2", "4", "€", "\"x\"");
  AppendChangeLogEntry("RegDelete", "HKCU\\Run", "Größe", "", "AutoStartDel", "");
  CloseChangeLog();
  const std::string date = TodayIso();
  // Each field is quoted, an inner quote is doubled ("x" becomes """x"""), the date is added as a
  // seventh field, and lines end in CRLF. ü, € and ß are written as the single bytes FC, 80 and
  // DF. The literal is split after \xdf so that the following 'e' is not read as part of the hex
  // escape.
  EXPECT_EQ(ReadBytes(ChangeLogPath()), "\"ChangeService\",\"M\xfcller-Dienst\",\"2\",\"4\",\"\x80\",\"\"\"x\"\"\",\"" +
                                            date + "\"\r\n\"RegDelete\",\"HKCU\\Run\",\"Gr\xf6\xdf" "e\",\"\","
                                            "\"AutoStartDel\",\"\",\"" + date + "\"\r\n");
  ASSERT_TRUE(OpenChangeLogForReading());
  // Reading undoes the quoting and the byte encoding, giving back the original UTF-8 text together
  // with the date.
  EXPECT_EQ(ReadChangeLogLine(), (std::vector<std::string>{"ChangeService", "Müller-Dienst", "2", "4", "€", "\"x\"", date}));
  EXPECT_EQ(ReadChangeLogLine()[2], "Größe");
  // After the last line an empty vector is returned, and only then does ChangeLogAtEnd report
  // true.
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
  // The process id keeps the key apart from other runs.
  const std::string run = "Software\\FlinkoloTests\\Run" + std::to_string(GetCurrentProcessId());
  auto& reg = platform_.registry;
  ASSERT_TRUE(reg.SetValue(os::Hive::CurrentUser, run, "Updater", {os::kRegSz, "\"C:\\upd.exe\" /silent"}));
  // A DWORD made of four 0x01 bytes.
  ASSERT_TRUE(reg.SetValue(os::Hive::CurrentUser, run, "Zahl", {os::kRegDword, std::string(4, '\1')}));
  // The key's default value, which has an empty name.
  ASSERT_TRUE(reg.SetValue(os::Hive::CurrentUser, run, "", {os::kRegSz, ""}));
  ASSERT_TRUE(reg.SetValue(os::Hive::CurrentUser, run, "Gadgets",
                           {os::kRegSz, "C:\\Program Files\\Windows Sidebar\\sidebar.exe /autoRun"}));
  // Values whose name or text the ANSI code page cannot hold: read through it they would come
  // back otherwise, so they stay.
  const std::wstring kyrillisch = L"C:\\\x041f\x0440\x043e\x0433\x0440\x0430\x043c\x043c\x0430\\p.exe";
  const std::wstring lodz = L"\x0141\x00f3d\x017a";
  {
    os::win::UniqueHkey key;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, os::win::Widen(run).c_str(), 0, KEY_SET_VALUE, key.put()),
              ERROR_SUCCESS);
    // Kyrillisch gets the Cyrillic path as its data, while Łódź gets plain ASCII data.
    for (const std::wstring& name : {std::wstring(L"Kyrillisch"), lodz}) {
      const std::wstring& data = name == lodz ? std::wstring(L"C:\\l.exe") : kyrillisch;
      ASSERT_EQ(
          RegSetValueExW(key.get(), name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(data.c_str()),
                         static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t))),
          ERROR_SUCCESS);
    }
  }
  OpenChangeLog();
  // Of the six values, only Updater is removed and logged. Five remain, as checked below.
  RemoveRegistryValues(os::Hive::CurrentUser, run, kSubKindAutoStartDel, "");
  CloseChangeLog();
  ASSERT_TRUE(OpenChangeLogForReading());
  // The logged key carries its hive prefix, followed by the value name, the old data, the kind and
  // the date.
  EXPECT_EQ(ReadChangeLogLine(), (std::vector<std::string>{"RegDelete", "HKCU\\" + run, "Updater",
                                                           "\"C:\\upd.exe\" /silent", "AutoStartDel", "", TodayIso()}));
  EXPECT_TRUE(ReadChangeLogLine().empty());
  CloseChangeLog();
  auto left = EnumRegValues(os::Hive::CurrentUser, run);
  ASSERT_TRUE(left.has_value());
  EXPECT_EQ(left->size(), 5u);
  for (const std::wstring& name : {std::wstring(L""), std::wstring(L"Gadgets"), std::wstring(L"Zahl"),
                                   std::wstring(L"Kyrillisch"), lodz})
    EXPECT_EQ(RegGetValueW(HKEY_CURRENT_USER, os::win::Widen(run).c_str(), name.c_str(), RRF_RT_ANY, nullptr,
                           nullptr, nullptr),
              ERROR_SUCCESS)
        << os::win::Narrow(name);
  // Removes the test key together with every value left in it.
  RegDeleteTreeA(HKEY_CURRENT_USER, run.c_str());
}

TEST_F(WindowsChangeLog, ALogThatCannotBeOpenedTellsWhy) {
  OpenChangeLog();
  CloseChangeLog();
  {
    // Another program holds the log without sharing it.
    os::win::UniqueFileHandle locked(CreateFileW(os::win::Widen(ChangeLogPath()).c_str(), GENERIC_READ, 0,
                                                 nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(locked);
    // The failure comes back with the Windows error code and a readable description instead of
    // being hidden.
    const os::IoResult opened = OpenChangeLog();
    EXPECT_FALSE(opened.ok);
    EXPECT_EQ(opened.error, static_cast<std::uint32_t>(ERROR_SHARING_VIOLATION));
    EXPECT_FALSE(opened.description.empty());
    // Records are still required while no log could be opened, so the append reports failure.
    EXPECT_TRUE(ChangesNeedRecords());
    EXPECT_FALSE(AppendChangeLogEntry("ChangeService", "x", "1", "2", "", ""));
    CloseChangeLog();
  }
  // The file created by the first open and close stays empty, because nothing was appended while
  // it was locked.
  EXPECT_EQ(ReadBytes(ChangeLogPath()), "");
}

TEST_F(WindowsChangeLog, QuarantineOfAStartupFolderAndEmptyingTheStore) {
  const std::string startup = GetSpecialFolder(false) + "FlinkoloStartup";
  MakeFolderTree(startup);
  for (const char* name : {"\\Updater.lnk", "\\desktop.ini", "\\Nur lesen.lnk"}) {
    os::win::UniqueFileHandle file(CreateFileW(os::win::Widen(startup + name).c_str(), GENERIC_WRITE, 0, nullptr,
                                               CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(file);
  }
  // The read-only file is quarantined too, but desktop.ini stays in the folder.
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
  // Removes the Startup quarantine and the change log, but keeps the Quarantine folder itself.
  subDeleteDataSave();
  EXPECT_FALSE(FolderExists(ProductDataFolder() + "\\Quarantine\\Startup"));
  EXPECT_FALSE(FileExists(ChangeLogPath()));
  EXPECT_TRUE(FolderExists(ProductDataFolder() + "\\Quarantine"));
  // Removes the test's startup folder together with desktop.ini, which stayed behind.
  DeleteFolderTree(startup);
}

}  // namespace
}  // namespace flinkolo
