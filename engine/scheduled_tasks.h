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
// Removes the logon task. The scheduler's result (kTaskNotFound when there is no such
// task) is for callers that must know whether the task is gone; others ignore it.
os::TaskResult DeleteStartTask();

// Path of the running program as the task scheduler and RunOnce start it.
std::string ProgramFolder();
// The program's file name without its extension.
std::string ProgramFileTitle();

}  // namespace flinkolo
