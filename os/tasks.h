#pragma once
// The task scheduler (version 2.0). Each call creates and connects the service anew.
#include <cstdint>
#include <string>
#include <vector>

namespace flinkolo::os {

inline constexpr int kTriggerTime = 1;
inline constexpr int kTriggerBoot = 8;
inline constexpr int kTriggerLogon = 9;
inline constexpr int kActionExec = 0;
inline constexpr int kActionComHandler = 5;
inline constexpr int kRunLevelHighest = 1;
inline constexpr int kTaskCreate = 2;
inline constexpr int kTaskUpdate = 4;
inline constexpr int kTaskCreateOrUpdate = 6;
inline constexpr int kLogonNone = 0;

struct TaskTrigger {
  int type = 0;
  std::string startBoundary;
  std::string userId;
  friend bool operator==(const TaskTrigger&, const TaskTrigger&) = default;
};

struct TaskAction {
  int type = kActionExec;
  std::string id;
  std::string path;
  std::string arguments;
  friend bool operator==(const TaskAction&, const TaskAction&) = default;
};

struct TaskSettings {
  bool enabled = true;
  bool hidden = false;
  bool allowHardTerminate = true;
  std::string executionTimeLimit;
  bool stopIfGoingOnBatteries = true;
  bool allowDemandStart = true;
  bool disallowStartIfOnBatteries = true;
  bool startWhenAvailable = false;
  friend bool operator==(const TaskSettings&, const TaskSettings&) = default;
};

struct TaskDefinition {
  TaskSettings settings;
  int runLevel = 0;
  std::string principalUserId;  // empty: not set
  std::vector<TaskTrigger> triggers;
  std::vector<TaskAction> actions;
  std::string author;
  std::string description;
  friend bool operator==(const TaskDefinition&, const TaskDefinition&) = default;
};

// A task as its folder lists it, with what the program reads of its definition.
struct TaskEntry {
  std::string name;
  bool enabled = false;           // the definition's settings
  std::vector<int> triggerTypes;  // one per trigger, in the definition's order
  // The path of the definition's first action; "" when it has no action or the action has
  // no path (a COM handler).
  std::string firstActionPath;
  friend bool operator==(const TaskEntry&, const TaskEntry&) = default;
};

// Results are HRESULT values: 0 for success, negative for a failure.
using TaskResult = std::int32_t;
inline constexpr TaskResult kTaskOk = 0;
inline constexpr TaskResult kTaskNotFound = static_cast<TaskResult>(0x80070002u);
inline constexpr TaskResult kTaskPathNotFound = static_cast<TaskResult>(0x80070003u);  // no such folder
inline constexpr TaskResult kTaskExists = static_cast<TaskResult>(0x800700B7u);

class TaskScheduler {
 public:
  virtual ~TaskScheduler() = default;
  // kTaskOk when the folder holds a task of that name, kTaskNotFound when it does not.
  virtual TaskResult FindTask(const std::string& folder, const std::string& name) = 0;
  virtual TaskResult DeleteTask(const std::string& folder, const std::string& name) = 0;
  virtual TaskResult RegisterTask(const std::string& folder, const std::string& name, const TaskDefinition& definition,
                                  int flags, int logonType) = 0;
  // The full paths of a folder's subfolders (\Microsoft\Windows), in the scheduler's
  // order. The list is filled only on success.
  virtual TaskResult ListFolders(const std::string& folder, std::vector<std::string>& subfolders) = 0;
  // The tasks that a folder lists; hidden tasks are not among them, and neither is a task
  // whose name, settings or triggers cannot be read. The list is filled only on success.
  virtual TaskResult ListTasks(const std::string& folder, std::vector<TaskEntry>& tasks) = 0;
  // Takes the registered task's own definition, sets Enabled in its settings and registers
  // that definition again under the same name, with these flags and logon type and without
  // user or password; nothing else of the task changes.
  virtual TaskResult RegisterEnabled(const std::string& folder, const std::string& name, bool enabled,
                                     int flags, int logonType) = 0;
  // Whether the scheduler's service runs now. Asking never starts it (connecting does, which
  // can take seconds); true when the answer cannot be had.
  virtual bool IsServiceRunning() = 0;
};

}  // namespace flinkolo::os
