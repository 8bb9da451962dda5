#pragma once
// Character-level work on the program's UTF-8 texts: the program counts, cuts and
// changes case by characters, the way the single-byte code page of Windows does.
#include <cstddef>
#include <string>
#include <string_view>

namespace flinkolo {

// The text before its first NUL character (all of it when there is none).
std::string TrimAtNull(std::string_view field);

std::size_t CharacterCount(std::string_view text);
// The first count characters.
std::string FirstCharacters(std::string_view text, std::size_t count);
// Characters from the zero-based character index on.
std::string CharactersFrom(std::string_view text, std::size_t index);

// Case mapping of ASCII and the Latin-1 letters (ä, ö, ü, é, ...); other characters stay.
std::string ToUpperText(std::string_view text);
std::string ToLowerText(std::string_view text);
bool EqualsIgnoringCase(std::string_view a, std::string_view b);
// Position of needle in haystack without regard to case, or npos.
std::size_t FindIgnoringCase(std::string_view haystack, std::string_view needle, std::size_t from = 0);

}  // namespace flinkolo
