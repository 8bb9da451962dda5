/*
 * Installs every port member on construction and installs an empty list on destruction.
 */
#include "os/win/platform_win.h"

namespace flinkolo::os::win {

WindowsPlatform::WindowsPlatform() {
  Install({&registry, &files, &system, &shell, &versions, &tasks, &shutdown, &clock, &ui, &processes});
}

WindowsPlatform::~WindowsPlatform() { Install({}); }

}  // namespace flinkolo::os::win
