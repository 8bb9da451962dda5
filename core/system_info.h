#pragma once
// The Windows version and edition, environment references, the application-data
// folders, version strings of program files, and a wait that keeps windows responsive.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "os/system.h"

namespace flinkolo {

// 5.1 for Windows XP, 6 for Vista, 6.1 for Windows 7; 0 when it cannot be read.
float GetWindowsVersionNumber();
bool IsWindowsNT();
std::string GetWindowsName();
// The name for a version record; what GetWindowsName decides on.
std::string WindowsNameOf(const os::OsVersion& version);

// Replaces %NAME% references by the variables' values, in place.
void ExpandEnvironmentText(std::string& text);
// Whether ExpandEnvironmentText would change the text: some %NAME% between two neighbouring "%"
// names a variable that is set and whose value is not that reference itself. One lookup per "%".
bool ReferencesEnvironmentVariable(std::string_view text);

// The current user's (common false) or all users' (common true) application-data
// folder, always with a closing backslash.
std::string GetSpecialFolder(bool common);
// Where the user's own folders (documents, desktop, pictures, music, videos, downloads) are;
// a folder the system cannot tell is missing from the list.
std::vector<std::string> GetUserOwnFolders();
std::string GetProgramFilesFolder();

struct FileVersionInfo {
  std::string CompanyName;
  std::string FileDescription;
  std::string FileVersion;
  std::string InternalName;
  std::string LegalCopyright;
  std::string OriginalFileName;
  std::string ProductName;
  std::string ProductVersion;

  friend bool operator==(const FileVersionInfo&, const FileVersionInfo&) = default;
};
FileVersionInfo GetFileVersionStrings(const std::string& path);
// The CompanyName of GetFileVersionStrings, without reading the other fields.
std::string GetFileCompanyName(const std::string& path);

// The four numbers of a file's version, from the fixed part of its version resource.
struct FileVersionNumbers {
  unsigned major = 0;
  unsigned minor = 0;
  unsigned third = 0;  // the program counts its revisions here
  unsigned fourth = 0;
  friend bool operator==(const FileVersionNumbers&, const FileVersionNumbers&) = default;
};
// Empty when the file has no version resource or its fixed part is missing or too short.
std::optional<FileVersionNumbers> GetFileVersionNumbers(const std::string& path);
// "040704B0" for language 0x0407 and code page 1200.
std::string VersionBlockName(unsigned language, unsigned codePage);

// Waits the given number of seconds, letting window events run.
void WaitSeconds(int seconds);

}  // namespace flinkolo
