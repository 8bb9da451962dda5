#pragma once
// Files and folders. Every call names which family of Windows functions to use:
// the wide ones (paths may carry the long-path prefix) or the single-byte ones.
#include <cstdint>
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

// A search handle: -1 when no search could be started, 0 when none is open,
// any other value names an open search.
using SearchHandle = std::int64_t;
inline constexpr SearchHandle kNoSearch = -1;

class Files {
 public:
  virtual ~Files() = default;
  virtual SearchHandle FindFirst(FileApi api, const std::string& pattern, FindData& entry) = 0;
  virtual bool FindNext(FileApi api, SearchHandle search, FindData& entry) = 0;
  virtual bool CloseFind(SearchHandle search) = 0;
  // -1 when the file cannot be found.
  virtual std::int64_t GetAttributes(FileApi api, const std::string& path) = 0;
  virtual bool SetAttributes(FileApi api, const std::string& path, std::uint32_t attributes) = 0;
  virtual bool DeleteFileAt(FileApi api, const std::string& path) = 0;
  virtual bool RemoveDir(FileApi api, const std::string& path) = 0;
  virtual bool MakeDir(FileApi api, const std::string& path) = 0;
};

}  // namespace flinkolo::os
