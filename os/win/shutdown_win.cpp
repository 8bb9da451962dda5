/*
 * Turns on a named privilege in the process's own token, and ends the Windows session with flags
 * the caller gives.
 */
#include <windows.h>

#include "os/win/platform_win.h"
#include "os/win/text_win.h"

namespace flinkolo::os::win {

bool WinShutdown::EnablePrivilege(const std::string& name) {
  UniqueKernelHandle token;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, token.put())) return false;
  TOKEN_PRIVILEGES privileges{};
  if (!LookupPrivilegeValueA(nullptr, ToAnsi(name).c_str(), &privileges.Privileges[0].Luid)) return false;
  privileges.PrivilegeCount = 1;
  privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
  TOKEN_PRIVILEGES previous{};
  DWORD previousSize = sizeof previous;
  // AdjustTokenPrivileges can succeed without assigning the privilege, so the last error must also
  // still be ERROR_SUCCESS.
  return AdjustTokenPrivileges(token.get(), FALSE, &privileges, sizeof previous, &previous, &previousSize) &&
         GetLastError() == ERROR_SUCCESS;
}

// The reason code passed is 0.
bool WinShutdown::EndSession(std::uint32_t flags) { return ExitWindowsEx(flags, 0); }

}  // namespace flinkolo::os::win
