#include <windows.h>

#include "os/win/platform_win.h"
#include "os/win/text_win.h"

namespace flinkolo::os::win {

std::optional<std::string> WinVersionResources::Load(const std::string& path) {
  const std::string ansiPath = ToAnsi(path);
  DWORD unused = 0;
  const DWORD size = GetFileVersionInfoSizeA(ansiPath.c_str(), &unused);
  if (size == 0) return std::nullopt;
  std::string block(size, '\0');
  if (!GetFileVersionInfoA(ansiPath.c_str(), 0, size, block.data())) return std::nullopt;
  return block;
}

std::optional<std::string> WinVersionResources::QueryBytes(const std::string& block, const std::string& subBlock) {
  void* value = nullptr;
  UINT length = 0;
  if (!VerQueryValueA(block.data(), ToAnsi(subBlock).c_str(), &value, &length) || value == nullptr)
    return std::nullopt;
  // The value must lie inside the block; a broken resource could claim otherwise.
  const char* begin = static_cast<const char*>(value);
  if (begin < block.data() || begin + length > block.data() + block.size()) return std::nullopt;
  return std::string(begin, length);
}

std::optional<std::string> WinVersionResources::QueryText(const std::string& block, const std::string& subBlock) {
  void* value = nullptr;
  UINT length = 0;
  if (!VerQueryValueA(block.data(), ToAnsi(subBlock).c_str(), &value, &length) || value == nullptr)
    return std::nullopt;
  // For texts the length counts characters; the text ends at its NUL within the block.
  const char* begin = static_cast<const char*>(value);
  const char* end = block.data() + block.size();
  if (begin < block.data() || begin >= end) return std::nullopt;
  return FromAnsi(begin, strnlen(begin, static_cast<std::size_t>(end - begin)));
}

}  // namespace flinkolo::os::win
