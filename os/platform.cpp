/*
 * Keeps one process-wide Platform: Install copies the given ports in, and Current aborts until
 * Install has run.
 */
#include "os/platform.h"

#include <cstdlib>

namespace flinkolo::os {
namespace {
Platform gPlatform;
bool gInstalled = false;
}  // namespace

Platform& Current() {
  // Aborting here stops callers from using a platform whose ports are all still null.
  if (!gInstalled) std::abort();
  return gPlatform;
}

void Install(const Platform& platform) {
  gPlatform = platform;
  gInstalled = true;
}

}  // namespace flinkolo::os
