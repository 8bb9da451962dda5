// Shortcut files made by the shell itself, read back for the program they start.
#include <windows.h>

#include <shlobj.h>
#include <shobjidl.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/program_state.h"
#include "engine/autostart.h"
#include "os/win/com.h"
#include "os/win/platform_win.h"
#include "os/win/text_win.h"

namespace flinkolo {
namespace {

using os::win::ComPtr;
using os::win::Narrow;

// Builds a shortcut in three steps, stopping with false at the first failing step: create an
// in-process shell link object, set its target and working folder, then save it through its
// IPersistFile interface. COM must already be initialised on this thread; the fixture's apartment_
// member is there for that.
bool MakeShortcut(const std::filesystem::path& file, const std::filesystem::path& target,
                  const std::filesystem::path& workingFolder) {
  ComPtr<IShellLinkW> link;
  if (FAILED(
          CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW, link.put_void())))
    return false;
  if (FAILED(link->SetPath(target.c_str())) || FAILED(link->SetWorkingDirectory(workingFolder.c_str())))
    return false;
  ComPtr<IPersistFile> persist;
  if (FAILED(link->QueryInterface(IID_IPersistFile, persist.put_void()))) return false;
  return SUCCEEDED(persist->Save(file.c_str(), TRUE));
}

// The buffer is zero-filled and one wider than MAX_PATH, so it is always terminated. The result of
// SHGetFolderPathW is not checked, so the path is whatever the buffer holds afterwards.
std::filesystem::path KnownFolder(int csidl) {
  wchar_t buffer[MAX_PATH + 1] = {};
  SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, buffer);
  return buffer;
}

// The default content "MZ" gives the file the two bytes that begin a Windows executable. The
// handle closes when the function returns.
void MakeFile(const std::filesystem::path& path, const std::string& content = "MZ") {
  std::filesystem::create_directories(path.parent_path());
  os::win::UniqueFileHandle file(
      CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  DWORD written = 0;
  WriteFile(file.get(), content.data(), static_cast<DWORD>(content.size()), &written, nullptr);
}

class WindowsShortcuts : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProgramState();
    // The process id in the folder name keeps test runs that overlap from sharing folders. The
    // same name is used below all three roots.
    const std::wstring id = L"flinkolo-" + std::to_wstring(GetCurrentProcessId());
    inAppData_ = KnownFolder(CSIDL_APPDATA) / id;
    // One level above the common application-data folder, outside the user's application-data
    // folder.
    outside_ = KnownFolder(CSIDL_COMMON_APPDATA).parent_path() / id;
    startup_ = std::filesystem::temp_directory_path() / id;
    std::filesystem::create_directories(startup_);
  }
  void TearDown() override {
    // The error_code overload keeps a folder that is already gone from throwing during teardown.
    std::error_code ignored;
    for (const auto& folder : {inAppData_, outside_, startup_}) std::filesystem::remove_all(folder, ignored);
  }
  os::win::WindowsPlatform platform_;
  os::win::ComApartment apartment_;
  std::filesystem::path inAppData_, outside_, startup_;
};

TEST_F(WindowsShortcuts, TheProgramThatAShortcutStarts) {
  // A program of one user, started through a launcher in the application-data folder.
  const auto launcher = inAppData_ / L"Wolke" / L"Update.exe";
  const auto programFolder = inAppData_ / L"Wolke" / L"app-2.1";
  MakeFile(launcher);
  std::filesystem::create_directories(programFolder);
  ASSERT_TRUE(MakeShortcut(startup_ / L"Wolke.lnk", launcher, programFolder));
  // A program elsewhere, in a folder whose name is not plain ASCII.
  const auto program = outside_ / L"Größe Software" / L"Blauwal.exe";
  MakeFile(program);
  ASSERT_TRUE(MakeShortcut(startup_ / L"Blauwal.lnk", program, outside_));
  // A file that only carries the name of a shortcut.
  MakeFile(startup_ / L"Kaputt.lnk", "kein Verweis");

  // The Wolke shortcut targets Update.exe inside application data, yet the expected result is its
  // working folder app-2.1, not the launcher.
  EXPECT_EQ(GetShortcutTarget(Narrow(startup_ / L"Wolke.lnk")), Narrow(programFolder));
  // A target outside application data comes back unchanged, including the non-ASCII folder name.
  EXPECT_EQ(GetShortcutTarget(Narrow(startup_ / L"Blauwal.lnk")), Narrow(program));
  // A file with the .lnk name but no shortcut content, and a file that does not exist at all, both
  // give an empty string.
  EXPECT_EQ(GetShortcutTarget(Narrow(startup_ / L"Kaputt.lnk")), "");
  EXPECT_EQ(GetShortcutTarget(Narrow(startup_ / L"Fehlt.lnk")), "");
}

}  // namespace
}  // namespace flinkolo
