// Wine's own programs under Wine: they count as Windows' own, so the services of other
// vendors do not include Wine's services. (On Windows no file is such a program.)
#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>

#include "core/file_system.h"
#include "core/program_state.h"
#include "core/settings.h"
#include "core/system_info.h"
#include "engine/change_log.h"
#include "engine/services.h"
#include "os/win/platform_win.h"

namespace flinkolo {
namespace {

// Path of the services key under HKEY_LOCAL_MACHINE. It is opened with full access so the test can
// read each service's Start value and can add and remove a service of its own.
constexpr const char* kServices = "SYSTEM\\CurrentControlSet\\Services\\";

// Each test starts from a reset program state on the NT path and calls the real Windows platform
// held in platform_.
class WineOwnPrograms : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProgramState();
    gblnIsNT = true;
  }
  // Path of a file in the test program's folder: ProgramPath up to and including its last
  // backslash, then the name. C:\t\tests.exe and a.exe give C:\t\a.exe. With no backslash, rfind
  // gives npos and npos + 1 wraps to 0, so the bare name comes back.
  static std::string Beside(const std::string& name) {
    const std::string self = os::Current().system->ProgramPath();
    return self.substr(0, self.rfind('\\') + 1) + name;
  }
  os::win::WindowsPlatform platform_;
};

TEST_F(WineOwnPrograms, AreTheFilesWineMarksAsItsOwn) {
  for (const char* own :
       {"explorer.exe", "rpcss.exe", "plugplay.exe", "winedevice.exe", "svchost.exe", "services.exe"}) {
    const std::string path = "C:\\windows\\system32\\" + std::string(own);
    EXPECT_TRUE(platform_.system.IsUnbrandedSystemFile(path)) << path;
  }
  // The same file in other letter case must still count, so the check may not compare paths
  // case-sensitively.
  EXPECT_TRUE(platform_.system.IsUnbrandedSystemFile("c:\\WINDOWS\\System32\\RPCSS.EXE"));
  // Programs of others, with and without a version resource, and what is no program.
  EXPECT_FALSE(platform_.system.IsUnbrandedSystemFile(Beside("versioned.exe")));
  EXPECT_FALSE(platform_.system.IsUnbrandedSystemFile(Beside("noversion.exe")));
  // A missing file, an empty path and a folder must all give false rather than fail.
  EXPECT_FALSE(platform_.system.IsUnbrandedSystemFile(Beside("does-not-exist.exe")));
  EXPECT_FALSE(platform_.system.IsUnbrandedSystemFile(""));
  EXPECT_FALSE(platform_.system.IsUnbrandedSystemFile("C:\\windows\\system32"));
  const std::string shortFile = Beside("short.exe"), textFile = Beside("mark.txt");
  // Two bytes that begin like a program but end before any header could follow.
  std::ofstream(shortFile, std::ios::binary) << "MZ";
  // A text file that holds the marker words after 0x40 bytes of padding. Matching words alone, in
  // a file that is no program, must not make it count.
  std::ofstream(textFile, std::ios::binary) << std::string(0x40, ' ') << "Wine builtin DLL and more";
  EXPECT_FALSE(platform_.system.IsUnbrandedSystemFile(shortFile));
  EXPECT_FALSE(platform_.system.IsUnbrandedSystemFile(textFile));
}

// Records the Start values of four of Wine's own services and adds a service whose program names a
// vendor. It then runs DisableNonMicrosoftServices between opening and closing the change log, and
// checks that only the added service was switched off and logged.
TEST_F(WineOwnPrograms, AreNoServicesOfOtherVendors) {
  HKEY services = nullptr;
  ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, kServices, 0, KEY_ALL_ACCESS, &services), ERROR_SUCCESS);
  // Reads a service's Start value as a DWORD, or -1 when the value is missing or of another type,
  // so a service absent on this machine still compares equal before and after.
  const auto start = [&](const char* name) {
    DWORD value = 0, size = sizeof value;
    return RegGetValueA(services, name, "Start", RRF_RT_REG_DWORD, nullptr, &value, &size) == ERROR_SUCCESS
               ? static_cast<int>(value)
               : -1;
  };
  const char* own[] = {"RpcSs", "PlugPlay", "Eventlog", "Schedule"};
  int before[4];
  for (int i = 0; i < 4; ++i) {
    before[i] = start(own[i]);
    // A service already at 4 would pass the later equality check even if it were switched off
    // again, so the test would prove nothing for it.
    ASSERT_NE(before[i], 4) << own[i] << " is off already";
  }
  // A service of another vendor, whose program names its company.
  HKEY vendor = nullptr;
  ASSERT_EQ(RegCreateKeyA(services, "FlinkoloTestVendor", &vendor), ERROR_SUCCESS);
  // A quoted path plus an argument, naming the test program with a version resource, which counts
  // as another vendor's program.
  const std::string imagePath = "\"" + Beside("versioned.exe") + "\" /service";
  const DWORD manual = 3, ownProcess = 0x10;
  RegSetValueExA(vendor, "ImagePath", 0, REG_SZ, reinterpret_cast<const BYTE*>(imagePath.c_str()),
                 static_cast<DWORD>(imagePath.size() + 1));
  RegSetValueExA(vendor, "Start", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&manual), sizeof manual);
  RegSetValueExA(vendor, "Type", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&ownProcess), sizeof ownProcess);
  RegCloseKey(vendor);
  // Starts the log empty so every line read back later comes from this run.
  DeleteFileA(ChangeLogPath().c_str());

  OpenChangeLog();
  DisableNonMicrosoftServices();
  CloseChangeLog();

  for (int i = 0; i < 4; ++i) EXPECT_EQ(start(own[i]), before[i]) << own[i];
  // 4 is the value the own services were checked not to hold; the vendor's service must now have
  // it.
  EXPECT_EQ(start("FlinkoloTestVendor"), 4);
  // The vendor's service is the only change: no service of Wine's own is logged.
  ASSERT_TRUE(OpenChangeLogForReading());
  std::vector<std::vector<std::string>> lines;
  while (!ChangeLogAtEnd())
    if (auto line = ReadChangeLogLine(); !line.empty()) lines.push_back(line);
  CloseChangeLog();
  // Exactly one non-empty line, the vendor's service; a line for any own service would raise the
  // count.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0][0], "ChangeService");
  EXPECT_EQ(lines[0][1], "FlinkoloTestVendor");
  RegDeleteTreeA(services, "FlinkoloTestVendor");
  RegCloseKey(services);
}

}  // namespace
}  // namespace flinkolo
