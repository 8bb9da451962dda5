/*
 * Treats texts as UTF-8 and works on characters by skipping continuation bytes (10xxxxxx);
 * counting and cutting by character index all rest on that test. Case mapping changes bytes in
 * place without changing any length, so a byte position found in a mapped copy holds for the
 * original, which FindIgnoringCase relies on.
 */
#include "core/text_units.h"

namespace flinkolo {
namespace {

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Latin-1 letters are two UTF-8 bytes: C3 80..9E (upper) and C3 A0..BE (lower),
// apart from the multiplication and division signs.
template <bool kUpper>
std::string MapCase(std::string_view text) {
  std::string out(text);
  for (std::size_t i = 0; i < out.size(); ++i) {
    auto c = static_cast<unsigned char>(out[i]);
    if (kUpper && c >= 'a' && c <= 'z') out[i] = static_cast<char>(c - 32);
    if (!kUpper && c >= 'A' && c <= 'Z') out[i] = static_cast<char>(c + 32);
    // After a C3 lead byte the next byte is mapped and then skipped, so it is never read as ASCII.
    // Adding or subtracting 0x20 moves between the ranges: ä (C3 A4) upper-cases to Ä (C3 84).
    if (c == 0xC3 && i + 1 < out.size()) {
      auto d = static_cast<unsigned char>(out[i + 1]);
      if (kUpper && d >= 0xA0 && d <= 0xBE && d != 0xB7) out[i + 1] = static_cast<char>(d - 0x20);
      if (!kUpper && d >= 0x80 && d <= 0x9E && d != 0x97) out[i + 1] = static_cast<char>(d + 0x20);
      ++i;
    }
  }
  return out;
}

}  // namespace

std::string TrimAtNull(std::string_view field) {
  const auto nul = field.find('\0');
  return std::string(nul == std::string_view::npos ? field : field.substr(0, nul));
}

std::size_t CharacterCount(std::string_view text) {
  std::size_t count = 0;
  for (char c : text)
    if (!IsContinuation(static_cast<unsigned char>(c))) ++count;
  return count;
}

std::string FirstCharacters(std::string_view text, std::size_t count) {
  std::size_t seen = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (IsContinuation(static_cast<unsigned char>(text[i]))) continue;
    // Stops at the first byte of character count+1, so no character loses its continuation bytes.
    // Count 0 gives empty text; a count at or past the length gives the whole text.
    if (seen == count) return std::string(text.substr(0, i));
    ++seen;
  }
  return std::string(text);
}

std::string CharactersFrom(std::string_view text, std::size_t index) {
  std::size_t seen = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (IsContinuation(static_cast<unsigned char>(text[i]))) continue;
    // An index at or past the character count gives empty text.
    if (seen == index) return std::string(text.substr(i));
    ++seen;
  }
  return {};
}

std::string ToUpperText(std::string_view text) { return MapCase<true>(text); }
std::string ToLowerText(std::string_view text) { return MapCase<false>(text); }

// Compares whole lower-cased copies, so "Ä" equals "ä"; characters outside the mapping must match
// exactly.
bool EqualsIgnoringCase(std::string_view a, std::string_view b) { return ToLowerText(a) == ToLowerText(b); }

std::size_t FindIgnoringCase(std::string_view haystack, std::string_view needle, std::size_t from) {
  // Case mapping keeps byte lengths, so positions carry over.
  return ToLowerText(haystack).find(ToLowerText(needle), from);
}

}  // namespace flinkolo
