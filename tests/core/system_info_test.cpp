/*
 * Checks the system-information helpers against a fake platform. Covered are the Windows edition
 * name from a version record, the version number, environment expansion in text, the special and
 * program-files folders, reading a file's version strings and the whole-second wait. Each
 * SystemInfo test resets the program state first. It then changes fields of the fake platform
 * between calls, so each expectation reads what the helpers fetch on that call. The edition names
 * are checked as a parameter table whose case names become the test names.
 */
#include <gtest/gtest.h>

#include "core/program_state.h"
#include "core/system_info.h"
#include "os/fake/fake_platform.h"

namespace flinkolo {
namespace {

using os::OsVersion;

// Fixture for the tests that change the fake platform between calls; gtest builds a fresh one for
// each test, so changes made by one test never reach the next.
class SystemInfo : public ::testing::Test {
 protected:
  void SetUp() override { ResetProgramState(); }
  os::fake::FakePlatform platform_;
};

// One row of the edition table: the case name, the version record handed to WindowsNameOf and the
// name it must give, where an empty expected text means the record gets no name at all.
struct NameCase {
  const char* name;
  OsVersion version;
  std::string expected;
};
// Test names carry the case name, not the bytes of the case.
void PrintTo(const NameCase& c, std::ostream* out) { *out << c.name; }


class WindowsNames : public ::testing::TestWithParam<NameCase> {};

// Each row runs as its own test, so a wrong name is reported under the row's case name.
TEST_P(WindowsNames, NameTheEdition) { EXPECT_EQ(WindowsNameOf(GetParam().version), GetParam().expected); }

// Within Windows 95 the trailing text picks A or OSR2, trimmed and case-blind, so " a " gives A.
// NT 4.0 is called Workstation only from Service Pack 6 on, and a server record without service
// pack is still called Server. An unmatched 9x minor version and 6.2 give an empty name. 5.3, XP
// with server product type, 7.0 and another platform get the different 'unknown' texts.
INSTANTIATE_TEST_SUITE_P(
    Table, WindowsNames,
    ::testing::Values(
        NameCase{"Win32s", {0, 3, 1, 0, "", 0, 0}, "Win32s für Windows 3.x"},
        NameCase{"Win95", {1, 4, 0, 0, "", 0, 0}, "Windows 95"},
        NameCase{"Win95A", {1, 4, 0, 0, " a ", 0, 0}, "Windows 95 A"},
        NameCase{"Win95B", {1, 4, 0, 0, "B", 0, 0}, "Windows 95 OSR2"},
        NameCase{"Win95C", {1, 4, 0, 0, "C", 0, 0}, "Windows 95 OSR2"},
        NameCase{"Win98", {1, 4, 10, 0, "", 0, 0}, "Windows 98"},
        NameCase{"Win98SE", {1, 4, 10, 0, "A", 0, 0}, "Windows 98 SE"},
        NameCase{"WinME", {1, 4, 90, 0, "", 0, 0}, "Windows ME"},
        NameCase{"Win9xOther", {1, 4, 50, 0, "", 0, 0}, ""},
        NameCase{"NT351", {2, 3, 51, 0, "", 0, 1}, "Windows NT 3.51"},
        NameCase{"NT4Sp5", {2, 4, 0, 0, "Service Pack 5", 0, 1}, "Windows NT 4.0"},
        NameCase{"NT4Sp6Workstation", {2, 4, 0, 0, "Service Pack 6", 0, 1}, "Windows NT 4.0 Workstation"},
        NameCase{"NT4NoSpServer", {2, 4, 0, 0, "", 0, 3}, "Windows NT 4.0 Server"},
        NameCase{"W2kPro", {2, 5, 0, 0, "", 0, 1}, "Windows 2000 Professional"},
        NameCase{"W2kAdvanced", {2, 5, 0, 0, "", 0x0002, 3}, "Windows 2000 Advanced Server"},
        NameCase{"W2kDatacenter", {2, 5, 0, 0, "", 0x0080, 3}, "Windows 2000 Datacenter Server"},
        NameCase{"W2kServer", {2, 5, 0, 0, "", 0, 2}, "Windows 2000 Server"},
        NameCase{"XpHome", {2, 5, 1, 2600, "Service Pack 3", 0x0200, 1}, "Windows XP Home Edition"},
        NameCase{"XpPro", {2, 5, 1, 2600, "Service Pack 3", 0x0100, 1}, "Windows XP Professional"},
        NameCase{"XpServer", {2, 5, 1, 2600, "", 0, 3}, "Unbekannte Windows Server-Version"},
        NameCase{"XpX64", {2, 5, 2, 3790, "Service Pack 2", 0, 1}, "Windows XP Professional / x64 Edition"},
        NameCase{"Server2003", {2, 5, 2, 3790, "", 0, 3}, "Windows 2003 Server"},
        NameCase{"FivePointThree", {2, 5, 3, 0, "", 0, 1}, "Neue, unbekannte Windows-Version"},
        NameCase{"Vista", {2, 6, 0, 6002, "Service Pack 2", 0, 1}, "Windows Vista"},
        NameCase{"Server2008", {2, 6, 0, 6002, "", 0, 3}, "Windows Server 2008"},
        NameCase{"Seven", {2, 6, 1, 7601, "Service Pack 1", 0, 1}, "Windows 7"},
        NameCase{"Server2008R2", {2, 6, 1, 7601, "", 0, 3}, "Windows Server 2008 R2"},
        NameCase{"Eight", {2, 6, 2, 9200, "", 0, 1}, ""},
        NameCase{"NtSeven", {2, 7, 0, 0, "", 0, 1}, "Unbekannte Version"},
        NameCase{"OtherPlatform", {3, 6, 1, 0, "", 0, 1}, "Unbekannte Version"}),
    [](const auto& info) { return std::string(info.param.name); });

// The fake starts at a Windows 7 record (6.1, NT). Each assignment to the version record changes
// what the next call reports, and a reset record gives 0, an empty name and not NT.
TEST_F(SystemInfo, VersionNumberAndPlatform) {
  EXPECT_FLOAT_EQ(GetWindowsVersionNumber(), 6.1f);
  EXPECT_EQ(GetWindowsName(), "Windows 7");
  EXPECT_TRUE(IsWindowsNT());

  platform_.system.version = OsVersion{2, 5, 1, 2600, "Service Pack 3", 0x0200, 1};
  EXPECT_FLOAT_EQ(GetWindowsVersionNumber(), 5.1f);
  EXPECT_EQ(GetWindowsName(), "Windows XP Home Edition");

  platform_.system.version = OsVersion{2, 6, 0, 6002, "", 0, 1};
  EXPECT_FLOAT_EQ(GetWindowsVersionNumber(), 6.0f);

  platform_.system.version = OsVersion{1, 4, 10, 0, "A", 0, 0};
  EXPECT_FALSE(IsWindowsNT());
  EXPECT_EQ(GetWindowsName(), "Windows 98 SE");

  platform_.system.version.reset();
  EXPECT_EQ(GetWindowsVersionNumber(), 0.0f);
  EXPECT_EQ(GetWindowsName(), "");
  EXPECT_FALSE(IsWindowsNT());
}

// When the extended record cannot be read, product type and suite flags count as absent. NT 4.0 is
// then named without edition. The XP record, which would otherwise be a home edition, is not taken
// for a workstation and ends at the unknown-server text.
TEST_F(SystemInfo, ShortRecordOnlyMeansNoProductTypeOrSuite) {
  // Windows NT 4.0 before service pack 4 knows only the short record.
  platform_.system.version = OsVersion{2, 4, 0, 1381, "Service Pack 3", 0, 1};
  platform_.system.extendedFails = true;
  EXPECT_FLOAT_EQ(GetWindowsVersionNumber(), 4.0f);
  EXPECT_EQ(GetWindowsName(), "Windows NT 4.0");
  platform_.system.version = OsVersion{2, 5, 1, 2600, "", 0x0200, 1};
  EXPECT_EQ(GetWindowsName(), "Unbekannte Windows Server-Version");
}

// The environment covers a case-blind name, an empty value, a value holding another reference, a
// value naming itself and values of 256 and 255 characters.
TEST_F(SystemInfo, ExpandEnvironmentText) {
  platform_.system.environment = {{"SystemRoot", "C:\\Windows"},
                                  {"EMPTY", ""},
                                  {"A", "%B%"},
                                  {"B", "bee"},
                                  {"LOOP", "%LOOP%"},
                                  {"LONG", std::string(256, 'l')},
                                  {"JUST", std::string(255, 'j')},
                                  {"HOMEPATH", "\\Users\\J\xc3\xbcrgen"},
                                  {"XY", "xy"}};
  // An unset or empty name stays as written, and a lone percent before a real name stays too:
  // "%NOTSET%SystemRoot%" keeps "%NOTSET" and expands the rest. A value longer than 255 characters
  // is not inserted. "%A%" stays "%B%" because the rescan starts at the second character, while
  // "x%A%" becomes "x%B%", which the rescan from the second character then expands to "xbee".
  struct {
    std::string in, out;
  } cases[] = {
      {"%SystemRoot%\\system32", "C:\\Windows\\system32"},
      {"%systemroot%\\system32", "C:\\Windows\\system32"},
      {"%NOTSET%\\x", "%NOTSET%\\x"},
      {"%EMPTY%", "%EMPTY%"},
      {"kein Prozent", "kein Prozent"},
      {"%NOTSET%SystemRoot%", "%NOTSETC:\\Windows"},
      {"50% von %SystemRoot%", "50% von C:\\Windows"},
      // After a replacement the scan starts again from the second character.
      {"x%A%", "xbee"},
      {"%A%", "%B%"},
      {"%LONG%", "%LONG%"},
      {"%JUST%", std::string(255, 'j')},
      {"%", "%"},
      {"%%", "%%"},
      // Positions count characters: the umlaut of the value moves nothing out of reach.
      {"%HOMEPATH%\\%XY%", "\\Users\\J\xc3\xbcrgen\\xy"},
  };
  // Each case expands its own copy, and the input is streamed into any failure message to tell the
  // cases apart.
  for (auto& c : cases) {
    std::string text = c.in;
    ExpandEnvironmentText(text);
    EXPECT_EQ(text, c.out) << c.in;
  }
  // A value that names itself would be inserted without end; the work is bounded.
  std::string text = "a%LOOP%";
  // The bound shows in the result: the self-reference is left as it was instead of growing.
  ExpandEnvironmentText(text);
  EXPECT_EQ(text, "a%LOOP%");
}

// The user's folder comes from the shell's folder path, and the common one from the special folder
// path. With both cleared the result is the drive root, until the Shell Folders values in the
// registry are set, which are then taken. A backslash is added only where the path lacks one.
TEST_F(SystemInfo, SpecialFoldersFallBackAndAlwaysEndInABackslash) {
  platform_.shell.folderPaths[os::kCsidlAppData] = "C:\\Users\\Anna\\AppData\\Roaming";
  // Twenty characters with an embedded NUL: only the part before it may reach the result.
  platform_.shell.specialFolderPaths[os::kCsidlCommonAppData] = std::string("C:\\ProgramData\\\0junk", 20);
  EXPECT_EQ(GetSpecialFolder(false), "C:\\Users\\Anna\\AppData\\Roaming\\");
  EXPECT_EQ(GetSpecialFolder(true), "C:\\ProgramData\\");

  platform_.shell.folderPaths.clear();
  platform_.shell.specialFolderPaths.clear();
  EXPECT_EQ(GetSpecialFolder(false), "C:\\");
  EXPECT_EQ(GetSpecialFolder(true), "C:\\");
  const char* key = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
  platform_.registry.SetValue(os::Hive::CurrentUser, key, "AppData", {os::kRegSz, "D:\\Profile\\Anwendungsdaten"});
  platform_.registry.SetValue(os::Hive::LocalMachine, key, "Common AppData", {os::kRegSz, "D:\\All Users\\"});
  EXPECT_EQ(GetSpecialFolder(false), "D:\\Profile\\Anwendungsdaten\\");
  EXPECT_EQ(GetSpecialFolder(true), "D:\\All Users\\");
}

// Without a ProgramFiles variable the text comes back unexpanded as "%programfiles%"; once the
// variable is set, its value is returned.
TEST_F(SystemInfo, ProgramFilesFolder) {
  EXPECT_EQ(GetProgramFilesFolder(), "%programfiles%");
  platform_.system.environment["ProgramFiles"] = "C:\\Programme";
  EXPECT_EQ(GetProgramFilesFolder(), "C:\\Programme");
}

// The block name joins the two numbers as four upper-case hex digits each, so 1200 becomes 04B0.
// Only the block of the first translation is read, so the value under the second block is never
// used.
TEST_F(SystemInfo, VersionStringsComeFromTheFirstTranslation) {
  EXPECT_EQ(VersionBlockName(0x0407, 1200), "040704B0");
  auto& res = platform_.versions.files["C:\\app.exe"];
  res.translation = std::string("\x07\x04\xb0\x04\x09\x04\xe4\x04", 8);
  const std::string block = "\\StringFileInfo\\040704B0\\";
  res.texts = {{block + "CompanyName", std::string("Müller Software GmbH\0", 21)},
               {block + "FileDescription", "Werkzeug"},
               {block + "FileVersion", "1.2.3.4"},
               {block + "InternalName", "app"},
               {block + "LegalCopyright", "© 2011"},
               {block + "OriginalFileName", "app.exe"},
               {block + "ProductName", std::string(300, 'p')},
               {block + "ProductVersion", "1.2"},
               {"\\StringFileInfo\\040904E4\\CompanyName", "wrong block"}};
  // A trailing NUL is cut from the company name, and the 300-character product name comes back cut
  // to 254 characters.
  FileVersionInfo info = GetFileVersionStrings("C:\\app.exe");
  EXPECT_EQ(info.CompanyName, "Müller Software GmbH");
  EXPECT_EQ(info.LegalCopyright, "© 2011");
  EXPECT_EQ(info.ProductName, std::string(254, 'p'));
  EXPECT_EQ(info.ProductVersion, "1.2");

  // The first missing key ends the reading: it and every later field stay empty.
  res.texts.erase(block + "InternalName");
  info = GetFileVersionStrings("C:\\app.exe");
  EXPECT_EQ(info.FileVersion, "1.2.3.4");
  EXPECT_EQ(info.InternalName, "");
  EXPECT_EQ(info.ProductVersion, "");

  // With the first key gone nothing is read at all. A broken translation table or a file without a
  // resource also gives an all-empty record.
  res.texts.erase(block + "CompanyName");
  EXPECT_EQ(GetFileVersionStrings("C:\\app.exe"), FileVersionInfo{});
  res.translation = std::string("\x07\x04", 2);  // broken table
  EXPECT_EQ(GetFileVersionStrings("C:\\app.exe"), FileVersionInfo{});
  EXPECT_EQ(GetFileVersionStrings("C:\\missing.exe"), FileVersionInfo{});
}

// The wait starts 0.4 s into a second and ends at 2000 ms, between one and two seconds later, so
// it counts the whole seconds of the clock rather than the time elapsed. Over those 1600 ms the
// events are pumped 160 times, and a zero wait leaves the clock where it was.
TEST_F(SystemInfo, WaitSecondsCountsWholeSecondsAndLetsEventsRun) {
  platform_.clock.nowMs = 400;  // 0.4 s into the current second
  WaitSeconds(2);
  EXPECT_EQ(platform_.clock.nowMs, 2000u);  // between n - 1 and n seconds
  EXPECT_EQ(platform_.clock.doEventsCalls, 160);
  WaitSeconds(0);
  EXPECT_EQ(platform_.clock.nowMs, 2000u);
}

}  // namespace
}  // namespace flinkolo
