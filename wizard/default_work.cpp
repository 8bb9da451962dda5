/*
 * Restarts Windows for the wizard by asking the system for a reboot.
 */
#include "wizard/default_work.h"

#include "engine/restart.h"
#include "os/shutdown.h"

namespace flinkolo {

void DefaultWizardWork::RestartWindows() { flinkolo::RestartWindows(os::kExitReboot); }

}  // namespace flinkolo
