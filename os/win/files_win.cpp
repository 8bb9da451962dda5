#include <windows.h>

#include <algorithm>
#include <deque>
#include <system_error>
#include <utility>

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

// Holds a slim lock for its scope.
class SrwHold {
 public:
  explicit SrwHold(SRWLOCK& lock) : lock_(lock) { AcquireSRWLockExclusive(&lock_); }
  ~SrwHold() { ReleaseSRWLockExclusive(&lock_); }
  SrwHold(const SrwHold&) = delete;
  SrwHold& operator=(const SrwHold&) = delete;

 private:
  SRWLOCK& lock_;
};

// Deleting is mostly waiting for the file system. One thread deletes the files handed over, one after
// another in the order given, while the walk goes on finding and showing the next ones. (Two deleting
// at once were faster on a small tree but slower where the disk's own work set the pace.) Windows' slim
// locks and condition variables wait without a call into the system when nobody has to wait; the walk
// and the deleter wake each other only when the queue runs full or empty, not for every file.
class WinFileDeletions : public FileDeletions {
 public:
  WinFileDeletions(FileApi api, std::function<void()> whileWaiting)
      : api_(api), whileWaiting_(std::move(whileWaiting)) {
    worker_.reset(CreateThread(nullptr, 0, &WinFileDeletions::Work, this, 0, nullptr));
    if (!worker_)
      throw std::system_error(static_cast<int>(GetLastError()), std::system_category(), "CreateThread");
  }
  ~WinFileDeletions() override { Stop(); }
  WinFileDeletions(const WinFileDeletions&) = delete;
  WinFileDeletions& operator=(const WinFileDeletions&) = delete;

  void Delete(const std::string& path) override {
    Item item;
    if (api_ == FileApi::Wide)
      item.wide = Widen(path);
    else
      item.ansi = ToAnsi(path);
    // A short queue: the file shown last is never far ahead of the ones being deleted.
    WaitUntil(room_, [this] { return queue_.size() < kMostQueued; });
    bool wasEmpty = false;
    {
      SrwHold hold(lock_);
      wasEmpty = queue_.empty();
      queue_.push_back(std::move(item));
      ++unfinished_;
    }
    if (wasEmpty) WakeConditionVariable(&queued_);
  }

  bool Wait() override {
    WaitUntil(finished_, [this] { return unfinished_ == 0; });
    SrwHold hold(lock_);
    return !std::exchange(refused_, false);
  }

 private:
  struct Item {
    std::wstring wide;
    std::string ansi;
  };
  static constexpr std::size_t kMostQueued = 32;
  static constexpr DWORD kWaitingStep = 10;  // milliseconds

  // Waits for the condition, letting whileWaiting_ run between steps of the wait (without the lock: it
  // may let window events run).
  template <class Condition>
  void WaitUntil(CONDITION_VARIABLE& signal, Condition done) {
    for (;;) {
      {
        SrwHold hold(lock_);
        if (done()) return;
        SleepConditionVariableSRW(&signal, &lock_, kWaitingStep, 0);
        if (done()) return;
      }
      if (whileWaiting_) whileWaiting_();
    }
  }

  static DWORD WINAPI Work(void* self) {
    static_cast<WinFileDeletions*>(self)->Work();
    return 0;
  }

  void Work() {
    SrwHold hold(lock_);
    for (;;) {
      while (!stopping_ && queue_.empty()) SleepConditionVariableSRW(&queued_, &lock_, INFINITE, 0);
      if (queue_.empty()) return;  // stopping, and every file handed over is done
      const Item item = std::move(queue_.front());
      queue_.pop_front();
      // The walk, held up by a full queue, goes on once half of it is done.
      if (queue_.size() == kMostQueued / 2) WakeConditionVariable(&room_);
      ReleaseSRWLockExclusive(&lock_);
      const bool gone =
          api_ == FileApi::Wide ? DeleteFileW(item.wide.c_str()) : DeleteFileA(item.ansi.c_str());
      AcquireSRWLockExclusive(&lock_);
      refused_ = refused_ || !gone;
      if (--unfinished_ == 0) WakeAllConditionVariable(&finished_);
    }
  }

  // Lets the deleter finish what was handed over, then ends it.
  void Stop() {
    {
      SrwHold hold(lock_);
      stopping_ = true;
    }
    WakeConditionVariable(&queued_);
    WaitForSingleObject(worker_.get(), INFINITE);
  }

  const FileApi api_;
  const std::function<void()> whileWaiting_;
  SRWLOCK lock_ = SRWLOCK_INIT;
  CONDITION_VARIABLE queued_ = CONDITION_VARIABLE_INIT, room_ = CONDITION_VARIABLE_INIT,
                     finished_ = CONDITION_VARIABLE_INIT;
  std::deque<Item> queue_;
  std::size_t unfinished_ = 0;
  bool refused_ = false;
  bool stopping_ = false;
  UniqueKernelHandle worker_;
};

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
  const DWORD attributes = api == FileApi::Wide ? GetFileAttributesW(Widen(path).c_str())
                                                : GetFileAttributesA(ToAnsi(path).c_str());
  return attributes == INVALID_FILE_ATTRIBUTES ? -1 : static_cast<std::int64_t>(attributes);
}

bool WinFiles::SetAttributes(FileApi api, const std::string& path, std::uint32_t attributes) {
  return api == FileApi::Wide ? SetFileAttributesW(Widen(path).c_str(), attributes)
                              : SetFileAttributesA(ToAnsi(path).c_str(), attributes);
}

std::optional<std::string> WinFiles::LongPathName(FileApi api, const std::string& path) {
  // Asked with too small a buffer, the call gives the size it needs; the path may grow meanwhile.
  if (api == FileApi::Wide) {
    const std::wstring wide = Widen(path);
    std::wstring buffer(MAX_PATH, L'\0');
    for (int attempt = 0; attempt < 3; ++attempt) {
      const DWORD length = GetLongPathNameW(wide.c_str(), buffer.data(), static_cast<DWORD>(buffer.size()));
      if (length == 0) return std::nullopt;
      if (length < buffer.size()) return Narrow(buffer.data(), length);
      buffer.resize(length);
    }
    return std::nullopt;
  }
  const std::string ansi = ToAnsi(path);
  std::string buffer(MAX_PATH, '\0');
  for (int attempt = 0; attempt < 3; ++attempt) {
    const DWORD length = GetLongPathNameA(ansi.c_str(), buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0) return std::nullopt;
    if (length < buffer.size()) return FromAnsi(buffer.data(), length);
    buffer.resize(length);
  }
  return std::nullopt;
}

bool WinFiles::DeleteFileAt(FileApi api, const std::string& path) {
  return api == FileApi::Wide ? DeleteFileW(Widen(path).c_str()) : DeleteFileA(ToAnsi(path).c_str());
}

std::unique_ptr<FileDeletions> WinFiles::StartDeletions(FileApi api, std::function<void()> whileWaiting) {
  try {
    return std::make_unique<WinFileDeletions>(api, whileWaiting);
  } catch (const std::system_error&) {
    return Files::StartDeletions(api, whileWaiting);  // no thread to be had: one file after another
  }
}

bool WinFiles::RemoveDir(FileApi api, const std::string& path) {
  return api == FileApi::Wide ? RemoveDirectoryW(Widen(path).c_str())
                              : RemoveDirectoryA(ToAnsi(path).c_str());
}

bool WinFiles::MakeDir(FileApi api, const std::string& path) {
  return api == FileApi::Wide ? CreateDirectoryW(Widen(path).c_str(), nullptr)
                              : CreateDirectoryA(ToAnsi(path).c_str(), nullptr);
}

bool WinFiles::CopyFileTo(FileApi api, const std::string& from, const std::string& to) {
  return api == FileApi::Wide ? CopyFileW(Widen(from).c_str(), Widen(to).c_str(), FALSE)
                              : CopyFileA(ToAnsi(from).c_str(), ToAnsi(to).c_str(), FALSE);
}

bool WinFiles::CopyFileIfAbsent(FileApi api, const std::string& from, const std::string& to) {
  // Told to fail when the target exists, the copy creates it anew: nothing is replaced, and a
  // file that appears meanwhile is not overwritten either.
  return api == FileApi::Wide ? CopyFileW(Widen(from).c_str(), Widen(to).c_str(), TRUE)
                              : CopyFileA(ToAnsi(from).c_str(), ToAnsi(to).c_str(), TRUE);
}

std::optional<std::string> WinFiles::ReadBytes(FileApi api, const std::string& path, std::size_t most) {
  constexpr DWORD kShare = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  UniqueFileHandle file(api == FileApi::Wide
                            ? CreateFileW(Widen(path).c_str(), GENERIC_READ, kShare, nullptr, OPEN_EXISTING,
                                          FILE_ATTRIBUTE_NORMAL, nullptr)
                            : CreateFileA(ToAnsi(path).c_str(), GENERIC_READ, kShare, nullptr, OPEN_EXISTING,
                                          FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return std::nullopt;
  std::string bytes;
  char chunk[64 * 1024];
  while (bytes.size() < most) {
    const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(sizeof chunk, most - bytes.size()));
    DWORD read = 0;
    if (!ReadFile(file.get(), chunk, wanted, &read, nullptr)) return std::nullopt;
    if (read == 0) break;
    bytes.append(chunk, read);
  }
  return bytes;
}

FileHandle WinFiles::Open(const std::string& path, bool append) {
  // Appending opens with append rights only, so every write lands at the current end.
  UniqueFileHandle handle(CreateFileW(Widen(path).c_str(), append ? FILE_APPEND_DATA : GENERIC_READ,
                                      FILE_SHARE_READ | (append ? 0 : FILE_SHARE_WRITE), nullptr,
                                      append ? OPEN_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!handle) return 0;
  const FileHandle id = nextFile_++;
  files_[id] = OpenFile{std::move(handle), append, {}, false};
  return id;
}

FileHandle WinFiles::OpenForAppend(const std::string& path) { return Open(path, true); }
FileHandle WinFiles::OpenForRead(const std::string& path) { return Open(path, false); }

IoResult WinFiles::WriteText(FileHandle file, const std::string& text) {
  const auto f = files_.find(file);
  if (f == files_.end() || !f->second.append) return {false, ERROR_INVALID_HANDLE, "invalid handle"};
  const std::string bytes = ToAnsi(text);
  DWORD written = 0;
  if (!WriteFile(f->second.handle.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) ||
      written != bytes.size()) {
    const DWORD error = GetLastError() ? GetLastError() : ERROR_WRITE_FAULT;
    WinSystem system;
    return {false, error, system.ErrorDescription(error)};
  }
  return {};
}

std::optional<std::string> WinFiles::ReadLine(FileHandle file) {
  const auto f = files_.find(file);
  if (f == files_.end() || f->second.append) return std::nullopt;
  OpenFile& open = f->second;
  std::size_t searchFrom = 0;
  for (;;) {
    const auto end = open.buffer.find("\r\n", searchFrom);
    if (end != std::string::npos) {
      std::string line = FromAnsi(open.buffer.data(), end);
      open.buffer.erase(0, end + 2);
      return line;
    }
    if (open.atEnd) {
      if (open.buffer.empty()) return std::nullopt;
      std::string line = FromAnsi(open.buffer);
      open.buffer.clear();
      return line;
    }
    searchFrom = open.buffer.empty() ? 0 : open.buffer.size() - 1;  // a CR may end the buffer
    char chunk[64 * 1024];
    DWORD read = 0;
    if (!ReadFile(open.handle.get(), chunk, sizeof chunk, &read, nullptr) || read == 0) open.atEnd = true;
    open.buffer.append(chunk, read);
  }
}

void WinFiles::CloseFile(FileHandle file) {
  const auto f = files_.find(file);
  if (f == files_.end()) return;
  if (f->second.append) FlushFileBuffers(f->second.handle.get());
  files_.erase(f);
}

}  // namespace flinkolo::os::win
