#pragma once
// The version resource of a program file.
#include <optional>
#include <string>

namespace flinkolo::os {

class VersionResources {
 public:
  virtual ~VersionResources() = default;
  // The whole version block of the file; empty when the file has none or cannot be read.
  virtual std::optional<std::string> Load(const std::string& path) = 0;
  // The raw bytes of a sub-block, such as "\VarFileInfo\Translation".
  virtual std::optional<std::string> QueryBytes(const std::string& block, const std::string& subBlock) = 0;
  // A text value such as "\StringFileInfo\040704B0\CompanyName", as stored (may hold NULs).
  virtual std::optional<std::string> QueryText(const std::string& block, const std::string& subBlock) = 0;
  // A string of a module's string table, read from the module as data (its code never runs);
  // empty when the module or the string cannot be loaded. At most bufferChars - 1 characters.
  virtual std::optional<std::string> LoadStringResource(const std::string& module, int id, int bufferChars) = 0;
};

}  // namespace flinkolo::os
