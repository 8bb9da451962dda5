#pragma once
// Files and folders. Every call names which family of Windows functions to use:
// the wide ones (paths may carry the long-path prefix) or the single-byte ones.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace flinkolo::os {

enum class FileApi { Wide, Ansi };

inline constexpr std::uint32_t kAttrReadOnly = 0x1;
inline constexpr std::uint32_t kAttrDirectory = 0x10;
inline constexpr std::uint32_t kAttrNormal = 0x80;
inline constexpr std::uint32_t kAttrReparsePoint = 0x400;

struct FindData {
  std::uint32_t attributes = 0;
  std::string name;  // the name field as filled in, up to its size; may hold NULs
};

// An open file: 0 when none could be opened.
using FileHandle = std::int64_t;

// The outcome of a write; a failure carries the system's error number and text.
struct IoResult {
  bool ok = true;
  std::uint32_t error = 0;
  std::string description;
};

// A search handle: -1 when no search could be started, 0 when none is open,
// any other value names an open search.
using SearchHandle = std::int64_t;
inline constexpr SearchHandle kNoSearch = -1;

// Deletes the files handed to it, possibly several at a time and after Delete has returned.
// Whoever needs a file gone before going on (to remove its folder) waits first.
class FileDeletions {
 public:
  // Waits for every file handed over.
  virtual ~FileDeletions() = default;
  virtual void Delete(const std::string& path) = 0;
  // Returns when every file handed over is deleted or refused: true when none was refused since
  // the last wait.
  virtual bool Wait() = 0;
};

class Files {
 public:
  virtual ~Files() = default;
  virtual SearchHandle FindFirst(FileApi api, const std::string& pattern, FindData& entry) = 0;
  virtual bool FindNext(FileApi api, SearchHandle search, FindData& entry) = 0;
  virtual bool CloseFind(SearchHandle search) = 0;
  // -1 when the file cannot be found.
  virtual std::int64_t GetAttributes(FileApi api, const std::string& path) = 0;
  virtual bool SetAttributes(FileApi api, const std::string& path, std::uint32_t attributes) = 0;
  // The path with each 8.3 short name in it replaced by the long name; nothing when the path
  // cannot be found.
  virtual std::optional<std::string> LongPathName(FileApi api, const std::string& path) = 0;
  virtual bool DeleteFileAt(FileApi api, const std::string& path) = 0;
  // For walks that delete many files: by default each file goes at once, through DeleteFileAt.
  // `whileWaiting` runs about every 10 ms while Delete or Wait waits for the deletions.
  virtual std::unique_ptr<FileDeletions> StartDeletions(FileApi api, std::function<void()> whileWaiting);
  virtual bool RemoveDir(FileApi api, const std::string& path) = 0;
  virtual bool MakeDir(FileApi api, const std::string& path) = 0;
  // Copies a file, replacing one of the same name at the target.
  virtual bool CopyFileTo(FileApi api, const std::string& from, const std::string& to) = 0;
  // Copies a file only when nothing of that name lies at the target (also no link that leads
  // nowhere): what lies there stays untouched and the copy fails.
  virtual bool CopyFileIfAbsent(FileApi api, const std::string& from, const std::string& to) = 0;
  // The bytes of a file as they are stored, at most `most` of them from its start; empty when
  // it cannot be opened for reading.
  virtual std::optional<std::string> ReadBytes(FileApi api, const std::string& path, std::size_t most) = 0;

  // Text files in the ANSI code page with CR LF line ends. Paths may carry the long-path prefix.
  // Opens for appending at the end, creating the file when it is missing.
  virtual FileHandle OpenForAppend(const std::string& path) = 0;
  virtual FileHandle OpenForRead(const std::string& path) = 0;
  // Writes the text, converted to the ANSI code page, in one write that reaches the file
  // before the call returns.
  virtual IoResult WriteText(FileHandle file, const std::string& text) = 0;
  // The next line without its CR LF; empty at the end of the file.
  virtual std::optional<std::string> ReadLine(FileHandle file) = 0;
  // Flushes what was written to the disk and closes the file.
  virtual void CloseFile(FileHandle file) = 0;
};

}  // namespace flinkolo::os
