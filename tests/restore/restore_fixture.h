/*
 * Sets up a fake machine for the restore tests: user folders, environment, a fixed clock, and the
 * startup and product data folders. It resets the program state before and after each test. Static
 * builders produce change-log lines in the program's own format, to be concatenated into a log.
 * The protected helpers put the log, quarantined files, services and switched-off tasks onto the
 * machine, and read start values and shown messages back.
 */
#pragma once
// A Windows 7 PC of the user Anna on the fake machine, with an undo store to fill.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "core/program_state.h"
#include "core/progress.h"
#include "core/settings.h"
#include "engine/change_log.h"
#include "engine/services.h"
#include "os/fake/fake_platform.h"

namespace flinkolo {

class RestoreFixture : public ::testing::Test {
 public:
  static constexpr const char* kProfile = "C:\\Users\\Anna";
  static constexpr const char* kAppData = "C:\\Users\\Anna\\AppData\\Roaming";
  static constexpr const char* kStartup =
      "C:\\Users\\Anna\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs\\Startup";
  static constexpr const char* kCommonStartup =
      "C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs\\Startup";
  // The Run key without its hive, for the registry helpers that take the hive separately; kHkcuRun
  // and kHklmRun carry the hive in front, as logged keys do.
  static constexpr const char* kRun = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
  static constexpr const char* kHkcuRun = "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Run";
  static constexpr const char* kHklmRun = "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Run";
  static constexpr const char* kExtensions = "SOFTWARE\\Microsoft\\Internet Explorer\\Extensions\\";

  // One line as the program writes it.
  static std::string Line(std::initializer_list<std::string> fields) {
    // Fields go through the program's own formatting and CRLF ends the line, so concatenated
    // results form a log as it is stored.
    return FormatChangeLogLine(std::vector<std::string>(fields)) + "\r\n";
  }
  static std::string ServiceLine(const std::string& name, const std::string& before, const std::string& after,
                                 const std::string& date = "2011-03-15") {
    // Seven fields: kind, service name, start value before and after, then two empty fields that
    // the other kinds use for sub-kind and description, then the date.
    return Line({kLogChangeService, name, before, after, "", "", date});
  }
  static std::string RunLine(const std::string& hiveAndKey, const std::string& name, const std::string& data,
                             const std::string& date = "2011-03-15") {
    return Line({kLogRegDelete, hiveAndKey, name, data, kSubKindAutoStartDel, "", date});
  }
  static std::string AddOnLine(const std::string& addOn, const std::string& name, const std::string& data,
                               const std::string& description, const std::string& date = "2011-03-15") {
    return Line({kLogRegDelete, std::string("HKLM\\") + kExtensions + addOn, name, data, kSubKindDeactIEaddon,
                 description, date});
  }
  static std::string TaskLine(const std::string& name, const std::string& date = "2011-03-15") {
    // A task line logs 1 as the value before and 0 as the value after.
    return Line({kLogSchTaskDeactivate, name, "1", "0", "", "", date});
  }

 protected:
  void SetUp() override {
    ResetProgramState();
    intLastLine = 0;
    gblnIsNT = true;
    gsGreenListByDefault = settings::kDefaultGreenList;
    platform_.clock.startSeconds = 1300147200 + 3600;  // 2011-03-15 01:00
    platform_.system.environment = {
        {"SystemRoot", "C:\\Windows"}, {"ProgramFiles", "C:\\Program Files"}, {"USERNAME", "Anna"}};
    platform_.shell.folderPaths[os::kCsidlProfile] = kProfile;
    platform_.shell.folderPaths[os::kCsidlAppData] = kAppData;
    platform_.shell.folderPaths[os::kCsidlCommonAppData] = "C:\\ProgramData";
    platform_.shell.folderPaths[os::kCsidlStartup] = kStartup;
    platform_.shell.folderPaths[os::kCsidlCommonStartup] = kCommonStartup;
    platform_.files.AddFolder(kStartup);
    platform_.files.AddFolder(kCommonStartup);
    // ProductDataFolder is called after the AppData path is set; a test that moves AppData must
    // add this folder again.
    platform_.files.AddFolder(ProductDataFolder());
  }
  void TearDown() override {
    // The log is closed here as well, so a test that opened it and stopped early leaves none open
    // for the next test.
    CloseChangeLog();
    ResetProgramState();
  }

  void WriteLog(const std::string& content) {
    // Writes the whole log at once, replacing any earlier content.
    platform_.files.AddFile(ChangeLogPath(), os::kAttrNormal, content);
  }
  std::string LogContent() { return platform_.files.Content(ChangeLogPath()); }
  void Quarantine(const std::string& folder, const std::string& name,
                  const std::string& content = "Verweis") {
    // Quarantined files lie under the product data folder in Quarantine, in a subfolder named by
    // folder.
    platform_.files.AddFile(ProductDataFolder() + "\\Quarantine\\" + folder + "\\" + name, os::kAttrNormal,
                            content);
  }
  // A service in a shared process unless a type is given; type 0 writes none.
  void Service(const std::string& name, std::int32_t start, const std::string& displayName = "",
               std::int32_t type = 0x20) {
    // Start is always written; Type only when nonzero and DisplayName only when given, so a test
    // can make services without them.
    const std::string key = std::string(kServicesKey) + name;
    WriteRegNumber(Hive::LocalMachine, key, "Start", start);
    if (type != 0) WriteRegNumber(Hive::LocalMachine, key, "Type", type);
    if (!displayName.empty()) WriteRegString(Hive::LocalMachine, key, "DisplayName", displayName);
  }
  // A task as the optimization leaves it: switched off, with the logon trigger it was switched off for.
  void SwitchedOffTask(const std::string& folder, const std::string& name) {
    os::TaskDefinition off;
    off.settings.enabled = false;
    off.triggers.push_back({os::kTriggerLogon, "", ""});
    platform_.tasks.AddTask(folder, name, off);
  }
  std::int32_t StartOf(const std::string& name) {
    // Returns -1 when the service or its Start value is missing.
    return ReadRegNumber(Hive::LocalMachine, std::string(kServicesKey) + name, "Start", -1);
  }
  std::vector<std::string> Messages() {
    std::vector<std::string> texts;
    // Texts of every message the fake UI showed, in the order shown.
    for (const auto& shown : platform_.ui.shown) texts.push_back(shown.text);
    return texts;
  }

  os::fake::FakePlatform platform_;
};

}  // namespace flinkolo
