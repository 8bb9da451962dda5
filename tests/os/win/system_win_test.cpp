// System information from a real (Wine) Windows.
#include <shlobj.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "core/file_system.h"
#include "core/list_sort.h"
#include "core/program_state.h"
#include "core/system_info.h"
#include "os/win/platform_win.h"

namespace flinkolo {
namespace {

// Each test starts from reset program state, with gblnIsNT set to true, and holds a
// WindowsPlatform for as long as it runs.
class WindowsSystem : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProgramState();
    // This comes after the reset so that the reset cannot clear it again.
    gblnIsNT = true;
  }
  // The fixture programs lie beside the test program.
  static std::string Beside(const std::string& name) {
    const std::string self = os::Current().system->ProgramPath();
    // This keeps everything up to and including the last backslash. For
    // "C:\t\flinkolo_win_tests.exe" and "versioned.exe" it gives "C:\t\versioned.exe". Without a
    // backslash, rfind gives npos, npos + 1 wraps to 0, and the name stands alone.
    return self.substr(0, self.rfind('\\') + 1) + name;
  }
  os::win::WindowsPlatform platform_;
};

TEST_F(WindowsSystem, VersionStringsOfAProgramWithUmlauts) {
  const FileVersionInfo info = GetFileVersionStrings(Beside("versioned.exe"));
  EXPECT_EQ(info.CompanyName, "Müller Software GmbH");
  EXPECT_EQ(info.FileDescription, "Hintergrunddienst für Updates");
  EXPECT_EQ(info.FileVersion, "1.2.3.4");
  EXPECT_EQ(info.InternalName, "versioned");
  EXPECT_EQ(info.LegalCopyright, "© 2011 Müller");
  EXPECT_EQ(info.OriginalFileName, "versioned.exe");
  EXPECT_EQ(info.ProductName, "Müller Updater");
  EXPECT_EQ(info.ProductVersion, "1.2");
}

TEST_F(WindowsSystem, MissingOrBrokenVersionResourcesGiveEmptyFields) {
  EXPECT_EQ(GetFileVersionStrings(Beside("nocompany.exe")), FileVersionInfo{});
  EXPECT_EQ(GetFileVersionStrings(Beside("noversion.exe")), FileVersionInfo{});
  EXPECT_EQ(GetFileVersionStrings(Beside("does-not-exist.exe")), FileVersionInfo{});
  // A file that only claims to be a program.
  const std::string broken = Beside("broken.exe");
  {
    std::ofstream out(broken, std::ios::binary);
    // The file starts with the "MZ" marker that executables begin with and then holds only 0xFF
    // bytes. Reading its version must end in empty fields, not in a crash.
    out << "MZ" << std::string(4000, '\xff');
  }
  EXPECT_EQ(GetFileVersionStrings(broken), FileVersionInfo{});
}

TEST_F(WindowsSystem, SpecialFoldersAreTheShellsWithABackslash) {
  char appData[MAX_PATH] = {}, common[MAX_PATH] = {};
  ASSERT_EQ(SHGetFolderPathA(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, appData), S_OK);
  ASSERT_EQ(SHGetFolderPathA(nullptr, CSIDL_COMMON_APPDATA, nullptr, SHGFP_TYPE_CURRENT, common), S_OK);
  // false asks for the per-user application data folder and true for the all-users one. Each comes
  // back as the shell reports it, with one backslash added.
  EXPECT_EQ(GetSpecialFolder(false), std::string(appData) + "\\");
  EXPECT_EQ(GetSpecialFolder(true), std::string(common) + "\\");
  EXPECT_TRUE(FolderExists(GetSpecialFolder(false)));
  // Unlike the special folders, this path has no closing backslash.
  EXPECT_EQ(GetProgramFilesFolder(), "C:\\Program Files");
}

TEST_F(WindowsSystem, EnvironmentReferences) {
  std::string text = "%SystemRoot%\\system32";
  ExpandEnvironmentText(text);
  EXPECT_EQ(text, "C:\\windows\\system32");
  // Passing nullptr removes the variable, so the reference has nothing to expand to and must stay
  // as written.
  SetEnvironmentVariableA("FLINKOLO_UNSET", nullptr);
  text = "%FLINKOLO_UNSET%\\x";
  ExpandEnvironmentText(text);
  EXPECT_EQ(text, "%FLINKOLO_UNSET%\\x");
  // A value too long for the lookup buffer is not inserted.
  SetEnvironmentVariableA("FLINKOLO_LONG", std::string(300, 'v').c_str());
  text = "%FLINKOLO_LONG%";
  ExpandEnvironmentText(text);
  EXPECT_EQ(text, "%FLINKOLO_LONG%");
  SetEnvironmentVariableA("FLINKOLO_UMLAUT",
                          "C:\\Gr\xfc\xdf"
                          "e");
  // The name is written in lower case although it was set in upper case: Windows environment names
  // ignore case.
  text = "%flinkolo_umlaut%";
  ExpandEnvironmentText(text);
  EXPECT_EQ(text, "C:\\Grüße");
}

TEST_F(WindowsSystem, ProgramPathAndIdentity) {
  EXPECT_TRUE(platform_.system.ProgramPath().ends_with("\\flinkolo_win_tests.exe"));
  EXPECT_FALSE(platform_.system.ComputerName().empty());
  EXPECT_FALSE(platform_.system.UserName().empty());
}

// The Windows version the prefix reports; the test runner names it in FLINKOLO_EXPECT_WINDOWS.
TEST_F(WindowsSystem, ListsSortInTheUsersLanguageWithoutRegardToCase) {
  const std::vector<std::string> texts = {"Windows-Zeitgeber", "Überwachung verteilter Verknüpfungen", "ulme",
                                          "Apfel", "Ulme"};
  const auto text = [&](std::size_t row) { return texts[row]; };
  // The expected rows are Apfel, Überwachung…, ulme, Ulme, Windows-Zeitgeber. Ü sorts among the U
  // words rather than after W, where a plain byte order of its UTF-8 form would put it.
  EXPECT_EQ(SortedRows({0, 1, 2, 3, 4}, text, false), (std::vector<std::size_t>{3, 1, 2, 4, 0}));
  // Texts that differ only in case get equal sort keys.
  EXPECT_EQ(os::Current().system->SortKey("Ulme"), os::Current().system->SortKey("ulme"));
}

TEST(WindowsVersion, MatchesThePrefix) {
  os::win::WindowsPlatform platform;
  const char* expected = std::getenv("FLINKOLO_EXPECT_WINDOWS");
  // Without the variable the test stops here instead of guessing a version.
  ASSERT_NE(expected, nullptr) << "run through the test runner";
  const std::string version = expected;
  EXPECT_TRUE(IsWindowsNT());
  // Each name from the runner maps to a version number, compared as a float, and a display name.
  // An unknown name fails, so a new runner setting cannot pass unnoticed.
  if (version == "win7") {
    EXPECT_FLOAT_EQ(GetWindowsVersionNumber(), 6.1f);
    EXPECT_EQ(GetWindowsName(), "Windows 7");
  } else if (version == "vista") {
    EXPECT_FLOAT_EQ(GetWindowsVersionNumber(), 6.0f);
    EXPECT_EQ(GetWindowsName(), "Windows Vista");
  } else if (version == "winxp") {
    EXPECT_FLOAT_EQ(GetWindowsVersionNumber(), 5.1f);
    EXPECT_EQ(GetWindowsName(), "Windows XP Professional");
  } else {
    FAIL() << "unknown version " << version;
  }
}

}  // namespace
}  // namespace flinkolo
