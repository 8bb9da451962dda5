#include "os/command_line.h"

namespace flinkolo::os {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// One character of a UTF-8 text in lower case: ASCII and the Latin-1 capitals (two bytes,
// C3 80 to C3 9E) are folded, everything else stays as it is.
std::size_t FoldedCharacter(std::string_view text, std::size_t at, char (&out)[2]) {
  const auto c = static_cast<unsigned char>(text[at]);
  if (c == 0xC3 && at + 1 < text.size()) {
    auto next = static_cast<unsigned char>(text[at + 1]);
    if (next >= 0x80 && next <= 0x9E && next != 0x97) next += 0x20;
    out[0] = static_cast<char>(c);
    out[1] = static_cast<char>(next);
    return 2;
  }
  out[0] = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  return 1;
}

// Whether text starts with prefix, compared without regard to case.
bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  std::size_t t = 0, p = 0;
  while (p < prefix.size()) {
    if (t >= text.size()) return false;
    char a[2] = {}, b[2] = {};
    const std::size_t takenText = FoldedCharacter(text, t, a);
    const std::size_t takenPrefix = FoldedCharacter(prefix, p, b);
    if (takenText != takenPrefix || a[0] != b[0] || (takenText == 2 && a[1] != b[1])) return false;
    t += takenText;
    p += takenPrefix;
  }
  return true;
}

std::string Rest(std::string_view commandLine, std::size_t from) {
  while (from < commandLine.size() && IsBlank(commandLine[from])) ++from;
  return std::string(commandLine.substr(from));
}

}  // namespace

std::string ArgumentsAfterProgramPath(std::string_view commandLine, std::string_view programPath) {
  const bool quoted = commandLine.starts_with('"');
  const std::size_t pathStart = quoted ? 1 : 0;
  if (!programPath.empty() && StartsWithIgnoringCase(commandLine.substr(pathStart), programPath)) {
    const std::size_t end = pathStart + programPath.size();
    if (quoted && end < commandLine.size() && commandLine[end] == '"') return Rest(commandLine, end + 1);
    if (!quoted && (end == commandLine.size() || IsBlank(commandLine[end]))) return Rest(commandLine, end);
  }
  // A program name of another spelling: its first word.
  std::size_t at = pathStart;
  if (quoted) {
    while (at < commandLine.size() && commandLine[at] != '"') ++at;
    if (at < commandLine.size()) ++at;
  } else {
    while (at < commandLine.size() && !IsBlank(commandLine[at])) ++at;
  }
  return Rest(commandLine, at);
}

}  // namespace flinkolo::os
