#pragma once
// Everything the program does with the task scheduler (Windows 6.0 and later): switching
// tasks off with a change-log line each and on again, and the program's own two tasks.
#include <optional>
#include <string>
#include <unordered_map>

#include "core/dates.h"
#include "os/tasks.h"

namespace flinkolo {

inline constexpr const char* kDefragTaskFolder = "\\Microsoft\\Windows\\Defrag";
inline constexpr const char* kDefragTaskName = "ScheduledDefrag";
inline constexpr const char* kOwnDefragTaskName = "Defrag.Exe";

// The scheduled-tasks step: switches the disk defragmentation of Windows off.
void DisableScheduledDefrag();
// Switches off the enabled tasks of that name (compared with regard to case) that the folder
// lists, each with a change-log line, and counts each. Every failure is ignored.
void DisableTaskByName(const std::string& folder, const std::string& name);
// Switches off every listed task that starts at logon or at system start, unless the
// default allowed list accepts its program; one change-log line per task, nothing counted.
// Ends quietly when the scheduler or its root folder cannot be listed.
void DisableLogonTasks();
// Switches every listed task of that name on again, in the whole tree (no start folder) or
// in the subfolders below the start folder. A failure to reach the scheduler or to list a
// folder's subfolders ends the walk and is returned; failures inside one folder are ignored.
[[nodiscard]] os::TaskResult EnableTaskEverywhere(
    const std::string& name, const std::optional<std::string>& startFolder = std::nullopt);
// How many tasks of each name the whole tree holds, switched on and off, from one walk of it; nothing
// when the scheduler or a folder's subfolders cannot be listed.
struct TasksOfName {
  int enabled = 0;
  int disabled = 0;
};
std::optional<std::unordered_map<std::string, TasksOfName>> CountTasksByName();

// "YYYY-MM-DDThh:nn:ss" (24-hour clock) of the date and time the user picked.
std::string DefragStartBoundary(const CivilDate& date, int hour, int minute, int second);
// The one-time defragmentation task that starts at the start boundary.
os::TaskDefinition DefragTaskDefinition(const std::string& startBoundary);
// Registers the task "Defrag.Exe" that starts at the start boundary, in place of the one of an
// earlier choice; when the registration fails, that earlier task stays as it was. The
// scheduler's result reaches the caller.
[[nodiscard]] os::TaskResult CreateDefragTask(const std::string& startBoundary);

// "Computer\User", the account the program's logon task waits for.
std::string GetTaskUserId();

// The logon task that starts the program once more with the given arguments; an
// existing task of that name is kept. The scheduler's result reaches the caller.
os::TaskResult CreateStartTask(const std::string& arguments);
// Removes the logon task; every failure (no such task, no scheduler) is ignored.
void DeleteStartTask();

}  // namespace flinkolo
