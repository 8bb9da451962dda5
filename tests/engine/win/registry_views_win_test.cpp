// The 32-bit programs' registry view, written as a 32-bit program writes it, and reached by this
// 64-bit program through the path of that view within its own.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/program_state.h"
#include "core/settings.h"
#include "engine/change_log.h"
#include "engine/installed_programs.h"
#include "engine/registry_views.h"
#include "os/win/platform_win.h"
#include "os/win/text_win.h"
#include "os/win/unique_handle.h"
#include "restore/restore_run.h"

namespace flinkolo {
namespace {

using os::win::UniqueHkey;
using os::win::Widen;

constexpr const char* kRun = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";

// A key of HKLM opened (and made) in the 32-bit programs' view, as they open it.
UniqueHkey OpenAs32BitProgram(const std::string& key) {
  UniqueHkey handle;
  RegCreateKeyExW(HKEY_LOCAL_MACHINE, Widen(key).c_str(), 0, nullptr, 0,
                  KEY_QUERY_VALUE | KEY_SET_VALUE | KEY_WOW64_32KEY, nullptr, handle.put(), nullptr);
  return handle;
}

class WindowsRegistryViews : public ::testing::Test {
 protected:
  void SetUp() override { ResetProgramState(); }
  void TearDown() override {
    RegDeleteKeyExW(HKEY_LOCAL_MACHINE, Widen(std::string(kUninstallKey) + entry_).c_str(), KEY_WOW64_32KEY,
                    0);
    if (UniqueHkey run = OpenAs32BitProgram(kRun)) RegDeleteValueW(run.get(), Widen(name_).c_str());
  }
  os::win::WindowsPlatform platform_;
  const std::string name_ = "FlinkoloProbe" + std::to_string(GetCurrentProcessId());
  const std::string entry_ = "Flinkolo.Probe32." + std::to_string(GetCurrentProcessId());
};

TEST_F(WindowsRegistryViews, AValueOfThe32BitViewIsReadRemovedAndWrittenBackByItsPath) {
  UniqueHkey run = OpenAs32BitProgram(kRun);
  ASSERT_TRUE(run);
  const std::wstring data = L"\"C:\\Program Files (x86)\\Probe\\probe.exe\" -tray";
  ASSERT_EQ(
      RegSetValueExW(run.get(), Widen(name_).c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(data.c_str()),
                     static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t))),
      ERROR_SUCCESS);

  auto& registry = *os::Current().registry;
  const std::string run32 = ThirtyTwoBitViewKey(kRun);
  const auto read = registry.QueryValue(os::Hive::LocalMachine, run32, name_);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->type, os::kRegSz);
  EXPECT_EQ(ReadRegString(Hive::LocalMachine, run32, name_, ""),
            "\"C:\\Program Files (x86)\\Probe\\probe.exe\" -tray");
  EXPECT_FALSE(registry.QueryValue(os::Hive::LocalMachine, kRun, name_));  // not in the program's own view
  EXPECT_TRUE(registry.CanChangeValues(os::Hive::LocalMachine, run32));

  ASSERT_TRUE(registry.DeleteValue(os::Hive::LocalMachine, run32, name_));
  EXPECT_EQ(RegQueryValueExW(run.get(), Widen(name_).c_str(), nullptr, nullptr, nullptr, nullptr),
            ERROR_FILE_NOT_FOUND);

  ASSERT_TRUE(registry.SetValue(os::Hive::LocalMachine, run32, name_,
                                {os::kRegExpandSz, "%ProgramFiles(x86)%\\Probe\\probe.exe -tray"}));
  DWORD type = 0;
  wchar_t back[MAX_PATH] = {};
  DWORD size = sizeof(back);
  ASSERT_EQ(
      RegQueryValueExW(run.get(), Widen(name_).c_str(), nullptr, &type, reinterpret_cast<BYTE*>(back), &size),
      ERROR_SUCCESS);
  EXPECT_EQ(type, static_cast<DWORD>(REG_EXPAND_SZ));
  EXPECT_EQ(std::wstring(back), L"%ProgramFiles(x86)%\\Probe\\probe.exe -tray");
}

TEST_F(WindowsRegistryViews, AnUninstallEntryOfThe32BitViewIsListed) {
  UniqueHkey entry = OpenAs32BitProgram(std::string(kUninstallKey) + entry_);
  ASSERT_TRUE(entry);
  const std::wstring name = L"Probe 32 Bit";
  ASSERT_EQ(
      RegSetValueExW(entry.get(), L"DisplayName", 0, REG_SZ, reinterpret_cast<const BYTE*>(name.c_str()),
                     static_cast<DWORD>((name.size() + 1) * sizeof(wchar_t))),
      ERROR_SUCCESS);
  LoadInstalledPrograms();
  const auto program = InstalledPrograms().Item(entry_);
  ASSERT_TRUE(program);
  EXPECT_EQ(program->DisplayName, "Probe 32 Bit");
  EXPECT_TRUE(program->IsInstalled());
}

// Whether HKLM has the key, opened by its UTF-16 path in this program's view.
bool KeyExistsWide(const std::wstring& key) {
  UniqueHkey handle;
  return RegOpenKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_READ, handle.put()) == ERROR_SUCCESS;
}

// Removes the keys below the extensions key whose names begin with the prefix, with all below them.
void DeleteAddOnKeys(const std::wstring& extensions, const std::wstring& prefix) {
  UniqueHkey handle;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, extensions.c_str(), 0, KEY_READ, handle.put()) != ERROR_SUCCESS)
    return;
  std::vector<std::wstring> names;
  wchar_t name[256];
  for (DWORD index = 0;; ++index) {
    DWORD length = 256;
    if (RegEnumKeyExW(handle.get(), index, name, &length, nullptr, nullptr, nullptr, nullptr) !=
        ERROR_SUCCESS)
      break;
    if (std::wstring(name, length).rfind(prefix, 0) == 0) names.emplace_back(name, length);
  }
  for (const std::wstring& found : names)
    RegDeleteTreeW(HKEY_LOCAL_MACHINE, (extensions + L"\\" + found).c_str());
}

// The log is the user's to change. An add-on's name with a character that the ANSI code page
// has no place for, but a look-alike backslash (U+FF3C), must not reach a key below the add-on:
// what the safe form accepts lies directly below the extensions key as Windows opens it.
TEST_F(WindowsRegistryViews, AnAddOnNameWithALookAlikeBackslashReachesNoKeyBelowTheAddOn) {
  for (const std::string& extensions : MachineKeysOfBothViews(kExtensionsKeyPath)) {
    SCOPED_TRACE(extensions);
    const std::string lookAlike = "\xEF\xBC\xBC";  // U+FF3C, in UTF-8
    const std::string addOn = entry_ + lookAlike + "Sub";
    const auto place = WriteBackPlaceOf({kLogRegDelete, "HKLM\\" + extensions + addOn, "Exec", "C:\\x.exe",
                                         kSubKindDeactIEaddon, "Add-On", "2011-03-15"});
    if (place) os::Current().registry->SetValue(place->hive, place->key, "Exec", {os::kRegSz, "C:\\x.exe"});
    const std::wstring wideExtensions = Widen(extensions.substr(0, extensions.size() - 1));
    const bool below = KeyExistsWide(wideExtensions + L"\\" + Widen(entry_) + L"\\Sub");
    DeleteAddOnKeys(wideExtensions, Widen(entry_));
    EXPECT_FALSE(below);
  }
}

}  // namespace
}  // namespace flinkolo
