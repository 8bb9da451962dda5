/*
 * Lists, ends and watches processes through the platform's process interface, and looks for
 * another user logged on to this computer. EndRunningProcesses takes one snapshot and normalizes
 * each image path. It leaves alone the processes named in the expanded protected list, the
 * program's own executable and unbranded system files, and ends the rest one by one. It sets the
 * restart flag before any process is ended. IsProcessOrChildRunning also counts a live direct
 * child as the process still running.
 */
#include "engine/processes.h"

#include "core/file_system.h"
#include "core/program_state.h"
#include "core/progress.h"
#include "core/system_info.h"
#include "core/text_units.h"
#include "core/texts.h"
#include "core/program.h"
#include "os/platform.h"

namespace flinkolo {
namespace {
os::Processes& Procs() { return *os::Current().processes; }
}  // namespace

std::string ExpandProtectedProcessList(const std::string& list) {
  // Expanded as one text, the expansion would stop looking for references at the list's original
  // length, and a long Windows folder would push the last entries past it.
  std::string expanded;
  // Each entry between bars is expanded on its own and the bar is put back, so "a|b" gives
  // expanded(a) + "|" + expanded(b); a list without a bar is a single entry.
  std::size_t from = 0;
  for (;;) {
    const auto bar = list.find('|', from);
    std::string entry = list.substr(from, bar == std::string::npos ? std::string::npos : bar - from);
    ExpandEnvironmentText(entry);
    expanded += entry;
    if (bar == std::string::npos) return expanded;
    expanded += '|';
    from = bar + 1;
  }
}

std::int32_t CountProcesses() {
  const auto snapshot = Procs().Snapshot();
  // A failing snapshot counts as zero processes.
  return snapshot ? static_cast<std::int32_t>(snapshot->size()) : 0;
}

std::string NormalizeImagePath(const std::string& path) {
  std::string result = path;
  if (result.starts_with("\\??\\")) result.erase(0, 4);
  // "\SystemRoot" is 11 characters, so "\SystemRoot\System32\x.exe" becomes the variable's value
  // followed by "\System32\x.exe"; an unset variable leaves only "\System32\x.exe".
  if (result.starts_with("\\SystemRoot"))
    result.replace(0, 11, os::Current().system->EnvironmentVariable("SystemRoot").value_or(""));
  return result;
}

bool IsSparedProcess(const std::string& imagePath, const std::string& expandedProtectedList,
                     const std::string& ownFileTitle) {
  // A process whose image path could not be read is left alone.
  if (imagePath.empty()) return true;
  // A substring test against the whole list, without regard to case, so the full path of any
  // listed file matches.
  if (FindIgnoringCase(expandedProtectedList, imagePath) != std::string::npos) return true;
  // The program's own image is matched by "\<title>.exe" at the end of the path, compared in lower
  // case.
  return ToLowerText(imagePath).ends_with("\\" + ToLowerText(ownFileTitle) + ".exe");
}

void EndRunningProcesses() {
  ReportProgress(FormatText("Laufende Prozesse beenden..."), 0, "", "", false);
  // The flag is set before the privilege and the snapshot, so a restart is asked for even when
  // nothing ends.
  gblnRestartRequired = true;
  // The result is not checked: without the privilege, ending some processes may fail, and those
  // failures are not reported either.
  os::Current().shutdown->EnablePrivilege("SeDebugPrivilege");
  const std::string protectedList = ExpandProtectedProcessList(kProtectedProcesses);
  const std::string self = ProgramFileTitle();
  const auto snapshot = Procs().Snapshot();
  if (!snapshot) return;
  for (const os::ProcessEntry& entry : *snapshot) {
    const std::string path = NormalizeImagePath(Procs().ImagePath(entry.pid));
    if (IsSparedProcess(path, protectedList, self) || os::Current().system->IsUnbrandedSystemFile(path))
      continue;
    ReportProgress("", 1, "Beenden:", FileNameOfPath(path), false);
    TerminateProcessById(entry.pid);
  }
}

void TerminateProcessById(std::uint32_t pid) { Procs().Terminate(pid, 1); }

bool IsProcessRunning(std::uint32_t pid) { return Procs().IsRunning(pid); }

// Pid 0 never counts as running and is never looked up.
bool IsProcessOrChildRunning(std::uint32_t pid) {
  if (pid == 0) return false;
  if (IsProcessRunning(pid)) return true;
  const auto snapshot = Procs().Snapshot();
  if (!snapshot) return false;
  // Only direct children count: a grandchild whose own parent has already ended is not found.
  for (const os::ProcessEntry& entry : *snapshot)
    if (entry.parentPid == pid) return true;
  return false;
}

bool OtherUserLoggedOn(std::string& userName) {
  auto& system = *os::Current().system;
  const std::string me = system.EnvironmentVariable("USERNAME").value_or("");
  const std::string computer = system.EnvironmentVariable("COMPUTERNAME").value_or("");
  // The computer is named in UNC form, "\\" followed by the name; a failed query reads as no other
  // user.
  const auto users = Procs().LoggedOnUsers("\\\\" + computer);
  if (!users) return false;
  for (const os::LoggedOnUser& user : *users) {
    // Only logons of the local computer's domain count, and the first other name wins; on false,
    // userName keeps what it held.
    if (user.logonDomain == computer && user.userName != me) {
      userName = user.userName;
      return true;
    }
  }
  return false;
}

}  // namespace flinkolo
