#include <windows.h>
#include <shlobj.h>

#include "os/win/platform_win.h"
#include "os/win/text_win.h"

namespace flinkolo::os::win {
namespace {
std::string FromBuffer(const char* buffer, std::size_t size) { return FromAnsi(buffer, strnlen(buffer, size)); }
}  // namespace

std::optional<std::string> WinShell::FolderPath(int csidl) {
  char buffer[MAX_PATH + 1] = {};
  if (FAILED(SHGetFolderPathA(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, buffer))) return std::nullopt;
  return FromBuffer(buffer, sizeof buffer);
}

std::optional<std::string> WinShell::SpecialFolderPath(int csidl) {
  char buffer[MAX_PATH + 1] = {};
  if (!SHGetSpecialFolderPathA(nullptr, buffer, csidl, FALSE)) return std::nullopt;
  return FromBuffer(buffer, sizeof buffer);
}

}  // namespace flinkolo::os::win
