#pragma once
// Running processes and the users logged on to the workstation.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace flinkolo::os {

struct ProcessEntry {
  std::uint32_t pid = 0;
  std::uint32_t parentPid = 0;
  std::string exeFile;
};

struct LoggedOnUser {
  std::string userName;
  std::string logonDomain;
  std::string otherDomains;
  std::string logonServer;
};

class Processes {
 public:
  virtual ~Processes() = default;
  // A process snapshot in its order; empty when none can be taken.
  virtual std::optional<std::vector<ProcessEntry>> Snapshot() = 0;
  // The image path from the process's parameters block, as stored there; "" when it cannot be read.
  virtual std::string ImagePath(std::uint32_t pid) = 0;
  virtual bool Terminate(std::uint32_t pid, std::uint32_t exitCode) = 0;
  // The process exists and its exit code is still STILL_ACTIVE.
  virtual bool IsRunning(std::uint32_t pid) = 0;
  // NetWkstaUserEnum at level 1 on the server given ("\\NAME"); empty when the call fails.
  virtual std::optional<std::vector<LoggedOnUser>> LoggedOnUsers(const std::string& server) = 0;
  // Starts a command line as a process that shows no window; its id, 0 when it cannot be started.
  virtual std::uint32_t StartWithoutWindow(const std::string& commandLine) = 0;
  // Starts a command line as a process with a normal, activated window; its id, 0 when it
  // cannot be started.
  virtual std::uint32_t StartShown(const std::string& commandLine) = 0;
};

}  // namespace flinkolo::os
