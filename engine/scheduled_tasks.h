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

// Switches off the scheduled tasks that start with a logon or with Windows, each with its
// "SchTaskDeactivate" line.
void DisableLogonTasks();

// Path of the running program as the task scheduler and RunOnce start it.
std::string ProgramFolder();
// The program's file name without its extension.
std::string ProgramFileTitle();

}  // namespace flinkolo
