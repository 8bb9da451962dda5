#include "engine/scheduled_tasks.h"

#include "core/file_system.h"
#include "core/texts.h"
#include "os/platform.h"

namespace flinkolo {
namespace {
constexpr const char* kRootFolder = "\\";
}

std::string ProgramFolder() {
  const std::string path = os::Current().system->ProgramPath();
  const auto slash = path.rfind('\\');
  return slash == std::string::npos ? "" : path.substr(0, slash);
}

std::string ProgramFileTitle() { return BaseNameOfPath(os::Current().system->ProgramPath()); }

std::string GetTaskUserId() {
  auto& system = *os::Current().system;
  return system.ComputerName() + "\\" + system.UserName();
}

os::TaskResult CreateStartTask(const std::string& arguments) {
  auto& tasks = *os::Current().tasks;
  const std::string name = FormatText("%Productname%");
  const os::TaskResult lookup = tasks.FindTask(kRootFolder, name);
  if (lookup == os::kTaskOk) return os::kTaskOk;
  if (lookup != os::kTaskNotFound) return lookup;

  os::TaskDefinition task;
  task.settings.enabled = true;
  task.settings.hidden = false;
  task.settings.allowHardTerminate = false;
  task.settings.executionTimeLimit = "PT0S";
  task.settings.stopIfGoingOnBatteries = false;
  task.settings.allowDemandStart = false;
  task.settings.disallowStartIfOnBatteries = false;
  task.settings.startWhenAvailable = true;
  task.runLevel = os::kRunLevelHighest;
  task.triggers.push_back({os::kTriggerLogon, "", GetTaskUserId()});
  task.actions.push_back({os::kActionExec, name, "\"" + AddBackslash(ProgramFolder()) + ProgramFileTitle() + ".exe\"", arguments});
  task.author = "Administrator";
  task.description =
      FormatText("Startet %Productname%. %Productname% sorgt dafür, dass Benutzer am PC schneller arbeiten können.");
  return tasks.RegisterTask(kRootFolder, name, task, os::kTaskCreate, os::kLogonNone);
}

void DeleteStartTask() { os::Current().tasks->DeleteTask(kRootFolder, FormatText("%Productname%")); }

// Not built yet: until the walk through the scheduler's tasks is here, the autostart step's
// task phase changes nothing.
void DisableLogonTasks() {}

}  // namespace flinkolo
