/*
 * Tests the about box's helpers against a fake platform. They cover reading a plain text value
 * from the registry, starting the system information program named in the registry or found in the
 * shared tools folder, opening a web address through the browser object or the shell, and building
 * the version line from the program's version resource. The fixture resets global program state
 * around each test. Table cases run under SCOPED_TRACE so that a failure names its case.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/program_state.h"
#include "core/system_info.h"
#include "os/fake/fake_platform.h"
#include "windows/about.h"

namespace flinkolo {
namespace {

using os::Hive;

// The PATH value under this key holds the whole command line; the key on the next line holds the
// folder under its MSINFO value, which is used only when PATH is absent.
constexpr const char* kMsInfoKey = "SOFTWARE\\Microsoft\\Shared Tools\\MSINFO";
constexpr const char* kLocationKey = "SOFTWARE\\Microsoft\\Shared Tools Location";
constexpr const char* kMsInfoFolder = "C:\\Program Files\\Common Files\\Microsoft Shared\\MSInfo";
// The one message box expected whenever no candidate program could be started.
constexpr const char* kSysInfoMissingText = "Systeminformationen sind momentan nicht verfügbar";

class AboutTest : public ::testing::Test {
 protected:
  // Reset on both sides so that no global state from one test reaches the next.
  void SetUp() override { ResetProgramState(); }
  void TearDown() override { ResetProgramState(); }
  void Set(Hive hive, const std::string& key, const std::string& name, std::uint32_t type,
           const std::string& data) {
    // A fatal assertion in a void helper returns only from the helper; the failure is still
    // recorded for the test.
    ASSERT_TRUE(platform_.registry.SetValue(hive, key, name, {type, data}));
  }
  os::fake::FakePlatform platform_;
};

// ---- GetKeyValue ----

struct KeyCase {
  const char* name;
  std::optional<os::RegValue> stored;  // none: the value is missing
  // The expected return of GetKeyValue and the expected output string, which is empty on every
  // failing case.
  bool found;
  std::string value;
};

TEST_F(AboutTest, GetKeyValueGivesATextWithoutItsClosingNul) {
  const std::string longest(1023, 'x');  // with its NUL, as much as the reader takes
  // One trailing NUL is stripped ("ab\0\0" keeps "ab\0"). A 1024-byte value (1023 characters plus
  // NUL) is read, but one more byte fails. Expandable and number values are refused rather than
  // converted.
  const KeyCase cases[] = {
      {"with its NUL", os::RegValue{os::kRegSz, std::string("C:\\msinfo32.exe\0", 16)}, true,
       "C:\\msinfo32.exe"},
      {"without its NUL", os::RegValue{os::kRegSz, "C:\\msinfo32.exe"}, true, "C:\\msinfo32.exe"},
      {"only the last NUL goes", os::RegValue{os::kRegSz, std::string("ab\0\0", 4)}, true,
       std::string("ab\0", 3)},
      {"empty", os::RegValue{os::kRegSz, ""}, true, ""},
      {"a lone NUL", os::RegValue{os::kRegSz, std::string(1, '\0')}, true, ""},
      {"umlauts count as one character each", os::RegValue{os::kRegSz, "Prüfung"}, true, "Prüfung"},
      {"the longest text", os::RegValue{os::kRegSz, longest + std::string(1, '\0')}, true, longest},
      {"too long for the reader", os::RegValue{os::kRegSz, longest + "y" + std::string(1, '\0')}, false, ""},
      {"an expandable text is no plain text", os::RegValue{os::kRegExpandSz, "%windir%\\a.exe"}, false, ""},
      {"a number", os::RegValue{os::kRegDword, std::string("\x01\0\0\0", 4)}, false, ""},
      {"missing", std::nullopt, false, ""},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Deleting first keeps the previous case's value from being found by a case that stores none.
    platform_.registry.DeleteValue(Hive::LocalMachine, kMsInfoKey, "PATH");
    if (c.stored) Set(Hive::LocalMachine, kMsInfoKey, "PATH", c.stored->type, c.stored->data);
    // The prefill shows that GetKeyValue overwrites its output in both outcomes, clearing it on
    // failure.
    std::string value = "vorher";
    EXPECT_EQ(GetKeyValue(Hive::LocalMachine, kMsInfoKey, "PATH", value), c.found);
    EXPECT_EQ(value, c.value);
  }
  std::string value = "vorher";
  // A missing key, not only a missing value, returns false and clears the output.
  EXPECT_FALSE(GetKeyValue(Hive::LocalMachine, "SOFTWARE\\Fehlt", "PATH", value));
  EXPECT_EQ(value, "");
}

// A key the user may only read is read all the same: reading asks for no right to change it.
TEST_F(AboutTest, GetKeyValueReadsAKeyThatCannotBeChanged) {
  Set(Hive::LocalMachine, kMsInfoKey, "PATH", os::kRegSz, "C:\\msinfo32.exe");
  // The fake refuses write access to this key, so the read succeeds only if it asks for read
  // access alone.
  platform_.registry.readOnlyKeys.insert(kMsInfoKey);
  std::string value;
  EXPECT_TRUE(GetKeyValue(Hive::LocalMachine, kMsInfoKey, "PATH", value));
  EXPECT_EQ(value, "C:\\msinfo32.exe");
}

// ---- StartSysInfo ----

struct SysInfoCase {
  const char* name;
  std::optional<std::string> path;      // the MSINFO key's PATH
  std::optional<std::string> location;  // the shared tools' MSINFO folder
  bool fileThere;                       // MSINFO32.EXE in that folder
  // Commands the fake refuses to start; a refused start is still recorded in `started`.
  std::vector<std::string> cannotStart;
  std::vector<std::string> started;
  bool saysMissing;
};

// Lets gtest print a case by its name instead of its bytes.
void PrintTo(const SysInfoCase& c, std::ostream* out) { *out << c.name; }

class SysInfo : public AboutTest, public ::testing::WithParamInterface<SysInfoCase> {};

TEST_P(SysInfo, StartsTheProgramTheRegistryNamesOrSaysItIsMissing) {
  const SysInfoCase& c = GetParam();
  // The stored command gets a trailing NUL, which GetKeyValue strips before the command is
  // started.
  if (c.path) Set(Hive::LocalMachine, kMsInfoKey, "PATH", os::kRegSz, *c.path + std::string(1, '\0'));
  if (c.location) Set(Hive::LocalMachine, kLocationKey, "MSINFO", os::kRegSz, *c.location);
  // The file always goes into kMsInfoFolder, the folder every case's location names.
  if (c.fileThere) platform_.files.AddFile(std::string(kMsInfoFolder) + "\\MSINFO32.EXE");
  platform_.processes.cannotStart.insert(c.cannotStart.begin(), c.cannotStart.end());
  StartSysInfo();
  EXPECT_EQ(platform_.processes.startedShown, c.started);
  if (c.saysMissing) {
    // When the message appears, it is the only box shown, with an OK button and the program's
    // caption.
    ASSERT_EQ(platform_.ui.shown.size(), 1u);
    EXPECT_EQ(platform_.ui.shown[0].text, kSysInfoMissingText);
    EXPECT_EQ(platform_.ui.shown[0].style, os::kMbOk);
    EXPECT_EQ(platform_.ui.shown[0].caption, "PC Flinkolo");
  } else {
    EXPECT_TRUE(platform_.ui.shown.empty());
  }
}

// The folder contains blanks, so the command built from it puts the program in quotes.
const std::string kQuotedFile = std::string("\"") + kMsInfoFolder + "\\MSINFO32.EXE\"";

// In TheCommandCannotStart, the folder's file is not tried after the PATH command is refused: only
// one start is recorded and the message follows. A PATH command that starts is taken even when the
// folder also has the file.
INSTANTIATE_TEST_SUITE_P(
    About, SysInfo,
    ::testing::Values(
        SysInfoCase{"TheCommandOfTheMsInfoKey",
                    "C:\\Tools\\msinfo32.exe /nfo",
                    kMsInfoFolder,
                    true,
                    {},
                    {"C:\\Tools\\msinfo32.exe /nfo"},
                    false},
        SysInfoCase{
            "TheFileInTheSharedToolsFolder", std::nullopt, kMsInfoFolder, true, {}, {kQuotedFile}, false},
        SysInfoCase{"NoFileInTheSharedToolsFolder", std::nullopt, kMsInfoFolder, false, {}, {}, true},
        SysInfoCase{"NeitherKey", std::nullopt, std::nullopt, true, {}, {}, true},
        SysInfoCase{"TheCommandCannotStart",
                    "C:\\Tools\\msinfo32.exe",
                    kMsInfoFolder,
                    true,
                    {"C:\\Tools\\msinfo32.exe"},
                    {"C:\\Tools\\msinfo32.exe"},
                    true},
        SysInfoCase{
            "TheFileCannotStart", std::nullopt, kMsInfoFolder, true, {kQuotedFile}, {kQuotedFile}, true},
        // A program path with blanks, not in quotes, started as it is would start "C:\Program.exe"
        // with the rest as its arguments, where such a file lies: the program's path goes in quotes
        // also where it is missing, or where arguments follow it.
        SysInfoCase{"AMissingProgramWithBlanksInItsPath",
                    std::string(kMsInfoFolder) + "\\msinfo32.exe",
                    std::nullopt,
                    false,
                    {},
                    {std::string("\"") + kMsInfoFolder + "\\msinfo32.exe\""},
                    false},
        SysInfoCase{"AProgramWithBlanksInItsPathAndArguments",
                    std::string(kMsInfoFolder) + "\\MSINFO32.EXE /nfo C:\\Mein Bericht.nfo",
                    std::nullopt,
                    true,
                    {},
                    {kQuotedFile + " /nfo C:\\Mein Bericht.nfo"},
                    false}),
    [](const ::testing::TestParamInfo<SysInfoCase>& info) { return std::string(info.param.name); });

// ---- OpenWebAddress ----

TEST(About, OpenWebAddressTakesTheBrowserObjectOrTheShell) {
  struct Case {
    const char* address;
    // Sends the address to the shell even when the browser object could take it.
    bool shell;
    bool browserMissing;
    std::vector<std::string> browser, viaShell;
  };
  const std::string web = "https://www.example.com/pcflinkolo";
  const std::string file = "FILE:///C:/Liesmich.html";
  // An address starting with FILE: goes to the shell without the flag. A missing browser object
  // falls back to the shell. "fil", shorter than that prefix, goes to the browser object.
  const Case cases[] = {
      {web.c_str(), false, false, {web}, {}},   {web.c_str(), true, false, {}, {web}},
      {file.c_str(), false, false, {}, {file}}, {web.c_str(), false, true, {}, {web}},
      {"fil", false, false, {"fil"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.address) + (c.shell ? " shell" : "") +
                 (c.browserMissing ? " no browser" : ""));
    // A fresh platform for each case keeps the recorded openings from adding up.
    os::fake::FakePlatform platform;
    platform.shell.browserObjectMissing = c.browserMissing;
    bool busyWhileOpening = false;
    // Samples the busy pointer at the moment of opening; the checks below require it set then and
    // cleared afterwards.
    platform.shell.onOpen = [&] { busyWhileOpening = platform.ui.busyPointer; };
    OpenWebAddress(c.address, c.shell);
    EXPECT_EQ(platform.shell.openedInBrowserObject, c.browser);
    EXPECT_EQ(platform.shell.openedWithShell, c.viaShell);
    EXPECT_TRUE(busyWhileOpening);
    EXPECT_FALSE(platform.ui.busyPointer);
  }
}

// ---- the version line ----

// The fixed part of a version resource for the version a.b.c.d.
std::string FixedInfo(unsigned a, unsigned b, unsigned c, unsigned d) {
  std::string bytes;
  const auto put32 = [&](std::uint32_t value) {
    // Least significant byte first: 0x00010000 gives the bytes 00 00 01 00.
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
  };
  // The layout of the Windows VS_FIXEDFILEINFO start: signature, structure version, then the file
  // version as two numbers of two 16-bit halves each.
  put32(0xFEEF04BD);
  put32(0x00010000);
  // The high half holds the first number: a=1, b=0 gives 0x00010000.
  put32(a << 16 | b);
  put32(c << 16 | d);
  put32(a << 16 | b);  // product version
  put32(c << 16 | d);
  return bytes;
}

TEST_F(AboutTest, TheVersionLineShowsTheProgramsOwnVersion) {
  struct Case {
    const char* name;
    std::optional<std::string> fixed;
    const char* shown;
  };
  // The line shows only the first three numbers: 65535.300.4711.9 appears as 65535.300.4711. A
  // missing part, one cut to 15 bytes, or 52 bytes without the signature all give 0.0.0.
  const Case cases[] = {
      {"major, minor and revision", FixedInfo(1, 0, 56, 0), "Version 1.0.56"},
      {"large numbers", FixedInfo(65535, 300, 4711, 9), "Version 65535.300.4711"},
      {"no fixed part", std::nullopt, "Version 0.0.0"},
      {"a fixed part cut short", FixedInfo(1, 2, 3, 4).substr(0, 15), "Version 0.0.0"},
      {"a fixed part without its signature", std::string(52, '\x01'), "Version 0.0.0"},
  };
  const std::string program = platform_.system.programPath;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform_.versions.files[program].fixedInfo = c.fixed;
    // Notepad gets a different version, so a version read from any file but the program's own
    // would show.
    platform_.versions.files["C:\\Windows\\notepad.exe"].fixedInfo = FixedInfo(9, 9, 9, 9);
    EXPECT_EQ(AboutVersionText(), c.shown);
  }
  platform_.versions.files.erase(program);
  // With no entry for the program the line falls back to 0.0.0, while the reader still returns
  // notepad's four numbers.
  EXPECT_EQ(AboutVersionText(), "Version 0.0.0");
  EXPECT_EQ(GetFileVersionNumbers("C:\\Windows\\notepad.exe"), (FileVersionNumbers{9, 9, 9, 9}));
}

}  // namespace
}  // namespace flinkolo
