#pragma once
// Counting and ending processes, and whether another local user is logged on.
#include <cstdint>
#include <string>

namespace flinkolo {

inline constexpr const char* kProtectedProcesses =
    "%systemroot%\\System32\\smss.exe|%systemroot%\\System32\\csrss.exe|%systemroot%\\System32\\wininit.exe|"
    "%systemroot%\\System32\\services.exe|%systemroot%\\System32\\lsass.exe|%systemroot%\\System32\\Lsm.exe|"
    "%systemroot%\\System32\\winlogon.exe|%systemroot%\\System32\\svchost.exe|%systemroot%\\explorer.exe";

// The list with %systemroot% expanded in every entry.
std::string ExpandProtectedProcessList(const std::string& list);

std::int32_t CountProcesses();
void EndRunningProcesses();
void TerminateProcessById(std::uint32_t pid);
bool IsProcessRunning(std::uint32_t pid);
bool IsProcessOrChildRunning(std::uint32_t pid);
// When true, userName holds the other user's name.
bool OtherUserLoggedOn(std::string& userName);

// "\??\" dropped, then "\SystemRoot" replaced by the SystemRoot variable (both exact).
std::string NormalizeImagePath(const std::string& path);
// Whether the end-processes step leaves a process with this image path alone.
bool IsSparedProcess(const std::string& imagePath, const std::string& expandedProtectedList,
                     const std::string& ownFileTitle);

}  // namespace flinkolo
