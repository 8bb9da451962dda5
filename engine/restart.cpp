/*
 * Marks a restart as begun, enables the shutdown privilege on NT systems, and ends the session
 * with the given flags.
 */
#include "engine/restart.h"

#include "core/program_state.h"
#include "core/system_info.h"
#include "os/platform.h"

namespace flinkolo {

void RestartWindows(std::uint32_t flags) {
  gblnRestartInitiated = true;
  auto& shutdown = *os::Current().shutdown;
  if (IsWindowsNT()) shutdown.EnablePrivilege("SeShutdownPrivilege");
  shutdown.EndSession(flags);
}

}  // namespace flinkolo
