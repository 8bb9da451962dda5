// Texts as the program stores them, seen the way other programs read them.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "core/settings.h"
#include "os/win/platform_win.h"
#include "os/win/text_win.h"
#include "os/win/unique_handle.h"

namespace flinkolo {
namespace {

TEST(WindowsRegistry, TextsAreStoredWithTheirClosingNulAlsoWhenEmpty) {
  os::win::WindowsPlatform platform;
  // The process id in the key name keeps two test processes from writing the same key, and the
  // whole tree is deleted once the loop is done.
  const std::string key = "Software\\FlinkoloTests\\Nul" + std::to_string(GetCurrentProcessId());
  struct Case {
    const char* name;
    os::RegValue value;
    const wchar_t* expected;
    // expectedBytes is the byte count RegQueryValueExW reports, in UTF-16 units with one closing
    // nul: the empty text gives 1 unit = 2 bytes, "abc" given with its own nul still gives 4 units
    // = 8 bytes, so the nul is not doubled, and the 20-character path gives 21 units = 42 bytes.
    DWORD expectedBytes;
  };
  const Case cases[] = {
      {"GreenList", {os::kRegSz, ""}, L"", 2},
      {"lastoptimize", {os::kRegSz, "13.12.2026"}, L"13.12.2026", 22},
      {"Given", {os::kRegSz, std::string("abc\0", 4)}, L"abc", 8},
      {"Expand", {os::kRegExpandSz, "%ProgramFiles%\\x.exe"}, L"%ProgramFiles%\\x.exe", 42},
  };
  // Each value is written through the program's registry port and read back through the wide API,
  // the way another program would read it, and its type, byte size and text are checked.
  for (const Case& c : cases) {
    // As the settings and the restore write them.
    ASSERT_TRUE(os::Current().registry->SetValue(Hive::CurrentUser, key, c.name, c.value)) << c.name;
    os::win::UniqueHkey handle;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, os::win::Widen(key).c_str(), 0, KEY_QUERY_VALUE, handle.put()),
              ERROR_SUCCESS);
    wchar_t data[64] = {L'?', L'?', L'?'};
    DWORD size = sizeof data;
    DWORD type = 0;
    ASSERT_EQ(RegQueryValueExW(handle.get(), os::win::Widen(c.name).c_str(), nullptr, &type,
                               reinterpret_cast<BYTE*>(data), &size),
              ERROR_SUCCESS)
        << c.name;
    EXPECT_EQ(type, c.value.type) << c.name;
    EXPECT_EQ(size, c.expectedBytes) << c.name;
    EXPECT_EQ(std::wstring(data), c.expected) << c.name;
  }
  RegDeleteTreeA(HKEY_CURRENT_USER, key.c_str());
}

}  // namespace
}  // namespace flinkolo
