#pragma once
// The temporary-folders step: everything in the user's and in the Windows temporary folder
// is deleted, without a record and without a way back; what cannot be deleted stays.
#include <string>
#include <vector>

namespace flinkolo {

void EmptyTempFolders();
// Deletes everything in the folder, reporting each file, and then the folder itself when it
// became empty; true when the folder itself was removed.
bool EmptyTempFolder(const std::string& folder);

// Whether a folder that the environment names as a temporary folder may be emptied: a folder
// below a drive's or share's root, neither the Windows folder itself nor a user's profile
// folder nor one that holds a profile folder.
bool IsTempFolderToEmpty(const std::string& folder, const std::string& windowsFolder,
                         const std::vector<std::string>& profileFolders);

}  // namespace flinkolo
