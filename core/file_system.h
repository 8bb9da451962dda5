#pragma once
// Paths, searches, existence tests and deletions. Every file and folder operation
// of the program goes through here: on the NT platform the wide functions with the
// long-path prefix, elsewhere the single-byte ones.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "core/text_units.h"
#include "os/files.h"

namespace flinkolo::os {
class Label;
}

namespace flinkolo {

using os::FindData;
using os::SearchHandle;

std::string AddBackslash(const std::string& path);
std::string FileNameOfPath(const std::string& path);
std::string BaseNameOfPath(const std::string& path);
std::string ToLongPath(const std::string& path);
// "C:\..." or "\\server\share...": a path that names the same folder whatever the current
// drive and folder are.
bool IsAbsoluteFolderPath(const std::string& path);

SearchHandle FindFirstEntry(const std::string& pattern, FindData& entry);
bool FindNextEntry(SearchHandle search, FindData& entry);
void KS_FindClose(SearchHandle& search);

enum FindKind : std::int32_t { kFindFolders = 1, kFindFiles = 2, kFindAll = 3 };
// The next matching name without folder, or "". A non-empty folder (ending in a
// backslash) starts a new search; an empty one continues the search in handle.
std::string KS_FindNextFile(SearchHandle& handle, std::int32_t kind, const std::string& folder,
                            const std::string& pattern);

bool FileExists(const std::string& path);
bool FolderExists(const std::string& folder);
std::int64_t GetFileAttr(const std::string& path);
// The path with each 8.3 short name in it ("C:\DOKUME~1\Anna") replaced by the long name;
// nothing when it cannot be found.
std::optional<std::string> LongPathOf(const std::string& path);
bool SetFileAttr(const std::string& path, std::uint32_t attributes);
// Copies the file only when nothing of that name lies at the target; true when it was copied.
bool CopyFileIfAbsent(const std::string& from, const std::string& to);
// At most `most` bytes of the file from its start, as stored; empty when it cannot be read.
std::optional<std::string> ReadFileBytes(const std::string& path, std::size_t most);
bool RemoveFile(const std::string& path, bool force);
bool RemoveFolder(const std::string& folder);
// Creates every missing folder of the path; throws ProgramError 8027 when one cannot be made.
void MakeFolderTree(const std::string& folder);
inline constexpr std::int32_t kErrorFolderNotCreated = 8027;
// Deletes the folder and everything below it, subfolders down to a few hundred levels (deeper
// ones stay); true when the folder itself was removed.
bool DeleteFolderTree(const std::string& folder);
// The same walk, telling beforeFile the full path of every file before it is deleted.
bool DeleteFolderTree(const std::string& folder,
                      const std::function<void(const std::string& file)>& beforeFile);
// The same walk below the folder, which itself stays, also when it became empty; true when
// everything in it went. A folder that is a junction or link is left alone.
bool EmptyFolderTree(const std::string& folder,
                     const std::function<void(const std::string& file)>& beforeFile);

// Shows text in the label, cut from the left behind ".." when it is too wide.
void FitLabelCaption(os::Label& label, const std::string& text);

// Tick of the last time a long file loop let window events run.
extern std::uint32_t LastYieldTick;
// Lets window events run when more than 10 ms have passed since LastYieldTick.
void YieldToWindowsIfDue();

}  // namespace flinkolo
