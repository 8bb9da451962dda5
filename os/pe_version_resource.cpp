#include "os/pe_version_resource.h"

#include <algorithm>
#include <vector>

namespace flinkolo::os {
namespace {

constexpr std::uint32_t kVersionType = 16;  // RT_VERSION
constexpr std::uint32_t kVersionId = 1;     // VS_VERSION_INFO
constexpr std::uint32_t kResourceDirectory = 2;
constexpr std::uint32_t kSubdirectory = 0x80000000u;
constexpr std::uint32_t kMaxSections = 96;  // what the Windows loader accepts
constexpr std::uint32_t kMaxEntries = 4096;
// Version resources are a few kilobytes; a size far beyond that is a broken file.
constexpr std::uint32_t kMaxResourceSize = 1024 * 1024;

std::uint32_t U16(const std::string& bytes, std::size_t at) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at])) |
         static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 8;
}

std::uint32_t U32(const std::string& bytes, std::size_t at) {
  return U16(bytes, at) | U16(bytes, at + 2) << 16;
}

struct Section {
  std::uint32_t virtualAddress;
  std::uint32_t rawSize;
  std::uint32_t rawOffset;
};

// Everything read is checked for its full length: a short read makes the answer unsure. The
// file is read a window at a time, since the headers lie together at its start and the resource
// directories together with the data they lead to; each read of a file costs more than its size.
class Reader {
 public:
  explicit Reader(const ReadFileBytes& read) : read_(read) {}
  std::optional<std::string> Exactly(std::uint64_t offset, std::uint32_t size) {
    if (offset < windowAt_ || offset + size > windowAt_ + window_.size()) {
      windowAt_ = offset;
      window_ = read_(offset, std::max(size, kWindowSize));
    }
    if (offset + size > windowAt_ + window_.size()) return std::nullopt;
    return window_.substr(static_cast<std::size_t>(offset - windowAt_), size);
  }

 private:
  static constexpr std::uint32_t kWindowSize = 4096;
  const ReadFileBytes& read_;
  std::uint64_t windowAt_ = 0;
  std::string window_;
};

// The file offset of a relative virtual address, found the way a module mapped as data finds it:
// in the section whose raw data covers it.
std::optional<std::uint64_t> FileOffset(const std::vector<Section>& sections, std::uint32_t rva) {
  for (const Section& section : sections)
    if (section.virtualAddress <= rva && rva - section.virtualAddress < section.rawSize)
      return std::uint64_t{section.rawOffset} + (rva - section.virtualAddress);
  return std::nullopt;
}

struct DirectoryEntry {
  std::uint32_t name;
  std::uint32_t offset;
};

std::optional<std::vector<DirectoryEntry>> ReadDirectory(Reader& reader, std::uint64_t at) {
  const auto header = reader.Exactly(at, 16);
  if (!header) return std::nullopt;
  const std::uint32_t count = U16(*header, 12) + U16(*header, 14);
  if (count > kMaxEntries) return std::nullopt;
  std::vector<DirectoryEntry> entries;
  if (count == 0) return entries;
  const auto table = reader.Exactly(at + 16, count * 8);
  if (!table) return std::nullopt;
  for (std::uint32_t i = 0; i < count; ++i) entries.push_back({U32(*table, i * 8), U32(*table, i * 8 + 4)});
  return entries;
}

// The subdirectory of the entry with that numeric id: found, missing, or unsure (empty optional
// inside means missing).
struct Lookup {
  bool sure = false;
  std::optional<std::uint32_t> subdirectory;
};

Lookup FindSubdirectory(const std::vector<DirectoryEntry>& entries, std::uint32_t id) {
  for (const DirectoryEntry& entry : entries) {
    if ((entry.name & kSubdirectory) || entry.name != id) continue;
    if (!(entry.offset & kSubdirectory)) return {};
    return {true, entry.offset & ~kSubdirectory};
  }
  return {true, std::nullopt};
}

}  // namespace

PeVersionResource FindPeVersionResource(const ReadFileBytes& read) {
  Reader reader(read);
  const PeVersionResource unsure;
  const PeVersionResource notThere{PeVersionSearch::NotThere, ""};

  const auto dos = reader.Exactly(0, 64);
  if (!dos || (*dos)[0] != 'M' || (*dos)[1] != 'Z') return unsure;
  const std::uint32_t ntAt = U32(*dos, 0x3C);
  const auto nt = reader.Exactly(ntAt, 24);
  if (!nt || nt->compare(0, 4, std::string("PE\0\0", 4)) != 0) return unsure;
  const std::uint32_t sectionCount = U16(*nt, 6);
  const std::uint32_t optionalSize = U16(*nt, 20);
  if (sectionCount > kMaxSections) return unsure;
  const auto optional = reader.Exactly(ntAt + 24, optionalSize);
  if (!optional || optionalSize < 2) return unsure;
  // The data directories follow the fields of PE32 (0x10b) or PE32+ (0x20b).
  std::size_t directoriesAt = 0;
  switch (U16(*optional, 0)) {
    case 0x10b:
      directoriesAt = 96;
      break;
    case 0x20b:
      directoriesAt = 112;
      break;
    default:
      return unsure;
  }
  if (optionalSize < directoriesAt || optionalSize < 64) return unsure;
  const std::uint32_t headersSize = U32(*optional, 60);
  const std::uint32_t directoryCount = U32(*optional, directoriesAt - 4);
  if (directoryCount <= kResourceDirectory) return notThere;
  const std::size_t resourceEntryAt = directoriesAt + kResourceDirectory * 8;
  if (optionalSize < resourceEntryAt + 8) return unsure;
  const std::uint32_t resourceRva = U32(*optional, resourceEntryAt);
  if (resourceRva == 0) return notThere;
  // A directory inside the headers is found at its address as an offset; such files are left
  // to the system.
  if (resourceRva < headersSize) return unsure;

  std::vector<Section> sections;
  if (sectionCount > 0) {
    const auto table = reader.Exactly(std::uint64_t{ntAt} + 24 + optionalSize, sectionCount * 40);
    if (!table) return unsure;
    for (std::uint32_t i = 0; i < sectionCount; ++i)
      sections.push_back({U32(*table, i * 40 + 12), U32(*table, i * 40 + 16), U32(*table, i * 40 + 20)});
  }
  const auto root = FileOffset(sections, resourceRva);
  if (!root) return unsure;

  const auto types = ReadDirectory(reader, *root);
  if (!types) return unsure;
  // A named type such as "MUI" (the language data of Windows' own files, which sends the system
  // to another file for its texts) and an id beyond 16 bits (which the system cuts) are left to
  // the system.
  for (const DirectoryEntry& entry : *types)
    if ((entry.name & kSubdirectory) || entry.name > 0xFFFF) return unsure;
  const Lookup type = FindSubdirectory(*types, kVersionType);
  if (!type.sure) return unsure;
  if (!type.subdirectory) return notThere;
  const auto names = ReadDirectory(reader, *root + *type.subdirectory);
  if (!names) return unsure;
  const Lookup name = FindSubdirectory(*names, kVersionId);
  if (!name.sure) return unsure;
  if (!name.subdirectory) return notThere;
  const auto languages = ReadDirectory(reader, *root + *name.subdirectory);
  // With several languages the system picks one by its own preferences.
  if (!languages || languages->size() != 1 || ((*languages)[0].offset & kSubdirectory)) return unsure;

  const auto data = reader.Exactly(*root + (*languages)[0].offset, 16);
  if (!data) return unsure;
  const std::uint32_t size = U32(*data, 4);
  const auto at = FileOffset(sections, U32(*data, 0));
  if (!at || size > kMaxResourceSize) return unsure;
  auto bytes = reader.Exactly(*at, size);
  if (!bytes) return unsure;
  return {PeVersionSearch::Found, std::move(*bytes)};
}

std::optional<std::string> VersionBlockOfResource(const std::string& resource) {
  static const std::string key("V\0S\0_\0V\0E\0R\0S\0I\0O\0N\0_\0I\0N\0F\0O\0\0\0", 32);
  // A 32-bit resource: its type word (0 or 1) where the 16-bit kind has its key's first letter.
  if (resource.size() < 6 + key.size() || static_cast<unsigned char>(resource[4]) >= ' ' ||
      resource.compare(6, key.size(), key) != 0)
    return std::nullopt;
  const std::size_t length = U16(resource, 0);
  std::string block(resource.size() * 2 + 4, '\0');
  std::copy_n(resource.begin(), std::min(resource.size(), block.size()), block.begin());
  if (block.size() >= length + 4) block.replace(length, 4, "FE2X");
  return block;
}

}  // namespace flinkolo::os
