// The version resource found in a program file's own bytes, on small PE images made here.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <ostream>
#include <vector>

#include "os/pe_version_resource.h"

namespace flinkolo::os {
namespace {

// Little-endian, low byte first: Put16(b, 0, 0x154) writes 0x54 and then 0x01.
void Put16(std::string& bytes, std::size_t at, std::uint32_t value) {
  bytes[at] = static_cast<char>(value & 0xFF);
  bytes[at + 1] = static_cast<char>((value >> 8) & 0xFF);
}
// Writes the low half first, so the 32-bit value is stored little-endian as well.
void Put32(std::string& bytes, std::size_t at, std::uint32_t value) {
  Put16(bytes, at, value & 0xFFFF);
  Put16(bytes, at + 2, value >> 16);
}

// A version resource of the 32-bit kind: header, key, fixed part, then filler up to its length.
std::string VersionResource(std::uint32_t length, std::uint32_t size) {
  // The filler is 0x11, so padding past the length cannot be mistaken for zero bytes.
  std::string bytes(size, '\x11');
  // The UTF-16 key VS_VERSION_INFO: 15 characters plus the NUL, 2 bytes each, make 32 bytes.
  const std::string key("V\0S\0_\0V\0E\0R\0S\0I\0O\0N\0_\0I\0N\0F\0O\0\0\0", 32);
  Put16(bytes, 0, length);
  // The value length 52 is the size of the fixed file info that follows the key.
  Put16(bytes, 2, 52);
  Put16(bytes, 4, 0);
  bytes.replace(6, key.size(), key);
  // The header's 6 bytes plus the key's 32 make 38, rounded up to a 4-byte boundary gives 40,
  // where the fixed part's signature value stands.
  Put32(bytes, 40, 0xFEEF04BD);
  return bytes;
}

struct Leaf {
  std::uint32_t type;
  std::uint32_t name;
  std::uint32_t language;
  std::string data;
};

// A resource section as linkers lay it out: the directories by type, name and language, the
// data entries, then the data.
std::string ResourceSection(const std::vector<Leaf>& leaves, std::uint32_t rva) {
  // Groups leaves by type and then name; std::map keeps the ids ascending, in the order the
  // directory entries are laid out.
  std::map<std::uint32_t, std::map<std::uint32_t, std::vector<const Leaf*>>> tree;
  for (const Leaf& leaf : leaves) tree[leaf.type][leaf.name].push_back(&leaf);
  // A directory is a 16-byte header plus 8 bytes per entry: two entries take 32 bytes.
  const auto directorySize = [](std::size_t entries) { return static_cast<std::uint32_t>(16 + 8 * entries); };

  // Where everything goes.
  std::uint32_t at = directorySize(tree.size());
  // The offsets of each type's name directory, placed one after another behind the root directory,
  // followed by the language directories.
  std::map<std::uint32_t, std::uint32_t> nameDirectory;
  std::map<std::pair<std::uint32_t, std::uint32_t>, std::uint32_t> languageDirectory;
  for (const auto& [type, names] : tree) {
    nameDirectory[type] = at;
    at += directorySize(names.size());
  }
  for (const auto& [type, names] : tree)
    for (const auto& [name, languages] : names) {
      languageDirectory[{type, name}] = at;
      at += directorySize(languages.size());
    }
  // Each data entry takes 16 bytes; all the data comes after every entry, each piece rounded up to
  // 4 bytes, so the 10-byte "ICON-BYTES" takes 12.
  std::map<const Leaf*, std::uint32_t> dataEntry, data;
  for (const Leaf& leaf : leaves) {
    dataEntry[&leaf] = at;
    at += 16;
  }
  for (const Leaf& leaf : leaves) {
    data[&leaf] = at;
    at += static_cast<std::uint32_t>((leaf.data.size() + 3) / 4 * 4);
  }

  std::string section(at, '\0');
  const auto directory = [&section](std::uint32_t offset, std::size_t entries) {
    // Only the count at offset 14, the number of ID entries, is filled; the named count at 12 and
    // the other header fields stay zero.
    Put16(section, offset + 14, static_cast<std::uint32_t>(entries));
  };
  directory(0, tree.size());
  std::size_t typeIndex = 0;
  for (const auto& [type, names] : tree) {
    Put32(section, 16 + 8 * typeIndex, type);
    // The high bit marks the offset as leading to another directory rather than to a data entry.
    Put32(section, 16 + 8 * typeIndex + 4, 0x80000000u | nameDirectory[type]);
    ++typeIndex;
    directory(nameDirectory[type], names.size());
    std::size_t nameIndex = 0;
    for (const auto& [name, languages] : names) {
      const std::uint32_t nameEntry = nameDirectory[type] + 16 + 8 * static_cast<std::uint32_t>(nameIndex++);
      const std::uint32_t languagesAt = languageDirectory[{type, name}];
      Put32(section, nameEntry, name);
      Put32(section, nameEntry + 4, 0x80000000u | languagesAt);
      directory(languagesAt, languages.size());
      for (std::size_t i = 0; i < languages.size(); ++i) {
        const Leaf& leaf = *languages[i];
        Put32(section, languagesAt + 16 + 8 * i, leaf.language);
        // Language entries point straight at a data entry, so this offset has no high bit.
        Put32(section, languagesAt + 16 + 8 * i + 4, dataEntry[&leaf]);
        // The data entry holds the data's RVA, the section's RVA plus its offset in the section,
        // while directory offsets stay relative to the section's start.
        Put32(section, dataEntry[&leaf], rva + data[&leaf]);
        Put32(section, dataEntry[&leaf] + 4, static_cast<std::uint32_t>(leaf.data.size()));
        section.replace(data[&leaf], leaf.data.size(), leaf.data);
      }
    }
  }
  return section;
}

// The defaults give a well-formed PE32 file with a resource directory; each case changes one of
// them.
struct Image {
  bool pe32plus = false;
  std::vector<Leaf> leaves;
  bool resourceDirectory = true;
  std::uint32_t dataDirectories = 16;
  std::uint32_t resourceRvaOffset = 0;  // added to the resource directory's address
  std::uint32_t sectionOffset = 0x200;  // where the section's bytes lie in the file
};

constexpr std::uint32_t kHeadersSize = 0x200;
constexpr std::uint32_t kSectionRva = 0x1000;

// A PE file with one section, the resources, behind 0x200 bytes of headers (or further back).
std::string PeFile(const Image& image) {
  const std::string section = ResourceSection(image.leaves, kSectionRva);
  // The raw size is rounded up to 0x200: a section of 0x1A0 bytes takes 0x200, one of 0x210 takes
  // 0x400.
  const std::uint32_t rawSize = static_cast<std::uint32_t>((section.size() + 0x1FF) / 0x200 * 0x200);
  std::string file(image.sectionOffset + rawSize, '\0');
  file.replace(0, 2, "MZ");
  constexpr std::uint32_t nt = 0x80;
  // The DOS header's field at 0x3C points to the PE signature at 0x80.
  Put32(file, 0x3C, nt);
  file.replace(nt, 4, std::string("PE\0\0", 4));
  // The data directories start 96 bytes into a PE32 optional header and 112 bytes into a PE32+
  // one.
  const std::uint32_t directoriesAt = image.pe32plus ? 112 : 96;
  const std::uint32_t optionalSize = directoriesAt + 8 * image.dataDirectories;
  // The machine field, one section, and the optional header's size including all its data
  // directories.
  Put16(file, nt + 4, image.pe32plus ? 0x8664 : 0x14C);
  Put16(file, nt + 6, 1);
  Put16(file, nt + 20, optionalSize);
  const std::uint32_t optional = nt + 24;
  // The optional header's magic: 0x10B for PE32, 0x20B for PE32+.
  Put16(file, optional, image.pe32plus ? 0x20B : 0x10B);
  Put32(file, optional + 60, kHeadersSize);
  // The count of data directories sits in the 4 bytes just before them.
  Put32(file, optional + directoriesAt - 4, image.dataDirectories);
  // The resource directory is entry 2, 16 bytes in, so a count of 2 leaves it out;
  // resourceRvaOffset can move it outside the only section.
  if (image.resourceDirectory && image.dataDirectories > 2) {
    Put32(file, optional + directoriesAt + 16, kSectionRva + image.resourceRvaOffset);
    Put32(file, optional + directoriesAt + 20, static_cast<std::uint32_t>(section.size()));
  }
  // The section header follows the optional header: name, then virtual size, RVA, raw size and raw
  // offset at 8, 12, 16 and 20.
  const std::uint32_t sectionHeader = optional + optionalSize;
  file.replace(sectionHeader, 5, ".rsrc");
  Put32(file, sectionHeader + 8, static_cast<std::uint32_t>(section.size()));
  Put32(file, sectionHeader + 12, kSectionRva);
  Put32(file, sectionHeader + 16, rawSize);
  Put32(file, sectionHeader + 20, image.sectionOffset);
  file.replace(image.sectionOffset, section.size(), section);
  return file;
}

// The reader holds the string by reference, so the string must outlive it; a read past the end
// gives an empty string, and a read over the end gives the bytes up to it.
ReadFileBytes ReaderOf(const std::string& file) {
  return [&file](std::uint64_t offset, std::uint32_t size) {
    return offset < file.size() ? file.substr(static_cast<std::size_t>(offset), size) : std::string();
  };
}

const std::string kVersion = VersionResource(0x154, 0x154);
const std::string kOtherVersion = VersionResource(0x60, 0x60);
// Type 3 is the icon type and 16 the version type; both leaves use the name id 1.
const Leaf kIcon{3, 1, 0x409, "ICON-BYTES"};
const Leaf kVersionLeaf{16, 1, 0x407, kVersion};

struct SearchCase {
  const char* name;
  std::function<std::string()> file;
  PeVersionSearch search;
  std::string bytes;
};
void PrintTo(const SearchCase& c, std::ostream* out) { *out << c.name; }

class PeVersionResources : public ::testing::TestWithParam<SearchCase> {};

// Bytes are expected only when the search reports Found; every other outcome carries an empty
// string.
TEST_P(PeVersionResources, AreFoundOrTheFileIsLeftToTheSystem) {
  const std::string file = GetParam().file();
  const PeVersionResource found = FindPeVersionResource(ReaderOf(file));
  EXPECT_EQ(found.search, GetParam().search);
  EXPECT_EQ(found.bytes, GetParam().bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Table, PeVersionResources,
    ::testing::Values(SearchCase{"Pe32WithAnIconAndAVersion",
                                 [] {
                                   return PeFile({.leaves = {kIcon, kVersionLeaf}});
                                 },
                                 PeVersionSearch::Found, kVersion},
                      SearchCase{"Pe32PlusWithAVersion",
                                 [] { return PeFile({.pe32plus = true, .leaves = {kVersionLeaf}}); },
                                 PeVersionSearch::Found, kVersion},
                      SearchCase{"TheVersionWithTheIdOneAmongOthers",
                                 [] {
                                   // Only the version under the name id 1 is taken, even when
                                   // another version comes first.
                                   return PeFile({.leaves = {{16, 2, 0x407, kOtherVersion}, kVersionLeaf}});
                                 },
                                 PeVersionSearch::Found, kVersion},
                      SearchCase{"NoResourceDirectory",
                                 [] { return PeFile({.leaves = {kIcon}, .resourceDirectory = false}); },
                                 PeVersionSearch::NotThere, ""},
                      SearchCase{"TooFewDataDirectoriesForResources",
                                 [] { return PeFile({.leaves = {kVersionLeaf}, .dataDirectories = 2}); },
                                 PeVersionSearch::NotThere, ""},
                      SearchCase{"ResourcesWithoutAVersion", [] { return PeFile({.leaves = {kIcon}}); },
                                 PeVersionSearch::NotThere, ""},
                      SearchCase{"AVersionUnderAnotherIdOnly",
                                 [] {
                                   return PeFile({.leaves = {{16, 2, 0x407, kVersion}}});
                                 },
                                 PeVersionSearch::NotThere, ""},
                      // The system picks among languages by its own preferences.
                      SearchCase{"TheVersionInTwoLanguages",
                                 [] {
                                   return PeFile({.leaves = {kVersionLeaf, {16, 1, 0x409, kOtherVersion}}});
                                 },
                                 PeVersionSearch::Unsure, ""},
                      // A named type such as "MUI" may send the system to another file.
                      SearchCase{"ANamedTypeBesideTheVersion",
                                 [] {
                                   // The high bit makes this a named type rather than a numbered
                                   // one.
                                   return PeFile({.leaves = {kVersionLeaf, {0x80000000u | 0x40, 1, 0x409, "MUI"}}});
                                 },
                                 PeVersionSearch::Unsure, ""},
                      SearchCase{"ATypeIdBeyond16Bits",
                                 [] {
                                   // A type id that does not fit into 16 bits.
                                   return PeFile({.leaves = {kVersionLeaf, {0x10010, 1, 0x409, kOtherVersion}}});
                                 },
                                 PeVersionSearch::Unsure, ""},
                      SearchCase{"ATextFile", [] { return std::string("Kein Programm, nur Text."); },
                                 PeVersionSearch::Unsure, ""},
                      SearchCase{"AnEmptyFile", [] { return std::string(); }, PeVersionSearch::Unsure, ""},
                      SearchCase{"ADosProgramWithoutPeHeader", [] { return "MZ" + std::string(200, '\0'); },
                                 PeVersionSearch::Unsure, ""},
                      SearchCase{"CutOffInsideTheVersion",
                                 [] {
                                   const std::string file = PeFile({.leaves = {kVersionLeaf}});
                                   // Keeps 20 bytes of the version data, so its stated length runs
                                   // past the end of the file.
                                   return file.substr(0, file.find(kVersion) + 20);
                                 },
                                 PeVersionSearch::Unsure, ""},
                      SearchCase{"CutOffAfterTheHeaders",
                                 [] { return PeFile({.leaves = {kVersionLeaf}}).substr(0, kHeadersSize); },
                                 PeVersionSearch::Unsure, ""},
                      SearchCase{
                          "ResourceDirectoryOutsideEverySection",
                          [] { return PeFile({.leaves = {kVersionLeaf}, .resourceRvaOffset = 0x100000}); },
                          PeVersionSearch::Unsure, ""}));

// Each read of a file costs more than its size: the headers come in one read, the resource
// directories with the data they lead to in another.
TEST(PeVersionResourceReads, TakeTheHeadersAndTheResourcesInOneReadEach) {
  // With the section at 0x10000 no read of the headers can also cover the resources, so exactly
  // two reads are expected: one at 0 and one at the section's start.
  const std::string file = PeFile({.leaves = {kIcon, kVersionLeaf}, .sectionOffset = 0x10000});
  std::vector<std::pair<std::uint64_t, std::uint32_t>> reads;
  const ReadFileBytes counting = [&](std::uint64_t offset, std::uint32_t size) {
    reads.emplace_back(offset, size);
    return ReaderOf(file)(offset, size);
  };
  const PeVersionResource found = FindPeVersionResource(counting);
  EXPECT_EQ(found.search, PeVersionSearch::Found);
  EXPECT_EQ(found.bytes, kVersion);
  ASSERT_EQ(reads.size(), 2u);
  EXPECT_EQ(reads[0].first, 0u);
  EXPECT_EQ(reads[1].first, 0x10000u);
}

struct BlockCase {
  const char* name;
  std::string resource;
  bool converted;
  std::size_t signatureAt;  // where "FE2X" stands, or npos
};
void PrintTo(const BlockCase& c, std::ostream* out) { *out << c.name; }

class VersionBlocks : public ::testing::TestWithParam<BlockCase> {};

TEST_P(VersionBlocks, HoldTheResourceInRoomForTheAnsiQueries) {
  const BlockCase& c = GetParam();
  const auto block = VersionBlockOfResource(c.resource);
  ASSERT_EQ(block.has_value(), c.converted);
  if (!block) return;
  // The block holds the resource and then zeros as long as the resource plus 4, which doubles its
  // size and adds 4 bytes.
  ASSERT_EQ(block->size(), c.resource.size() * 2 + 4);
  std::string expected = c.resource + std::string(c.resource.size() + 4, '\0');
  // "FE2X" is written at the resource's own length; when that length exceeds the bytes, no
  // signature is expected.
  if (c.signatureAt != std::string::npos) expected.replace(c.signatureAt, 4, "FE2X");
  EXPECT_EQ(*block, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, VersionBlocks,
    ::testing::Values(
        BlockCase{"ExactLength", VersionResource(0x154, 0x154), true, 0x154},
        // The signature goes after the resource's own length, over the padding the file has.
        BlockCase{"PaddedBeyondItsLength", VersionResource(0x150, 0x154), true, 0x150},
        BlockCase{"LengthBeyondTheRoom", VersionResource(0xFFFF, 0x154), true, std::string::npos},
        BlockCase{"SixteenBitKind",
                  std::string("\x54\x01\x34\x00VS_VERSION_INFO\0", 20) + std::string(300, '\0'), false, 0},
        BlockCase{"AnotherKey",
                  [] {
                    std::string resource = VersionResource(0x154, 0x154);
                    // Changing the key's first character is enough for the resource to be refused.
                    resource[6] = 'X';
                    return resource;
                  }(),
                  false, 0},
        BlockCase{"TooShortForItsKey", VersionResource(0x154, 0x154).substr(0, 30), false, 0}));

}  // namespace
}  // namespace flinkolo::os
