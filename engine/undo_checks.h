#pragma once
// What an undo may set back. The program runs with the highest rights, while the undo store lies
// in the user's own folder where any program of the user can change it: a start value, a file
// name or a folder that the store names is used only where the program itself takes things away.
#include <cstdint>
#include <string>

namespace flinkolo {

// The run's error for entries of the undo store that point anywhere else.
inline constexpr std::int32_t kErrorForeignPlace = 8028;
// A file of the quarantined file's name lies in the startup folder with other content (Visual
// Basic's "file already exists").
inline constexpr std::int32_t kErrorFileExists = 58;
// A startup folder that lies elsewhere than in its profile, or is reached through a link.
inline constexpr std::int32_t kErrorForeignFolder = 8029;

// Whether the service is one whose start value the program sets back: a Win32 service (in a
// process of its own or a shared one), never a driver, whose start value is now 2, 3 or 4.
bool IsServiceToRestore(const std::string& name);

// A file name with no path in it: no folder or drive separator, and not "." or ".." (nor any
// other name of dots and blanks alone, which Windows shortens to the folder itself).
bool IsPlainFileName(const std::string& name);

// A path without the backslashes at its end, except the one of a drive's root.
std::string WithoutClosingBackslash(std::string path);

// Whether the folder lies below the root (both absolute; letter case aside): every name between
// them a plain folder name, and none of the folders below the root a junction or link. A folder
// that is missing does not lie below.
bool IsFolderBelow(const std::string& folder, const std::string& root);
// The folder whose subfolders a startup folder must lie in: the user's profile for "Startup", the
// all-users profile for "CommonStartup" (the all-users application data from Windows 6.0 on, its
// parent folder before). Empty when the shell cannot name it.
std::string StartupRootOf(const std::string& quarantine);

// The undo store lies in the user's application-data folder, where any program of the user can
// put a junction or link in its way; the program writes and reads it with the highest rights.
// Whether a folder of the store (the product's data folder or one below it, made already) lies
// below the application-data folder without a link on the way.
bool IsUndoStoreFolderSafe(const std::string& folder);
// Whether a file of the store lies in such a folder and, when it is there, is no link itself.
bool IsUndoStoreFileSafe(const std::string& path);

// Whether the file holds the same bytes as the quarantined copy; copies too big to compare never do.
bool HoldsSameBytes(const std::string& copy, const std::string& file);

// Copying a quarantined file back never replaces a file in the startup folder: one with the same
// bytes means the file is back already, any other is the user's and stays as it is.
enum class CopyBackOutcome { Copied, SameFileThere, OtherFileThere, Failed };
struct CopyBackResult {
  CopyBackOutcome outcome;
  std::uint32_t error = 0;  // the system's error number, for Failed
};
CopyBackResult CopyBackIfAbsent(const std::string& source, const std::string& target);

}  // namespace flinkolo
