/*
 * Checks how service start values are changed, recorded and counted. ChangeServiceStart is
 * expected to write the registry Start value, add one quoted line to the change log opened by
 * OpenChangeLog, raise the tuned count and cost one progress line on the clock. SetUp fills the
 * registry, environment, app-data folder and clock of platform_, and TearDown closes the log, so a
 * test must open the log itself before any change it wants recorded. Further tests cover the
 * edition-dependent list of unneeded services, turning ImagePath command lines into file paths,
 * indirect resource strings, and switching off services whose file names no company or one other
 * than Microsoft.
 */
#include <gtest/gtest.h>

#include "core/program_state.h"
#include "core/progress.h"
#include "core/settings.h"
#include "engine/change_log.h"
#include "engine/services.h"
#include "os/fake/fake_platform.h"

namespace flinkolo {
namespace {

class ServicesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProgramState();
    // intLastLine starts at 0 so a test can check how many progress lines were begun, as the
    // read-only test does.
    intLastLine = 0;
    gblnIsNT = true;
    // SystemRoot and ProgramFiles are what the "\SystemRoot\" and "%ProgramFiles%" cases of
    // CommandLinesToPath expand to.
    platform_.system.environment = {{"SystemRoot", "C:\\Windows"}, {"ProgramFiles", "C:\\Program Files"}};
    // The change log file lies below this app-data folder, which is why Log() reads a path built
    // from it.
    platform_.shell.folderPaths[os::kCsidlAppData] = "C:\\Users\\Anna\\AppData\\Roaming";
    platform_.files.AddFolder("C:\\Users\\Anna\\AppData\\Roaming");
    // The clock's start fixes the date column that ends every expected log line.
    platform_.clock.startSeconds = 1300147200;  // 2011-03-15
  }
  void TearDown() override { CloseChangeLog(); }
  // ImagePath is written only when one is given, so a service without any path, like NoPath below,
  // can be set up.
  void AddService(const std::string& name, std::int32_t start, const std::string& imagePath = "",
                  std::int32_t type = 0x10) {
    WriteRegNumber(Hive::LocalMachine, kServicesKey + name, "Start", start);
    WriteRegNumber(Hive::LocalMachine, kServicesKey + name, "Type", type);
    if (!imagePath.empty()) WriteRegString(Hive::LocalMachine, kServicesKey + name, "ImagePath", imagePath);
  }
  // The default of -1 tells a missing Start value apart from every real one.
  std::int32_t Start(const std::string& name) { return ReadRegNumber(Hive::LocalMachine, kServicesKey + name, "Start", -1); }
  std::string Log() {
    return platform_.files.Content("C:\\Users\\Anna\\AppData\\Roaming\\Kestrow Software\\PC Flinkolo\\log.txt");
  }
  os::fake::FakePlatform platform_;
};

// The first call changes 2 to 4. The second finds 4 already there and adds nothing, and the third
// names a service with no key. So exactly one line, a count of 1 and one second of progress are
// expected.
TEST_F(ServicesTest, ChangeIsWrittenVerifiedLoggedAndCounted) {
  AddService("TrkWks", 2);
  WriteRegString(Hive::LocalMachine, std::string(kServicesKey) + "TrkWks", "DisplayName", "Überwachung verteilter Verknüpfungen");
  OpenChangeLog();
  ChangeServiceStart("TrkWks", 4, false);
  ChangeServiceStart("TrkWks", 4, false);  // already there: nothing at all
  ChangeServiceStart("Missing", 4, false);
  CloseChangeLog();
  EXPECT_EQ(Start("TrkWks"), 4);
  // The fields are action, service key name, old value, new value, two empty fields and the date,
  // ended by CR LF. The key name is logged, not the display name written above.
  EXPECT_EQ(Log(), "\"ChangeService\",\"TrkWks\",\"2\",\"4\",\"\",\"\",\"2011-03-15\"\r\n");
  EXPECT_EQ(settings::ReadNumber(settings::kTunedCount, 0), 1);
  // Each progress line moves the clock by 1000 ms, so 1000 means only one of the three calls
  // showed a line.
  EXPECT_EQ(platform_.clock.nowMs, 1000u);  // one progress line
}

// The key refuses writes, so the value stays 2 and no line or count is added. intLastLine still
// reaches 1, so the progress line is begun before the write fails.
TEST_F(ServicesTest, AValueThatCannotBeWrittenGetsNoLineAndIsNotCounted) {
  AddService("TrkWks", 2);
  platform_.registry.readOnlyKeys.insert(kServicesKey + std::string("TrkWks"));
  OpenChangeLog();
  ChangeServiceStart("TrkWks", 4, false);
  CloseChangeLog();
  EXPECT_EQ(Start("TrkWks"), 2);
  EXPECT_EQ(Log(), "");
  EXPECT_EQ(settings::ReadNumber(settings::kTunedCount, 0), 0);
  EXPECT_EQ(intLastLine, 1);
}

// With the third argument true, a change depends on its log line. If the log cannot be opened,
// nothing changes and nothing is shown. If the line cannot be written, one message is shown and
// the value stays.
TEST_F(ServicesTest, NoSwitchOffWithoutItsLine) {
  AddService("TrkWks", 2);
  const std::string log = "C:\\Users\\Anna\\AppData\\Roaming\\Kestrow Software\\PC Flinkolo\\log.txt";
  // A log that cannot be opened.
  platform_.files.AddFile(log, os::kAttrReadOnly);
  // The file already exists read-only, so opening it for writing fails and ok is false.
  EXPECT_FALSE(OpenChangeLog().ok);
  ChangeServiceStart("TrkWks", 4, true);
  CloseChangeLog();
  EXPECT_EQ(Start("TrkWks"), 2);
  EXPECT_TRUE(platform_.ui.shown.empty());

  // A line that cannot be written: the report comes, the value stays.
  platform_.files.AddFile(log);
  OpenChangeLog();
  platform_.files.writeFailure =
      os::IoResult{false, 112, "Auf dem Datenträger ist nicht genügend Speicherplatz."};
  ChangeServiceStart("TrkWks", 4, true);
  CloseChangeLog();
  EXPECT_EQ(Start("TrkWks"), 2);
  EXPECT_EQ(settings::ReadNumber(settings::kTunedCount, 0), 0);
  ASSERT_EQ(platform_.ui.shown.size(), 1u);
  EXPECT_EQ(platform_.ui.shown[0].text,
            "Fehler in LogRoutine: [112] Auf dem Datenträger ist nicht genügend Speicherplatz.");
}

// The program ending hard right after the value was written.
struct ProgramEnded {};

// afterChange throws just after the registry write, which ends the call at that point. The value
// is 4 and the log line is already in the file, so with true the line is written before the value
// changes.
TEST_F(ServicesTest, AProgramThatEndsRightAfterTheWriteKeepsTheRecord) {
  AddService("TrkWks", 2);
  OpenChangeLog();
  platform_.registry.afterChange = [] { throw ProgramEnded{}; };
  EXPECT_THROW(ChangeServiceStart("TrkWks", 4, true), ProgramEnded);
  // afterChange is cleared before CloseChangeLog so that no later registry write throws.
  platform_.registry.afterChange = nullptr;
  CloseChangeLog();
  EXPECT_EQ(Start("TrkWks"), 4);
  EXPECT_EQ(Log(), "\"ChangeService\",\"TrkWks\",\"2\",\"4\",\"\",\"\",\"2011-03-15\"\r\n");
}

// No log is opened, yet the change from 4 to 2 is made, and the clock at 0 shows that no progress
// line was begun.
TEST_F(ServicesTest, UndoingToAutomaticShowsNoLine) {
  AddService("TrkWks", 4);
  ChangeServiceStart("TrkWks", 2, false);
  EXPECT_EQ(Start("TrkWks"), 2);
  EXPECT_EQ(platform_.clock.nowMs, 0u);
  EXPECT_EQ(Log(), "");  // the log is not open while undoing
}

// The cases differ only in OsVersion and in the expected Start of Browser, Dnscache and
// HTTPFilter. SLsvc ends at 3 and WerSvc at 4 in every case.
TEST_F(ServicesTest, TheServicesListByWindowsEdition) {
  struct {
    const char* name;
    os::OsVersion version;
    std::int32_t browser, dnscache, httpfilter;
  } cases[] = {
      {"XP Home", {2, 5, 1, 2600, "", 0x200, 1}, 3, 4, 4},
      {"XP Professional", {2, 5, 1, 2600, "", 0x100, 1}, 2, 4, 4},
      {"2000", {2, 5, 0, 2195, "", 0, 1}, 2, 2, 4},
      {"Server 2008", {2, 6, 0, 6002, "", 0, 3}, 2, 4, 3},
  };
  for (const auto& c : cases) {
    platform_.system.version = c.version;
    // Every listed service is reset to 2 each round, so no case sees values left by the one before
    // it.
    for (const auto& s : kUnneededServices) AddService(s.name, 2);
    DisableUnneededServices();
    EXPECT_EQ(Start("Browser"), c.browser) << c.name;
    EXPECT_EQ(Start("Dnscache"), c.dnscache) << c.name;
    EXPECT_EQ(Start("HTTPFilter"), c.httpfilter) << c.name;
    EXPECT_EQ(Start("SLsvc"), 3) << c.name;
    EXPECT_EQ(Start("WerSvc"), 4) << c.name;
  }
}

TEST_F(ServicesTest, CommandLinesToPaths) {
  platform_.files.AddFile("C:\\Program Files\\Contoso Tools\\svc.exe");
  struct {
    std::string in, out;
  } cases[] = {
      {"", ""},
      {"\"C:\\Program Files\\Contoso\\svc.exe\" -service", "C:\\Program Files\\Contoso\\svc.exe"},
      {"\"C:\\unterminated.exe -x", "C:\\unterminated.exe -x"},
      {"\\SystemRoot\\System32\\svchost.exe -k netsvcs", "C:\\Windows\\System32\\svchost.exe"},
      {"\\??\\C:\\Windows\\system32\\drivers\\x.sys", "C:\\Windows\\system32\\drivers\\x.sys"},
      {"%ProgramFiles%\\Contoso Tools\\svc.exe", "C:\\Program Files\\Contoso Tools\\svc.exe"},
      {"C:\\Program Files\\Other\\svc.exe /run", "C:\\Program"},
      {"system32\\drivers\\null.sys", "system32\\drivers\\null.sys"},
  };
  // The case is copied because CommandLineToPath changes its argument in place.
  for (auto c : cases) {
    std::string text = c.in;
    CommandLineToPath(text);
    EXPECT_EQ(text, c.out) << c.in;
  }
}

// "@module,-id" is resolved by expanding the module path and loading string id, and a leading '&'
// is dropped from the result. A string without ",-id" or without '@' comes back unchanged, and an
// unknown module gives an empty string.
TEST_F(ServicesTest, IndirectStringsAndDisplayNames) {
  platform_.versions.strings[{"C:\\Windows\\system32\\shell32.dll", 22581}] = "&Eigenschaften";
  platform_.versions.strings[{"C:\\Windows\\system32\\trkwks.dll", 1}] = "Verkn\xc3\xbcpfungen";
  EXPECT_EQ(ResolveIndirectString("@%SystemRoot%\\system32\\shell32.dll,-22581"), "Eigenschaften");
  EXPECT_EQ(ResolveIndirectString("@shell32.dll"), "@shell32.dll");
  EXPECT_EQ(ResolveIndirectString("Designs"), "Designs");
  EXPECT_EQ(ResolveIndirectString("@%SystemRoot%\\system32\\missing.dll,-5"), "");
  EXPECT_EQ(LoadResourceString("C:\\Windows\\system32\\shell32.dll", 22581), "Eigenschaften");
  // The id has at most eight digits; the module is cut by the digits of the id as read.
  platform_.versions.strings[{"C:\\m.dll", 12345678}] = "acht";
  // For "@C:\m.dll,-123456789" only eight digits, 12345678, are read. The 19 characters after '@'
  // are cut by those 8 digits plus ",-", leaving the 9 characters "C:\m.dll,", which is the module
  // this entry is filed under.
  platform_.versions.strings[{"C:\\m.dll,", 12345678}] = "neun gelesen als acht";
  platform_.versions.strings[{"C:\\m.dll", 123456789}] = "neun";
  EXPECT_EQ(ResolveIndirectString("@C:\\m.dll,-12345678"), "acht");
  EXPECT_EQ(ResolveIndirectString("@C:\\m.dll,-123456789"), "neun gelesen als acht");

  AddService("TrkWks", 2);
  // Without a DisplayName the key name is returned. An indirect name that cannot be resolved also
  // falls back to the key name rather than to an empty string.
  EXPECT_EQ(GetServiceDisplayName("TrkWks"), "TrkWks");
  WriteRegString(Hive::LocalMachine, std::string(kServicesKey) + "TrkWks", "DisplayName", "@%SystemRoot%\\system32\\trkwks.dll,-1");
  EXPECT_EQ(GetServiceDisplayName("TrkWks"), "Verknüpfungen");
  WriteRegString(Hive::LocalMachine, std::string(kServicesKey) + "TrkWks", "DisplayName", "@%SystemRoot%\\system32\\x.dll,-9");
  EXPECT_EQ(GetServiceDisplayName("TrkWks"), "TrkWks");
}

// ContosoAgent names another company and Bare has no version resource, so both go from their start
// value to 4. Netsvcs names Microsoft in upper case and keeps 2. Driver, Gone and NoPath keep
// their values, and AlreadyOff is already 4 and adds no line.
TEST_F(ServicesTest, ServicesOfOtherVendorsAreSwitchedOffQuietly) {
  const std::string contoso = "C:\\Program Files\\Contoso\\agent.exe";
  const std::string windows = "C:\\Windows\\System32\\svchost.exe";
  const std::string anonymous = "C:\\Program Files\\Anonym\\bare.exe";
  for (const auto& path : {contoso, windows, anonymous}) platform_.files.AddFile(path);
  auto& res = platform_.versions.files[contoso];
  // The translation bytes choose the StringFileInfo block that CompanyName is read from, matching
  // the key written on the next line.
  res.translation = std::string("\x07\x04\xb0\x04", 4);
  res.texts["\\StringFileInfo\\040704B0\\CompanyName"] = "Contoso GmbH";
  auto& ms = platform_.versions.files[windows];
  ms.translation = std::string("\x09\x04\xb0\x04", 4);
  ms.texts["\\StringFileInfo\\040904B0\\CompanyName"] = "MICROSOFT Corporation";

  AddService("ContosoAgent", 3, "\"" + contoso + "\" /service");
  AddService("Netsvcs", 2, "\\SystemRoot\\System32\\svchost.exe -k netsvcs", 0x20);
  AddService("Bare", 2, anonymous);
  AddService("Driver", 1, "\\SystemRoot\\system32\\drivers\\x.sys", 1);
  AddService("Gone", 2, "C:\\Program Files\\Gone\\gone.exe");
  AddService("NoPath", 2);
  AddService("AlreadyOff", 4, anonymous);
  OpenChangeLog();
  DisableNonMicrosoftServices();
  CloseChangeLog();
  EXPECT_EQ(Start("ContosoAgent"), 4);
  EXPECT_EQ(Start("Bare"), 4);
  EXPECT_EQ(Start("Netsvcs"), 2);
  EXPECT_EQ(Start("Driver"), 1);
  EXPECT_EQ(Start("Gone"), 2);
  // Two services were changed, yet no progress line was begun, unlike a single ChangeServiceStart
  // call.
  EXPECT_EQ(platform_.clock.nowMs, 0u);  // quiet
  // The lines come in key-name order, Bare before ContosoAgent, not in the order the services were
  // added.
  EXPECT_EQ(Log(), "\"ChangeService\",\"Bare\",\"2\",\"4\",\"\",\"\",\"2011-03-15\"\r\n"
                   "\"ChangeService\",\"ContosoAgent\",\"3\",\"4\",\"\",\"\",\"2011-03-15\"\r\n");
}

}  // namespace
}  // namespace flinkolo
