#pragma once
// Shell folders.
#include <optional>
#include <string>

namespace flinkolo::os {

inline constexpr int kCsidlAppData = 0x1A;
inline constexpr int kCsidlCommonAppData = 0x23;

class Shell {
 public:
  virtual ~Shell() = default;
  // SHGetFolderPath for the current folder; empty when the call fails or is missing.
  virtual std::optional<std::string> FolderPath(int csidl) = 0;
  // SHGetSpecialFolderPath without creating the folder; empty when it fails.
  virtual std::optional<std::string> SpecialFolderPath(int csidl) = 0;
};

}  // namespace flinkolo::os
