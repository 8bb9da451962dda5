/*
 * Answers questions about the running system through the platform layer os::Current(): the version
 * record as a number or an edition name, environment references in texts, the application-data,
 * user and program folders, a program file's version strings and numbers, and a wait that keeps
 * window events running. No result is kept between calls; each call reads its facts anew. Failures
 * fall back to empty text, zero, an empty optional or a registry default; none is reported.
 */
#include "core/system_info.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "core/settings.h"
#include "core/text_units.h"
#include "os/platform.h"

namespace flinkolo {
namespace {

// The extended record first, then the short one.
std::optional<os::OsVersion> ReadAnyVersion() {
  auto& system = *os::Current().system;
  if (auto v = system.ReadVersion(true)) return v;
  // An empty result here means neither record could be read, which callers turn into 0 or an empty
  // name.
  return system.ReadVersion(false);
}

// Only the space character is trimmed. For empty or all-blank text the result is empty; otherwise
// find_last_not_of cannot be npos. Example: "  A " gives first 2 and last 2, so substr(2, 1) is
// "A".
std::string TrimBlanks(const std::string& text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Values longer than the lookup buffer of 256 characters are not inserted.
constexpr std::size_t kEnvironmentBufferChars = 256;
// Values that name themselves would be inserted again and again; this bounds the work.
constexpr int kMaxEnvironmentReplacements = 1000;

std::optional<std::string> LookUpVariable(const std::string& name) {
  auto value = os::Current().system->EnvironmentVariable(name);
  // An unset, empty or too long value is refused, with length counted in characters, not bytes;
  // the caller then leaves the reference as it stands.
  if (!value || value->empty() || CharacterCount(*value) >= kEnvironmentBufferChars) return std::nullopt;
  return value;
}

// The text's characters, each the bytes of one UTF-8 sequence.
std::vector<std::string> Characters(std::string_view text) {
  std::vector<std::string> chars;
  for (char c : text) {
    // A byte opens a new character unless it is a continuation byte (10xxxxxx). A continuation
    // byte at the very start still opens the first entry, so no byte is lost. Example: "aä" (61 C3
    // A4) gives {"a", "\xC3\xA4"}.
    if (chars.empty() || (static_cast<unsigned char>(c) & 0xC0) != 0x80) chars.emplace_back();
    chars.back() += c;
  }
  return chars;
}

std::string Joined(const std::vector<std::string>& chars, std::size_t from, std::size_t to) {
  std::string text;
  // Concatenates chars[from, to); from equal to to gives empty text, as for the name between "%%".
  for (std::size_t i = from; i < to; ++i) text += chars[i];
  return text;
}

}  // namespace

bool IsWindowsNT() {
  // Only the short version record is used here, unlike GetWindowsVersionNumber and GetWindowsName;
  // an unreadable record counts as not NT.
  const auto version = os::Current().system->ReadVersion(false);
  return version && version->platformId == os::kPlatformNT;
}

float GetWindowsVersionNumber() {
  const auto version = ReadAnyVersion();
  if (!version) return 0.0f;
  // The number goes through text: major 6 and minor 1 give "6.1" and the float 6.1. A parse error
  // gives 0, the same as a missing record.
  const std::string text = std::to_string(version->major) + "." + std::to_string(version->minor);
  float number = 0.0f;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  return error == std::errc() ? number : 0.0f;
}

std::string WindowsNameOf(const os::OsVersion& v) {
  const std::string sp = ToUpperText(TrimBlanks(v.csdVersion));
  // Any product type other than 1 is named as a server edition below.
  const bool workstation = v.productType == 1;
  // The platform is decided first. Win32s and the 9x family are named here from the minor number
  // and the trimmed, upper-cased service-pack text; only NT falls through to the switch on the
  // major number.
  switch (v.platformId) {
    case os::kPlatformWin32s:
      return "Win32s für Windows 3.x";
    case os::kPlatformWin9x:
      // Example: a service-pack text " b " trims and upper-cases to "B", so minor 0 gives "Windows
      // 95 OSR2".
      if (v.minor == 0) return sp == "A" ? "Windows 95 A" : (sp == "B" || sp == "C") ? "Windows 95 OSR2" : "Windows 95";
      if (v.minor == 10) return sp == "A" ? "Windows 98 SE" : "Windows 98";
      if (v.minor == 90) return "Windows ME";
      return "";
    case os::kPlatformNT:
      break;
    default:
      return "Unbekannte Version";
  }
  switch (v.major) {
    case 3:
      return "Windows NT 3." + std::to_string(v.minor);
    case 4: {
      // Only the last character of the service-pack text counts. "SERVICE PACK 4" ends in '4' and
      // gives the plain name; empty text gives '\0', which falls to the workstation or server
      // name.
      const char last = sp.empty() ? '\0' : sp.back();
      if (last >= '0' && last <= '5') return "Windows NT 4.0";
      return workstation ? "Windows NT 4.0 Workstation" : "Windows NT 4.0 Server";
    }
    case 5:
      if (v.minor == 0) {
        if (workstation) return "Windows 2000 Professional";
        // For a server the suite bits are tested in this order, so a mask with both bits set takes
        // the first name.
        if (v.suiteMask & 0x0002) return "Windows 2000 Advanced Server";
        if (v.suiteMask & 0x0080) return "Windows 2000 Datacenter Server";
        return "Windows 2000 Server";
      }
      if (v.minor == 1) {
        if (!workstation) return "Unbekannte Windows Server-Version";
        return (v.suiteMask & 0x0200) ? "Windows XP Home Edition" : "Windows XP Professional";
      }
      if (v.minor == 2) return workstation ? "Windows XP Professional / x64 Edition" : "Windows 2003 Server";
      return "Neue, unbekannte Windows-Version";
    case 6:
      if (v.minor == 0) return workstation ? "Windows Vista" : "Windows Server 2008";
      if (v.minor == 1) return workstation ? "Windows 7" : "Windows Server 2008 R2";
      // A minor above 1 gives empty text here, as an unknown 9x minor does; a major above 6 gives
      // "Unbekannte Version".
      return "";
    default:
      return "Unbekannte Version";
  }
}

std::string GetWindowsName() {
  const auto version = ReadAnyVersion();
  return version ? WindowsNameOf(*version) : "";
}

void ExpandEnvironmentText(std::string& text) {
  // Text without "%" returns untouched, without being split into characters.
  if (text.find('%') == std::string::npos) return;
  // Positions count characters, not bytes, and are zero-based here. The outer bound is the
  // length at the start, the inner bound the length when the inner scan starts; after a
  // replacement the outer scan starts again at the beginning while the inner scan goes on.
  std::vector<std::string> chars = Characters(text);
  const std::size_t outerEnd = chars.size();
  int replacements = 0;
  // Both bounds are also capped by the current size, since a replacement can shrink the vector
  // below them.
  for (std::size_t p = 0; p < outerEnd && p < chars.size(); ++p) {
    if (chars[p] != "%") continue;
    const std::size_t innerEnd = chars.size();
    for (std::size_t q = p + 1; q < innerEnd && q < chars.size(); ++q) {
      if (chars[q] != "%") continue;
      // The name is every character strictly between the two "%". When a lookup fails, p stays the
      // opener. Example: with X unset, "%X%Y%" next tries the name "X%Y".
      const auto value = LookUpVariable(Joined(chars, p + 1, q));
      if (!value) continue;
      // The count is checked before the change, so the 1001st found value is not inserted and both
      // loops stop with the text as replaced so far.
      if (++replacements > kMaxEnvironmentReplacements) break;
      const std::vector<std::string> inserted = Characters(*value);
      // The reference from p through q, both "%" included, is replaced by the value's characters.
      chars.erase(chars.begin() + static_cast<std::ptrdiff_t>(p),
                  chars.begin() + static_cast<std::ptrdiff_t>(q) + 1);
      chars.insert(chars.begin() + static_cast<std::ptrdiff_t>(p), inserted.begin(), inserted.end());
      p = 0;
    }
    if (replacements > kMaxEnvironmentReplacements) break;
  }
  // Rejoins the characters; where nothing was replaced the bytes are unchanged.
  text = Joined(chars, 0, chars.size());
}

bool ReferencesEnvironmentVariable(std::string_view text) {
  // A name ends at the next "%": every "%" closes the name before it and may open the next.
  for (std::size_t open = text.find('%'); open != std::string_view::npos;) {
    const std::size_t close = text.find('%', open + 1);
    // A last "%" without a partner ends the search with false.
    if (close == std::string_view::npos) break;
    // Adjacent "%%" name nothing and are skipped without a lookup.
    if (close > open + 1) {
      const std::string_view reference = text.substr(open, close - open + 1);
      const auto value = LookUpVariable(std::string(reference.substr(1, reference.size() - 2)));
      // A value that is its own reference is replaced by itself: the text stays as it was.
      if (value && *value != reference) return true;
    }
    // Example: "%A%B%" tries the name "A" and then "B".
    open = close;
  }
  return false;
}

std::string GetSpecialFolder(bool common) {
  auto& shell = *os::Current().shell;
  const int csidl = common ? os::kCsidlCommonAppData : os::kCsidlAppData;
  auto folder = shell.FolderPath(csidl);
  // Two shell questions are tried in turn, then the Shell Folders value in the registry, whose
  // read defaults to "C:\\". Text after a NUL is cut first.
  if (!folder) folder = shell.SpecialFolderPath(csidl);
  std::string path = folder ? TrimAtNull(*folder) : "";
  if (path.empty()) {
    const char* key = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
    path = common ? ReadRegString(Hive::LocalMachine, key, "Common AppData", "C:\\")
                  : ReadRegString(Hive::CurrentUser, key, "AppData", "C:\\");
  }
  // Example: "C:\\Data" becomes "C:\\Data\\", while "C:\\" stays as it is.
  if (path.empty() || path.back() != '\\') path += '\\';
  return path;
}

std::vector<std::string> GetUserOwnFolders() {
  std::vector<std::string> folders;
  for (os::UserFolder folder : os::kUserFolders) {
    const auto path = os::Current().shell->UserFolderPath(folder);
    // A folder whose answer is missing, or empty up to its first NUL, is left out; the order
    // follows os::kUserFolders.
    if (path && !TrimAtNull(*path).empty()) folders.push_back(TrimAtNull(*path));
  }
  return folders;
}

std::string GetProgramFilesFolder() {
  // When the variable is unset or too long for the lookup, the literal "%programfiles%" is
  // returned.
  std::string folder = "%programfiles%";
  ExpandEnvironmentText(folder);
  return folder;
}

std::string VersionBlockName(unsigned language, unsigned codePage) {
  char name[16];
  // Language in the high 16 bits, code page in the low 16, both masked first, as eight upper-case
  // hex digits; with the NUL that is nine bytes of the 16.
  std::snprintf(name, sizeof name, "%08X", ((language & 0xFFFFu) << 16) | (codePage & 0xFFFFu));
  return name;
}

namespace {

// The first `count` fields of the file's version strings, in the order below.
FileVersionInfo ReadVersionStrings(const std::string& path, std::size_t count) {
  FileVersionInfo info;
  auto& versions = *os::Current().versions;
  const auto block = versions.Load(path);
  if (!block) return info;
  const auto translation = versions.QueryBytes(*block, "\\VarFileInfo\\Translation");
  // Without a version block, or without a translation of at least four bytes, every field stays
  // empty.
  if (!translation || translation->size() < 4) return info;
  const auto byteAt = [&](std::size_t i) { return static_cast<unsigned>(static_cast<unsigned char>((*translation)[i])); };
  // The first translation entry picks the string block: language in bytes 0-1, code page in bytes
  // 2-3, each low byte first. Example: 07 04 B0 04 gives language 0x0407 and code page 0x04B0,
  // block "040704B0".
  const std::string blockName = VersionBlockName(byteAt(0) | (byteAt(1) << 8), byteAt(2) | (byteAt(3) << 8));

  constexpr std::size_t kMaxFieldChars = 254;
  const std::array<std::pair<const char*, std::string*>, 8> fields{{
      {"CompanyName", &info.CompanyName},
      {"FileDescription", &info.FileDescription},
      {"FileVersion", &info.FileVersion},
      {"InternalName", &info.InternalName},
      {"LegalCopyright", &info.LegalCopyright},
      {"OriginalFileName", &info.OriginalFileName},
      {"ProductName", &info.ProductName},
      {"ProductVersion", &info.ProductVersion},
  }};
  // A count above eight is clamped to all fields; a count of 1 queries CompanyName alone.
  for (const auto& [key, field] : std::span(fields).first(std::min(count, fields.size()))) {
    const auto value = versions.QueryText(*block, "\\StringFileInfo\\" + blockName + "\\" + key);
    // The first key that is missing ends the reading; it and the later fields stay empty.
    if (!value) break;
    *field = FirstCharacters(TrimAtNull(*value), kMaxFieldChars);
  }
  return info;
}

}  // namespace

FileVersionInfo GetFileVersionStrings(const std::string& path) { return ReadVersionStrings(path, 8); }

// With one field read, a missing CompanyName gives empty text and no other key is queried.
std::string GetFileCompanyName(const std::string& path) { return ReadVersionStrings(path, 1).CompanyName; }

std::optional<FileVersionNumbers> GetFileVersionNumbers(const std::string& path) {
  auto& versions = *os::Current().versions;
  const auto block = versions.Load(path);
  if (!block) return std::nullopt;
  // The fixed part: signature 0xFEEF04BD, structure version, then the file version as two
  // 32-bit numbers, each with its higher half first.
  const auto fixed = versions.QueryBytes(*block, "\\");
  constexpr std::size_t kFileVersionEnd = 16;
  if (!fixed || fixed->size() < kFileVersionEnd) return std::nullopt;
  // Two bytes taken low byte first form a 16-bit word.
  const auto word = [&](std::size_t at) {
    return static_cast<unsigned>(static_cast<unsigned char>((*fixed)[at])) |
           static_cast<unsigned>(static_cast<unsigned char>((*fixed)[at + 1])) << 8;
  };
  // A part whose first four bytes are not BD 04 EF FE gives nothing.
  if (word(0) != 0x04BD || word(2) != 0xFEEF) return std::nullopt;
  // Within each 32-bit number the lower word comes first, so bytes 10-11 give major and 8-9 minor.
  // Example: bytes 01 00 06 00 at 8 give major 6, minor 1.
  return FileVersionNumbers{word(10), word(8), word(14), word(12)};
}

void WaitSeconds(int seconds) {
  auto& clock = *os::Current().clock;
  const std::int64_t end = clock.LocalSeconds() + seconds;
  // Zero or negative seconds return at once. Otherwise short sleeps alternate with pending window
  // events, so the program stays responsive while it waits.
  while (end > clock.LocalSeconds()) {
    clock.Sleep(10);
    clock.DoEvents();
  }
}

}  // namespace flinkolo
