#pragma once
// The program's own tasks in the task scheduler (Windows 6.0 and later).
#include <string>

#include "os/tasks.h"

namespace flinkolo {

// "Computer\User", the account the program's logon task waits for.
std::string GetTaskUserId();

// The logon task that starts the program once more with the given arguments; an
// existing task of that name is kept. The scheduler's result reaches the caller.
os::TaskResult CreateStartTask(const std::string& arguments);
// Removes the logon task; every failure (no such task, no scheduler) is ignored.
void DeleteStartTask();

}  // namespace flinkolo
