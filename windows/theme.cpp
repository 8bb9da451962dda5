/*
 * Reads the program's colours from an INI-like theme file. LoadProgramTheme reads the file next to
 * the program, with a size cap, and passes its text to ParseTheme, which keeps the colours of one
 * named section. Each value goes through ParseColour, and any value it rejects leaves that colour
 * unset.
 */
#include "windows/theme.h"

#include <algorithm>
#include <cctype>

#include "core/file_system.h"
#include "core/program.h"
#include "core/text_units.h"
#include "os/files.h"
#include "os/platform.h"

namespace flinkolo {
namespace {

// A theme is a few hundred bytes; a file far larger than that is no theme of ours.
constexpr std::size_t kMostThemeBytes = 64 * 1024;

std::string_view Trim(std::string_view text) {
  // Spaces, tabs and the CR of a CRLF line end are cut; an all-blank text gives an empty one.
  const auto first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

std::optional<std::uint32_t> ParseColour(std::string_view text) {
  // Only the exact form #RRGGBB passes; "#FFF" or any text after the six digits gives no colour.
  if (text.size() != 7 || text[0] != '#') return std::nullopt;
  std::uint32_t rgb = 0;
  for (char c : text.substr(1)) {
    if (!std::isxdigit(static_cast<unsigned char>(c))) return std::nullopt;
    const int digit = std::isdigit(static_cast<unsigned char>(c))
                          ? c - '0'
                          : std::tolower(static_cast<unsigned char>(c)) - 'a' + 10;
    // Example: "#3C8CDC" builds 0x3C8CDC, which the return below turns into 0xDC8C3C.
    rgb = rgb << 4 | static_cast<std::uint32_t>(digit);
  }
  // #RRGGBB to Windows' 0x00BBGGRR.
  return (rgb >> 16 & 0xFF) | (rgb & 0xFF00) | (rgb & 0xFF) << 16;
}

}  // namespace

ThemeColours ParseTheme(std::string_view fileText, std::string_view section) {
  ThemeColours colours;
  bool inSection = false;
  while (!fileText.empty()) {
    const auto end = fileText.find('\n');
    std::string_view line = fileText.substr(0, end);
    fileText = end == std::string_view::npos ? std::string_view{} : fileText.substr(end + 1);
    // A ";" without a space before it stays in the value and makes ParseColour reject it.
    if (const auto comment = line.find(" ;"); comment != std::string_view::npos)
      line = line.substr(0, comment);
    line = Trim(line);
    if (line.empty() || line[0] == ';' || line[0] == '#') continue;
    if (line.front() == '[') {
      // A header without a closing "]", or one naming another section, ends the wanted section.
      // Names match without regard to letter case, so a second matching section adds to the first.
      inSection =
          line.back() == ']' && ToLowerText(Trim(line.substr(1, line.size() - 2))) == ToLowerText(section);
      continue;
    }
    const auto equals = line.find('=');
    if (!inSection || equals == std::string_view::npos) continue;
    const std::string name = ToLowerText(Trim(line.substr(0, equals)));
    const std::optional<std::uint32_t> colour = ParseColour(Trim(line.substr(equals + 1)));
    // Unknown names are ignored, and a later line for the same name replaces the earlier colour.
    if (!colour) continue;
    if (name == "background") colours.background = colour;
    if (name == "text") colours.text = colour;
    if (name == "title") colours.title = colour;
    if (name == "bar") colours.bar = colour;
    if (name == "bartext") colours.barText = colour;
    if (name == "line") colours.line = colour;
  }
  return colours;
}

ThemeColours LoadProgramTheme() {
  // Reading one byte past the cap tells an oversized file from one of exactly the cap's size.
  const std::optional<std::string> text = os::Current().files->ReadBytes(
      os::FileApi::Wide, AddBackslash(ProgramFolder()) + kThemeFile, kMostThemeBytes + 1);
  // A file that gives no text, or one that is oversized, leaves every colour unset, which is the
  // standard look.
  if (!text || text->size() > kMostThemeBytes) return {};
  return ParseTheme(*text, kThemeSection);
}

}  // namespace flinkolo
