#include "engine/temp_folders.h"

#include <algorithm>

#include "core/file_system.h"
#include "core/progress.h"
#include "core/settings.h"
#include "core/system_info.h"
#include "core/text_units.h"
#include "core/texts.h"

namespace flinkolo {
namespace {

constexpr const char* kProfileListKey = "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\ProfileList";

// The folder as Windows resolves it, in pieces: the root ("c:" or "\\server\share") and then
// each folder name in lower case, "." and ".." resolved, and every name without its trailing
// dots and blanks, which Windows may drop. Empty when the path does not start at a root.
std::vector<std::string> FolderPieces(std::string path) {
  std::replace(path.begin(), path.end(), '/', '\\');
  if (path.starts_with("\\\\?\\UNC\\"))
    path = "\\\\" + path.substr(8);
  else if (path.starts_with("\\\\?\\"))
    path = path.substr(4);
  if (!IsAbsoluteFolderPath(path)) return {};
  std::size_t from = 3;
  if (path.starts_with("\\\\")) {
    const auto shareEnd = path.find('\\', path.find('\\', 2) + 1);
    from = shareEnd == std::string::npos ? path.size() : shareEnd + 1;
  }
  std::vector<std::string> pieces{ToLowerText(path.substr(0, std::min(from, path.size())))};
  if (pieces[0].ends_with('\\')) pieces[0].pop_back();
  while (from < path.size()) {
    const auto slash = std::min(path.find('\\', from), path.size());
    std::string piece = path.substr(from, slash - from);
    from = slash + 1;
    if (piece == "..") {
      if (pieces.size() > 1) pieces.pop_back();
      continue;
    }
    while (!piece.empty() && (piece.back() == '.' || piece.back() == ' ')) piece.pop_back();
    if (!piece.empty()) pieces.push_back(ToLowerText(piece));
  }
  return pieces;
}

// The current user's profile folder and every profile that Windows lists for the machine.
std::vector<std::string> ProfileFolders() {
  std::vector<std::string> folders{"%USERPROFILE%"};
  for (const std::string& sid : EnumRegSubkeys(Hive::LocalMachine, kProfileListKey))
    folders.push_back(
        ReadRegString(Hive::LocalMachine, std::string(kProfileListKey) + "\\" + sid, "ProfileImagePath", ""));
  for (std::string& folder : folders) ExpandEnvironmentText(folder);
  return folders;
}

}  // namespace

bool IsTempFolderToEmpty(const std::string& folder, const std::string& windowsFolder,
                         const std::vector<std::string>& keptFolders) {
  const std::vector<std::string> pieces = FolderPieces(folder);
  if (pieces.size() < 2) return false;  // nothing, a relative path, or a root
  if (pieces == FolderPieces(windowsFolder)) return false;
  return std::none_of(keptFolders.begin(), keptFolders.end(), [&](const std::string& kept) {
    const std::vector<std::string> keptPieces = FolderPieces(kept);
    return keptPieces.size() >= pieces.size() && std::equal(pieces.begin(), pieces.end(), keptPieces.begin());
  });
}

bool EmptyTempFolder(const std::string& folder) {
  const std::string lineText = FormatText("Temporäre Datei entfernen:");
  // The folder itself stays: other programs create their files in it without making it first.
  return EmptyFolderTree(folder,
                         [&](const std::string& file) { ReportProgress("", 1, lineText, file, false); });
}

void EmptyTempFolders() {
  ReportProgress(FormatText("Temporäre Ordner leeren"), 0, "", "", false);
  // An odd environment must never make the step empty a disk, Windows or a user's documents.
  std::string windowsFolder = "%windir%";
  ExpandEnvironmentText(windowsFolder);
  // Nor the user's own files, when a temporary folder is, or holds, one of the user's folders.
  std::vector<std::string> kept = ProfileFolders();
  for (std::string& folder : GetUserOwnFolders()) kept.push_back(std::move(folder));
  // The folders are compared as text, so a short name ("C:\DOKUME~1\Anna" for the profile) must
  // be in its long form; a temporary folder whose long form is unknown is not walked.
  windowsFolder = LongPathOf(windowsFolder).value_or(windowsFolder);
  for (std::string& folder : kept) folder = LongPathOf(folder).value_or(folder);
  std::string userTemp = "%temp%";
  ExpandEnvironmentText(userTemp);
  const auto longUserTemp = LongPathOf(userTemp);
  if (longUserTemp && IsTempFolderToEmpty(*longUserTemp, windowsFolder, kept)) EmptyTempFolder(*longUserTemp);
  const auto windowsTemp = LongPathOf(windowsFolder + "\\Temp");
  if (windowsTemp && FolderExists(*windowsTemp) && IsTempFolderToEmpty(*windowsTemp, windowsFolder, kept))
    EmptyTempFolder(*windowsTemp);
}

}  // namespace flinkolo
