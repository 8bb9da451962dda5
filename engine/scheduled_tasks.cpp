#include "engine/scheduled_tasks.h"
#include "core/program.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "core/file_system.h"
#include "core/progress.h"
#include "core/system_info.h"
#include "core/texts.h"
#include "engine/change_log.h"
#include "os/platform.h"

namespace flinkolo {
namespace {

// The settings of the tasks the program makes itself: enabled, shown, without time limit, also
// on batteries, started late when their time was missed.
os::TaskSettings OwnTaskSettings(bool allowDemandStart) {
  os::TaskSettings settings;
  settings.enabled = true;
  settings.hidden = false;
  settings.allowHardTerminate = false;
  settings.executionTimeLimit = "PT0S";
  settings.stopIfGoingOnBatteries = false;
  settings.allowDemandStart = allowDemandStart;
  settings.disallowStartIfOnBatteries = false;
  settings.startWhenAvailable = true;
  return settings;
}

constexpr const char* kRootFolder = "\\";

os::TaskScheduler& Scheduler() { return *os::Current().tasks; }

// The line comes before the registration: a program that ends in between leaves a line for
// a task that still runs, which undoing repairs harmlessly; the other order could lose the
// record of a task that was switched off. A registration that fails (a task that needs
// stored credentials) leaves its line as well. Without its line the task stays as it is.
void SwitchOff(const std::string& folder, const std::string& name, bool counted) {
  if (!AppendChangeLogEntry(kLogSchTaskDeactivate, name, "1", "0", "", "")) return;
  if (counted) IncrementTunedCount();
  Scheduler().RegisterEnabled(folder, name, false, os::kTaskUpdate, os::kLogonNone);
}

bool StartsAtLogonOrBoot(const os::TaskEntry& task) {
  return std::any_of(task.triggerTypes.begin(), task.triggerTypes.end(),
                     [](int type) { return type == os::kTriggerBoot || type == os::kTriggerLogon; });
}

void DisableLogonTasksOf(const std::string& folder) {
  std::vector<os::TaskEntry> tasks;
  if (Scheduler().ListTasks(folder, tasks) < 0) return;
  for (const os::TaskEntry& task : tasks)
    if (StartsAtLogonOrBoot(task) && task.enabled && !IsAllowedProgram(task.firstActionPath))
      SwitchOff(folder, task.name, false);
}

// Each subfolder after its own subfolders. A subfolder that cannot be listed keeps its
// own tasks in the walk.
void DisableLogonTasksBelow(const std::string& folder) {
  std::vector<std::string> subfolders;
  if (Scheduler().ListFolders(folder, subfolders) < 0) return;
  for (const std::string& subfolder : subfolders) {
    DisableLogonTasksBelow(subfolder);
    DisableLogonTasksOf(subfolder);
  }
}

// Registers a task once for each of its triggers; a task without triggers stays as it is.
void EnableTasksOf(const std::string& folder, const std::string& name) {
  std::vector<os::TaskEntry> tasks;
  if (Scheduler().ListTasks(folder, tasks) < 0) return;
  for (const os::TaskEntry& task : tasks) {
    if (task.name != name) continue;
    for (std::size_t trigger = 0; trigger < task.triggerTypes.size(); ++trigger)
      Scheduler().RegisterEnabled(folder, task.name, true, os::kTaskUpdate, os::kLogonNone);
  }
}

}  // namespace

void DisableScheduledDefrag() {
  ReportProgress(FormatText("Unnötige Aufgabenplanungen deaktivieren"), 0, "", "", true);
  DisableTaskByName(kDefragTaskFolder, kDefragTaskName);
}

void DisableTaskByName(const std::string& folder, const std::string& name) {
  std::vector<os::TaskEntry> tasks;
  if (Scheduler().ListTasks(folder, tasks) < 0) return;
  for (const os::TaskEntry& task : tasks)
    if (task.name == name && task.enabled) SwitchOff(folder, task.name, true);
}

void DisableLogonTasks() {
  std::vector<std::string> subfolders;
  if (Scheduler().ListFolders(kRootFolder, subfolders) < 0) return;
  for (const std::string& subfolder : subfolders) {
    DisableLogonTasksBelow(subfolder);
    DisableLogonTasksOf(subfolder);
  }
  DisableLogonTasksOf(kRootFolder);
}

os::TaskResult EnableTaskEverywhere(const std::string& name, const std::optional<std::string>& startFolder) {
  if (!startFolder) EnableTasksOf(kRootFolder, name);
  std::vector<std::string> subfolders;
  const os::TaskResult listed = Scheduler().ListFolders(startFolder.value_or(kRootFolder), subfolders);
  if (listed < 0) return listed;
  for (const std::string& subfolder : subfolders) {
    const os::TaskResult below = EnableTaskEverywhere(name, subfolder);
    if (below < 0) return below;
    EnableTasksOf(subfolder, name);
  }
  return os::kTaskOk;
}

namespace {

bool CountTasksBelow(const std::string& folder, std::unordered_map<std::string, TasksOfName>& count) {
  std::vector<os::TaskEntry> tasks;
  // A folder whose tasks cannot be listed is left out, as switching them on again leaves it.
  if (Scheduler().ListTasks(folder, tasks) >= 0)
    for (const os::TaskEntry& task : tasks)
      ++(task.enabled ? count[task.name].enabled : count[task.name].disabled);
  std::vector<std::string> subfolders;
  if (Scheduler().ListFolders(folder, subfolders) < 0) return false;
  return std::all_of(subfolders.begin(), subfolders.end(),
                     [&](const std::string& subfolder) { return CountTasksBelow(subfolder, count); });
}

}  // namespace

std::optional<std::unordered_map<std::string, TasksOfName>> CountTasksByName() {
  std::unordered_map<std::string, TasksOfName> count;
  if (!CountTasksBelow(kRootFolder, count)) return std::nullopt;
  return count;
}

std::string DefragStartBoundary(const CivilDate& date, int hour, int minute, int second) {
  char time[48];
  std::snprintf(time, sizeof time, "T%02d:%02d:%02d", hour, minute, second);
  return FormatIsoDate(date) + time;
}

os::TaskDefinition DefragTaskDefinition(const std::string& startBoundary) {
  os::TaskDefinition task;
  task.settings = OwnTaskSettings(true);
  task.runLevel = os::kRunLevelHighest;
  task.principalUserId = "SYSTEM";
  task.triggers.push_back({os::kTriggerTime, startBoundary, ""});
  std::string defrag = "%windir%\\system32\\defrag.exe";
  ExpandEnvironmentText(defrag);
  task.actions.push_back({os::kActionExec, kOwnDefragTaskName, "\"" + defrag + "\"", "-c -i"});
  task.author = "Administrator";
  task.description = FormatText("Defragmentiert das System");
  return task;
}

os::TaskResult CreateDefragTask(const std::string& startBoundary) {
  // Create-or-update replaces the earlier task in one step, and only once the new one is
  // accepted: deleting it first would lose it whenever the new one cannot be registered.
  return Scheduler().RegisterTask(kRootFolder, kOwnDefragTaskName, DefragTaskDefinition(startBoundary),
                                  os::kTaskCreateOrUpdate, os::kLogonNone);
}

std::string GetTaskUserId() {
  auto& system = *os::Current().system;
  return system.ComputerName() + "\\" + system.UserName();
}

os::TaskResult CreateStartTask(const std::string& arguments) {
  auto& tasks = *os::Current().tasks;
  const std::string name = FormatText("%Productname%");
  const os::TaskResult lookup = tasks.FindTask(kRootFolder, name);
  if (lookup != os::kTaskOk && lookup != os::kTaskNotFound) return lookup;

  os::TaskDefinition task;
  task.settings = OwnTaskSettings(false);
  task.runLevel = os::kRunLevelHighest;
  task.triggers.push_back({os::kTriggerLogon, "", GetTaskUserId()});
  task.actions.push_back({os::kActionExec, name,
                          "\"" + AddBackslash(ProgramFolder()) + ProgramFileTitle() + ".exe\"", arguments});
  task.author = "Administrator";
  task.description = FormatText(
      "Startet %Productname%. %Productname% sorgt dafür, dass Benutzer am PC schneller arbeiten können.");
  // A task there already may start the program with other arguments (a logon start's none, where
  // an uninstall batch needs its "/stat"): it is replaced in one step, and only once the new one
  // is accepted. The scheduler cannot tell its arguments; replacing one with the same changes nothing.
  return tasks.RegisterTask(kRootFolder, name, task,
                            lookup == os::kTaskOk ? os::kTaskCreateOrUpdate : os::kTaskCreate,
                            os::kLogonNone);
}

void DeleteStartTask() { os::Current().tasks->DeleteTask(kRootFolder, FormatText("%Productname%")); }

}  // namespace flinkolo
