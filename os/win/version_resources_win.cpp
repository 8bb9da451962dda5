#include <windows.h>

#include "os/pe_version_resource.h"
#include "os/win/platform_win.h"
#include "os/win/text_win.h"
#include "os/win/unique_handle.h"

namespace flinkolo::os::win {

namespace {

// The system looks a name without a folder up along the search path, and gives a name without
// an extension the extension ".dll": only a full path to a file with an extension is read
// directly, as the same file.
bool IsFullPathWithExtension(const std::string& path) {
  const bool drive = path.size() > 3 && path[1] == ':' && path[2] == '\\';
  const bool share = path.starts_with("\\\\");
  const auto name = path.find_last_of('\\');
  return (drive || share) && path.find('.', name == std::string::npos ? 0 : name) != std::string::npos;
}

}  // namespace

DirectVersionBlock ReadVersionBlockDirectly(const std::string& path) {
  const std::string ansiPath = ToAnsi(path);
  if (!IsFullPathWithExtension(ansiPath)) return {};
  // Shared as the loader shares a module it maps as data: a file someone writes to is left to
  // the system, which then fails on it as well.
  UniqueFileHandle file(CreateFileA(ansiPath.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return {};
  const auto read = [&file](std::uint64_t offset, std::uint32_t size) {
    std::string bytes(size, '\0');
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    DWORD got = 0;
    if (size && !ReadFile(file.get(), bytes.data(), size, &got, &at)) got = 0;
    bytes.resize(got);
    return bytes;
  };
  const PeVersionResource resource = FindPeVersionResource(read);
  switch (resource.search) {
    case PeVersionSearch::NotThere:
      return {true, std::nullopt};
    case PeVersionSearch::Found:
      if (auto block = VersionBlockOfResource(resource.bytes)) return {true, std::move(block)};
      return {};
    case PeVersionSearch::Unsure:
      return {};
  }
  return {};
}

std::optional<std::string> ReadVersionBlockThroughSystem(const std::string& path) {
  const std::string ansiPath = ToAnsi(path);
  DWORD unused = 0;
  const DWORD size = GetFileVersionInfoSizeA(ansiPath.c_str(), &unused);
  if (size == 0) return std::nullopt;
  std::string block(size, '\0');
  if (!GetFileVersionInfoA(ansiPath.c_str(), 0, size, block.data())) return std::nullopt;
  return block;
}

// The system maps the whole file as a module for this, twice (size, then data): under Wine that
// took most of the time of switching off the services of other vendors.
std::optional<std::string> WinVersionResources::Load(const std::string& path) {
  DirectVersionBlock direct = ReadVersionBlockDirectly(path);
  if (direct.decided) return std::move(direct.block);
  return ReadVersionBlockThroughSystem(path);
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

std::optional<std::string> WinVersionResources::QueryBytes(const std::string& block,
                                                           const std::string& subBlock) {
  const auto found = Locate(block, subBlock);
  if (!found || found->first + found->second > block.data() + block.size()) return std::nullopt;
  return std::string(found->first, found->second);
}

std::optional<std::string> WinVersionResources::QueryText(const std::string& block,
                                                          const std::string& subBlock) {
  const auto found = Locate(block, subBlock);
  if (!found) return std::nullopt;
  // For texts the length counts characters; the text ends at its NUL within the block.
  const auto room = static_cast<std::size_t>(block.data() + block.size() - found->first);
  return FromAnsi(found->first, strnlen(found->first, room));
}

std::optional<std::string> WinVersionResources::LoadStringResource(const std::string& module, int id,
                                                                   int bufferChars) {
  // Loaded as data only: reading a name must never run a module's code.
  UniqueModule library(LoadLibraryExA(ToAnsi(module).c_str(), nullptr,
                                      LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE));
  if (!library) return std::nullopt;
  std::string buffer(static_cast<std::size_t>(bufferChars > 0 ? bufferChars : 1), '\0');
  const int length = LoadStringA(library.get(), static_cast<UINT>(id), buffer.data(), bufferChars);
  if (length <= 0) return std::nullopt;
  return FromAnsi(buffer.data(), strnlen(buffer.data(), buffer.size()));
}

}  // namespace flinkolo::os::win
