#include "core/file_system.h"

#include <exception>
#include <vector>

#include "core/program_error.h"
#include "core/program_state.h"
#include "core/texts.h"
#include "os/forms.h"
#include "os/platform.h"

namespace flinkolo {

std::uint32_t LastYieldTick = 0;

namespace {

constexpr const char* kLongPrefix = "\\\\?\\";
constexpr const char* kUncPrefix = "\\\\?\\UNC\\";
constexpr std::size_t kLongPathThreshold = 200;

os::Files& Fs() { return *os::Current().files; }
os::FileApi Api() { return gblnIsNT ? os::FileApi::Wide : os::FileApi::Ansi; }
std::string Native(const std::string& path) { return gblnIsNT ? ToLongPath(path) : path; }

bool IsNetworkPath(const std::string& path) { return path.starts_with("\\\\"); }

bool IsAccepted(const FindData& entry, std::int32_t kind) {
  const std::string name = TrimAtNull(entry.name);
  if (entry.attributes & os::kAttrDirectory) return name != "." && name != ".." && (kind == 1 || kind == 3);
  return kind == 2 || kind == 3;
}

}  // namespace

std::string AddBackslash(const std::string& path) {
  return !path.empty() && path.back() == '\\' ? path : path + '\\';
}

std::string FileNameOfPath(const std::string& path) {
  const auto slash = path.rfind('\\');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string BaseNameOfPath(const std::string& path) {
  std::string name = FileNameOfPath(path);
  const auto dot = name.rfind('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

std::string ToLongPath(const std::string& path) {
  if (CharacterCount(path) <= kLongPathThreshold || path.starts_with(kLongPrefix)) return path;
  if (IsNetworkPath(path)) return kUncPrefix + path.substr(2);
  return kLongPrefix + path;
}

bool IsAbsoluteFolderPath(const std::string& path) {
  const auto isLetter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
  if (path.size() >= 3 && isLetter(path[0]) && path[1] == ':' && path[2] == '\\') return true;
  if (!IsNetworkPath(path)) return false;
  const auto serverEnd = path.find('\\', 2);
  if (serverEnd == std::string::npos || serverEnd == 2) return false;
  const auto shareEnd = path.find('\\', serverEnd + 1);
  return (shareEnd == std::string::npos ? path.size() : shareEnd) > serverEnd + 1;
}

SearchHandle FindFirstEntry(const std::string& pattern, FindData& entry) {
  return Fs().FindFirst(Api(), Native(pattern), entry);
}

bool FindNextEntry(SearchHandle search, FindData& entry) { return Fs().FindNext(Api(), search, entry); }

void KS_FindClose(SearchHandle& search) {
  try {
    Fs().CloseFind(search);
    search = 0;
  } catch (const std::exception& error) {
    os::Current().ui->ShowMessageBox(std::string("KS_FindClose:") + error.what(), gsAppTitle,
                                     os::kMbOk | os::kMbIconStop);
  }
}

std::string KS_FindNextFile(SearchHandle& handle, std::int32_t kind, const std::string& folder,
                            const std::string& pattern) {
  try {
    FindData entry;
    bool found;
    if (!folder.empty()) {
      if (handle != 0) Fs().CloseFind(handle);
      handle = FindFirstEntry(folder + pattern, entry);
      found = handle != os::kNoSearch;
    } else {
      found = handle != os::kNoSearch && FindNextEntry(handle, entry);
    }
    while (found) {
      if (IsAccepted(entry, kind)) return TrimAtNull(entry.name);
      found = FindNextEntry(handle, entry);
    }
    return "";
  } catch (const std::exception& error) {
    os::Current().ui->ShowMessageBox(std::string("KS_FindNextFile: ") + error.what(), gsAppTitle,
                                     os::kMbOk | os::kMbIconStop);
    return "";
  }
}

bool FileExists(const std::string& path) {
  // A plain path to a file or folder that has attributes exists, and asking for them lists no folder (the
  // services step asks this thousands of times). Wildcards, the forms a search treats apart (a root, a
  // trailing separator, dot or blank) and a file whose attributes cannot be read (one in use by the
  // system) go through the search.
  const bool plain = path.size() > 3 && path.find_first_of("*?") == std::string::npos &&
                     std::string_view("\\/:. ").find(path.back()) == std::string_view::npos &&
                     path.find('\\') != std::string::npos;
  if (plain && GetFileAttr(path) >= 0) return true;
  FindData entry;
  SearchHandle search = FindFirstEntry(path, entry);
  if (search == os::kNoSearch) return false;
  Fs().CloseFind(search);
  return true;
}

bool FolderExists(const std::string& folder) {
  FindData entry;
  SearchHandle search = FindFirstEntry(AddBackslash(folder) + "*.*", entry);
  if (search < 0) return false;
  Fs().CloseFind(search);
  return true;
}

std::int64_t GetFileAttr(const std::string& path) { return Fs().GetAttributes(Api(), Native(path)); }

std::optional<std::string> LongPathOf(const std::string& path) { return Fs().LongPathName(Api(), path); }

bool SetFileAttr(const std::string& path, std::uint32_t attributes) {
  return Fs().SetAttributes(Api(), Native(path), attributes);
}

bool CopyFileIfAbsent(const std::string& from, const std::string& to) {
  return Fs().CopyFileIfAbsent(Api(), Native(from), Native(to));
}

std::optional<std::string> ReadFileBytes(const std::string& path, std::size_t most) {
  return Fs().ReadBytes(Api(), Native(path), most);
}

bool RemoveFile(const std::string& path, bool force) {
  if (force) {
    const std::int64_t attributes = GetFileAttr(path);
    if (attributes != -1 && (attributes & os::kAttrReadOnly)) SetFileAttr(path, os::kAttrNormal);
  }
  return Fs().DeleteFileAt(Api(), Native(path));
}

bool RemoveFolder(const std::string& folder) { return Fs().RemoveDir(Api(), Native(folder)); }

void MakeFolderTree(const std::string& folder) {
  const std::string path = AddBackslash(folder);
  std::string start;
  std::size_t restFrom = 0;
  if (IsNetworkPath(path)) {
    // Server and share are never created: they are the fixed start of the path.
    const auto serverEnd = path.find('\\', 2);
    const auto shareEnd = serverEnd == std::string::npos ? std::string::npos : path.find('\\', serverEnd + 1);
    restFrom = shareEnd == std::string::npos ? path.size() : shareEnd + 1;
    start = path.substr(0, restFrom);
  }
  std::size_t from = restFrom;
  while (from < path.size()) {
    const auto slash = path.find('\\', from);
    const std::string piece = path.substr(from, slash - from);
    from = slash + 1;
    if (piece.empty()) continue;
    start += piece + '\\';
    if (FolderExists(start)) continue;
    const bool made = Fs().MakeDir(Api(), Native(start));
    if (!made || !FolderExists(start))
      throw ProgramError(kErrorFolderNotCreated, "Verzeichnis konnte nicht erstellt werden:\r\n\r\n" + path);
  }
}

void YieldToWindowsIfDue() {
  auto& clock = *os::Current().clock;
  if (clock.TickCount() - LastYieldTick > 10) {
    clock.DoEvents();
    LastYieldTick = clock.TickCount();
  }
}

namespace {

// Deeper folders are left as they are: a tree thousands of levels deep, which a program can
// make through long paths, must not use up the stack of the walk.
constexpr int kMaxFolderDepth = 256;

// Deletes everything below the folder (path with its closing backslash), subfolders up to
// kMaxFolderDepth levels down; true when everything in it went. An error ends the walk of
// this folder; the walk of its parent goes on. The files go through `deletions`, which may still
// be deleting them while the walk goes on; every one is gone or refused when this returns.
bool DeleteFolderContent(const std::string& path,
                         const std::function<void(const std::string& file)>& beforeFile,
                         os::FileDeletions& deletions, int depth) {
  bool everything = true;
  try {
    YieldToWindowsIfDue();
    FindData entry;
    SearchHandle search = FindFirstEntry(path + "*.*", entry);
    // The search ends with the walk, also when an error ends the walk early.
    struct SearchCloser {
      SearchHandle& search;
      ~SearchCloser() {
        if (search != os::kNoSearch) Fs().CloseFind(search);
      }
    } closer{search};
    if (search == os::kNoSearch) return false;
    bool more = true;
    while (more) {
      const std::string name = TrimAtNull(entry.name);
      if (entry.attributes & os::kAttrDirectory) {
        if (name != "." && name != "..") {
          // The refusals so far are this folder's, not the subfolder's.
          everything = deletions.Wait() && everything;
          // A junction or link is removed, never followed: what it points to is not ours.
          if (!(entry.attributes & os::kAttrReparsePoint) && depth < kMaxFolderDepth)
            DeleteFolderContent(AddBackslash(path + name), beforeFile, deletions, depth + 1);
          everything = RemoveFolder(path + name) && everything;
        }
      } else {
        if (beforeFile) beforeFile(path + name);
        // RemoveFile with force, on the attributes the search already gave: one call less per file.
        if (entry.attributes & os::kAttrReadOnly) SetFileAttr(path + name, os::kAttrNormal);
        deletions.Delete(Native(path + name));
      }
      YieldToWindowsIfDue();
      more = FindNextEntry(search, entry);
    }
    Fs().CloseFind(search);
    search = os::kNoSearch;
    return deletions.Wait() && everything;
  } catch (const std::exception&) {
    deletions.Wait();
    return false;
  }
}

bool IsLink(const std::string& path) {
  std::string link = path;
  if (!link.ends_with(":\\")) link.pop_back();
  const std::int64_t attributes = GetFileAttr(link);
  return attributes != -1 && (attributes & os::kAttrReparsePoint);
}

}  // namespace

bool DeleteFolderTree(const std::string& folder) { return DeleteFolderTree(folder, nullptr); }

bool DeleteFolderTree(const std::string& folder,
                      const std::function<void(const std::string& file)>& beforeFile) {
  try {
    const std::string path = AddBackslash(folder);
    // A junction or link given itself is removed like one met inside the tree: its target is not ours.
    if (IsLink(path)) {
      YieldToWindowsIfDue();
      return RemoveFolder(path);
    }
    DeleteFolderContent(path, beforeFile, *Fs().StartDeletions(Api(), YieldToWindowsIfDue), 1);
    return RemoveFolder(path);
  } catch (const std::exception&) {
    return false;
  }
}

bool EmptyFolderTree(const std::string& folder,
                     const std::function<void(const std::string& file)>& beforeFile) {
  try {
    const std::string path = AddBackslash(folder);
    if (IsLink(path)) return false;
    return DeleteFolderContent(path, beforeFile, *Fs().StartDeletions(Api(), YieldToWindowsIfDue), 1);
  } catch (const std::exception&) {
    return false;
  }
}

void FitLabelCaption(os::Label& label, const std::string& text) {
  try {
    const int width = label.Width();
    if (label.TextWidth(text) <= width) {
      label.SetCaption(text);
      return;
    }
    const std::size_t length = CharacterCount(text);
    for (std::size_t i = 2; i == 2 || i < length; ++i) {
      const std::string candidate = ".." + CharactersFrom(text, i - 1);
      if (label.TextWidth(candidate) <= width) {
        label.SetCaption(candidate);
        return;
      }
    }
  } catch (const std::exception&) {
  }
}

}  // namespace flinkolo
