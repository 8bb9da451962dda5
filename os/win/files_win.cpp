#include <windows.h>

#include "os/win/platform_win.h"
#include "os/win/text_win.h"

namespace flinkolo::os::win {
namespace {

// The name field is taken whole; the program cuts it at its first NUL.
FindData FromFind(const WIN32_FIND_DATAW& data) {
  return {data.dwFileAttributes, Narrow(data.cFileName, wcsnlen(data.cFileName, MAX_PATH))};
}
FindData FromFind(const WIN32_FIND_DATAA& data) {
  return {data.dwFileAttributes, FromAnsi(data.cFileName, strnlen(data.cFileName, MAX_PATH))};
}

}  // namespace

SearchHandle WinFiles::FindFirst(FileApi api, const std::string& pattern, FindData& entry) {
  UniqueFind find;
  if (api == FileApi::Wide) {
    WIN32_FIND_DATAW data{};
    find.reset(FindFirstFileW(Widen(pattern).c_str(), &data));
    if (find) entry = FromFind(data);
  } else {
    WIN32_FIND_DATAA data{};
    find.reset(FindFirstFileA(ToAnsi(pattern).c_str(), &data));
    if (find) entry = FromFind(data);
  }
  if (!find) return kNoSearch;
  const SearchHandle id = next_++;
  searches_.emplace(id, std::move(find));
  return id;
}

bool WinFiles::FindNext(FileApi api, SearchHandle search, FindData& entry) {
  const auto it = searches_.find(search);
  if (it == searches_.end()) return false;
  if (api == FileApi::Wide) {
    WIN32_FIND_DATAW data{};
    if (!FindNextFileW(it->second.get(), &data)) return false;
    entry = FromFind(data);
  } else {
    WIN32_FIND_DATAA data{};
    if (!FindNextFileA(it->second.get(), &data)) return false;
    entry = FromFind(data);
  }
  return true;
}

bool WinFiles::CloseFind(SearchHandle search) { return searches_.erase(search) == 1; }

std::int64_t WinFiles::GetAttributes(FileApi api, const std::string& path) {
  const DWORD attributes =
      api == FileApi::Wide ? GetFileAttributesW(Widen(path).c_str()) : GetFileAttributesA(ToAnsi(path).c_str());
  return attributes == INVALID_FILE_ATTRIBUTES ? -1 : static_cast<std::int64_t>(attributes);
}

bool WinFiles::SetAttributes(FileApi api, const std::string& path, std::uint32_t attributes) {
  return api == FileApi::Wide ? SetFileAttributesW(Widen(path).c_str(), attributes)
                              : SetFileAttributesA(ToAnsi(path).c_str(), attributes);
}

bool WinFiles::DeleteFileAt(FileApi api, const std::string& path) {
  return api == FileApi::Wide ? DeleteFileW(Widen(path).c_str()) : DeleteFileA(ToAnsi(path).c_str());
}

bool WinFiles::RemoveDir(FileApi api, const std::string& path) {
  return api == FileApi::Wide ? RemoveDirectoryW(Widen(path).c_str()) : RemoveDirectoryA(ToAnsi(path).c_str());
}

bool WinFiles::MakeDir(FileApi api, const std::string& path) {
  return api == FileApi::Wide ? CreateDirectoryW(Widen(path).c_str(), nullptr)
                              : CreateDirectoryA(ToAnsi(path).c_str(), nullptr);
}

}  // namespace flinkolo::os::win
