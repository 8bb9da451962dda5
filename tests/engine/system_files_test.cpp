// Programs that belong to the operating system without naming a vendor (Wine's own, which
// stand in for Windows' programs): the end-processes step and the services of other
// vendors leave them alone.
#include <gtest/gtest.h>

#include "core/program_state.h"
#include "core/settings.h"
#include "engine/change_log.h"
#include "engine/processes.h"
#include "engine/services.h"
#include "os/fake/fake_platform.h"
#include "core/progress.h"

namespace flinkolo {
namespace {

class UnbrandedSystemFiles : public ::testing::Test {
 protected:
  // SetUp adds four system files to unbrandedSystemFiles; the tests expect marked files to be
  // spared and unmarked ones to be treated like any other.
  void SetUp() override {
    ResetProgramState();
    intLastLine = 0;
    gblnIsNT = true;
    // %SystemRoot% in the Eventlog image path expands with this lower-case root to the marked
    // svchost path.
    platform_.system.environment = {
        {"SystemRoot", "C:\\windows"}, {"USERNAME", "root"}, {"COMPUTERNAME", "VM"}};
    platform_.shell.folderPaths[os::kCsidlAppData] = "C:\\users\\root\\AppData\\Roaming";
    platform_.files.AddFolder("C:\\users\\root\\AppData\\Roaming");
    platform_.clock.startSeconds = 1300147200;  // 2011-03-15
    for (const char* file : {kDesktop, kRpcss, kPlugPlay, kSvchost})
      platform_.system.unbrandedSystemFiles.insert(file);
  }
  void TearDown() override { CloseChangeLog(); }
  // Every service here starts at 3 and always has an ImagePath, so any change shows up as 4 and as
  // a log line.
  void AddService(const std::string& name, const std::string& imagePath, std::int32_t type = 0x20) {
    WriteRegNumber(Hive::LocalMachine, kServicesKey + name, "Start", 3);
    WriteRegNumber(Hive::LocalMachine, kServicesKey + name, "Type", type);
    WriteRegString(Hive::LocalMachine, kServicesKey + name, "ImagePath", imagePath);
  }
  std::int32_t Start(const std::string& name) {
    return ReadRegNumber(Hive::LocalMachine, kServicesKey + name, "Start", -1);
  }

  static constexpr const char* kDesktop = "C:\\windows\\system32\\explorer.exe";
  static constexpr const char* kRpcss = "C:\\windows\\system32\\rpcss.exe";
  static constexpr const char* kPlugPlay = "C:\\windows\\system32\\plugplay.exe";
  static constexpr const char* kSvchost = "C:\\windows\\system32\\svchost.exe";
  os::fake::FakePlatform platform_;
};

// EndRunningProcesses ends only processes whose files are not marked. The upper-case RPCSS path
// shows the match ignores letter case.
TEST_F(UnbrandedSystemFiles, TheEndProcessesStepSparesThem) {
  auto& p = platform_.processes;
  const auto desktop = p.Start(kDesktop);
  const auto rpcss = p.Start("C:\\WINDOWS\\System32\\RPCSS.EXE");  // marked in any letter case
  const auto plugplay = p.Start(kPlugPlay);
  const auto vendor = p.Start("C:\\Program Files\\Blauwal Software\\BlauwalUpdate.exe");
  const auto unmarked = p.Start("C:\\windows\\system32\\winedevice.exe");  // not marked: ended like any other
  EndRunningProcesses();
  // The ended processes are expected in the order they were started.
  EXPECT_EQ(p.terminated, (std::vector<std::uint32_t>{vendor, unmarked}));
  for (auto spared : {desktop, rpcss, plugplay}) EXPECT_TRUE(p.running.count(spared)) << spared;
}

// Schedule and Eventlog use the same svchost file, one written as a full path and one through
// %SystemRoot%, and both are kept. Only the file naming another company and the one with no
// version resource are switched off.
TEST_F(UnbrandedSystemFiles, TheyAreNoServicesOfOtherVendors) {
  const std::string vendor = "C:\\Program Files\\Blauwal Software\\BlauwalUpdate.exe";
  const std::string anonymous = "C:\\Program Files\\Anonym\\bare.exe";
  for (const std::string& path :
       {std::string(kRpcss), std::string(kPlugPlay), std::string(kSvchost), vendor, anonymous})
    platform_.files.AddFile(path);
  auto& res = platform_.versions.files[vendor];
  // The translation bytes choose the StringFileInfo block that holds the company name written
  // next.
  res.translation = std::string("\x07\x04\xb0\x04", 4);
  res.texts["\\StringFileInfo\\040704B0\\CompanyName"] = "Blauwal Software GmbH";

  AddService("RpcSs", kRpcss);
  AddService("PlugPlay", kPlugPlay);
  AddService("Schedule", std::string(kSvchost) + " -k netsvcs");
  AddService("Eventlog", "%SystemRoot%\\system32\\svchost.exe -k LocalServiceNetworkRestricted");
  AddService("BlauwalUpdate", "\"" + vendor + "\" /service", 0x10);
  AddService("Bare", anonymous, 0x10);  // no version resource and not the system's: switched off
  OpenChangeLog();
  DisableNonMicrosoftServices();
  CloseChangeLog();
  // Each system service keeps the 3 written by AddService.
  for (const char* own : {"RpcSs", "PlugPlay", "Schedule", "Eventlog"}) EXPECT_EQ(Start(own), 3) << own;
  EXPECT_EQ(Start("BlauwalUpdate"), 4);
  EXPECT_EQ(Start("Bare"), 4);
  // Both lines record 3 to 4, in key-name order.
  EXPECT_EQ(
      platform_.files.Content("C:\\users\\root\\AppData\\Roaming\\Kestrow Software\\PC Flinkolo\\log.txt"),
      "\"ChangeService\",\"Bare\",\"3\",\"4\",\"\",\"\",\"2011-03-15\"\r\n"
      "\"ChangeService\",\"BlauwalUpdate\",\"3\",\"4\",\"\",\"\",\"2011-03-15\"\r\n");
}

}  // namespace
}  // namespace flinkolo
