#pragma once
// The temporary-folders step: everything in the user's and in the Windows temporary folder
// is deleted, without a record and without a way back; what cannot be deleted stays.
#include <string>
#include <vector>

namespace flinkolo {

void EmptyTempFolders();
// Deletes everything in the folder, reporting each file; the folder itself stays. True when
// everything in it went.
bool EmptyTempFolder(const std::string& folder);

// Whether a folder that the environment names as a temporary folder may be emptied: a folder
// below a drive's or share's root, neither the Windows folder itself nor one of the kept
// folders (the users' profiles, the user's own documents, pictures and the like) nor one that
// holds a kept folder.
bool IsTempFolderToEmpty(const std::string& folder, const std::string& windowsFolder,
                         const std::vector<std::string>& keptFolders);

}  // namespace flinkolo
