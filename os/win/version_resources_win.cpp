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

namespace {

// Where VerQueryValue finds a sub-block, if that lies inside the block: a broken
// resource could claim otherwise.
std::optional<std::pair<const char*, UINT>> Locate(const std::string& block, const std::string& subBlock) {
  void* value = nullptr;
  UINT length = 0;
  if (!VerQueryValueA(block.data(), ToAnsi(subBlock).c_str(), &value, &length) || value == nullptr)
    return std::nullopt;
  const char* begin = static_cast<const char*>(value);
  if (begin < block.data() || begin >= block.data() + block.size()) return std::nullopt;
  return std::pair{begin, length};
}

}  // namespace

std::optional<std::string> WinVersionResources::QueryBytes(const std::string& block, const std::string& subBlock) {
  const auto found = Locate(block, subBlock);
  if (!found || found->first + found->second > block.data() + block.size()) return std::nullopt;
  return std::string(found->first, found->second);
}

std::optional<std::string> WinVersionResources::QueryText(const std::string& block, const std::string& subBlock) {
  const auto found = Locate(block, subBlock);
  if (!found) return std::nullopt;
  // For texts the length counts characters; the text ends at its NUL within the block.
  const auto room = static_cast<std::size_t>(block.data() + block.size() - found->first);
  return FromAnsi(found->first, strnlen(found->first, room));
}

std::optional<std::string> WinVersionResources::LoadStringResource(const std::string& module, int id,
                                                                   int bufferChars) {
  // Loaded as data only: reading a name must never run a module's code.
  UniqueModule library(
      LoadLibraryExA(ToAnsi(module).c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE));
  if (!library) return std::nullopt;
  std::string buffer(static_cast<std::size_t>(bufferChars > 0 ? bufferChars : 1), '\0');
  const int length = LoadStringA(library.get(), static_cast<UINT>(id), buffer.data(), bufferChars);
  if (length <= 0) return std::nullopt;
  return FromAnsi(buffer.data(), strnlen(buffer.data(), buffer.size()));
}

}  // namespace flinkolo::os::win
