#pragma once
// Everything the program takes from the operating system, as one set of ports.
// The Windows program installs the Windows implementation at start; unit tests
// install the in-memory fake.
#include "os/clock.h"
#include "os/files.h"
#include "os/processes.h"
#include "os/registry.h"
#include "os/shell.h"
#include "os/shutdown.h"
#include "os/system.h"
#include "os/tasks.h"
#include "os/user_interface.h"
#include "os/version_resources.h"

namespace flinkolo::os {

struct Platform {
  Registry* registry = nullptr;
  Files* files = nullptr;
  System* system = nullptr;
  Shell* shell = nullptr;
  VersionResources* versions = nullptr;
  TaskScheduler* tasks = nullptr;
  Shutdown* shutdown = nullptr;
  Clock* clock = nullptr;
  UserInterface* ui = nullptr;
  Processes* processes = nullptr;
};

// The installed platform. Calling it before Install is a programming error.
Platform& Current();
void Install(const Platform& platform);

}  // namespace flinkolo::os
