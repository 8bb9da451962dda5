/*
 * Turns a popup menu's definition text into numbered entries and maps a chosen entry number back
 * to the text the caller gets. ParseMenuDefinition first tidies the commas and the broken-bar
 * sign. It then takes one field at a time through GetField and hands each to ReadMarkers, which
 * sets the entry's flags and tag and leaves the caption. MenuChoiceResult works on the parsed
 * MenuDefinition alone.
 */
#include "windows/popup_menus.h"

#include <algorithm>

namespace flinkolo {
namespace {

constexpr const char* kBrokenBar = "\xC2\xA6";  // "¦" in UTF-8
// A tag counts as one marker, so in "*^#<a>^X" the second "^" is already part of the caption.
constexpr int kMaxMarkers = 4;

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
  // The search goes on after the inserted text, so that text is never searched again: one pass
  // over ",,," gives ",,", which is why the caller repeats it until no pair is left.
  for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

// Reads the markers at the start of the entry into it and returns the caption that follows them.
std::string ReadMarkers(const std::string& entry, MenuEntry& into, bool& isDefault) {
  std::size_t at = 0;
  for (int markers = 0; markers < kMaxMarkers && at < entry.size(); ++markers) {
    const char marker = entry[at];
    if (marker == '*') {
      isDefault = true;
    } else if (marker == '^') {
      into.checked = true;
    } else if (marker == '#') {
      into.disabled = true;
    } else if (marker == '<') {
      // A "<" without a closing ">" is no tag: the caption begins with it.
      const auto close = entry.find('>', at + 1);
      if (close == std::string::npos) break;
      into.tag = entry.substr(at + 1, close - at - 1);
      into.hasTag = true;
      // A tag moves past its closing ">" itself and skips the one-character step below.
      at = close + 1;
      continue;
    } else {
      break;
    }
    ++at;
  }
  return entry.substr(at);
}

}  // namespace

std::string GetField(const std::string& text, int n, char separator) {
  if (n <= 0) return "";
  std::size_t from = 0;
  for (int field = 1; field < n; ++field) {
    const auto next = text.find(separator, from);
    if (next == std::string::npos) return "";
    from = next + 1;
  }
  const auto end = text.find(separator, from);
  // With no separator after it, the field runs to the end: GetField("a,b,c", 2, ',') skips past
  // the first comma to "b", and n = 3 gives "c".
  return text.substr(from, end == std::string::npos ? std::string::npos : end - from);
}

MenuDefinition ParseMenuDefinition(const std::string& definition) {
  std::string text = definition;
  if (text.starts_with(",")) text.erase(0, 1);
  while (text.find(",,") != std::string::npos) ReplaceAll(text, ",,", ",");
  ReplaceAll(text, kBrokenBar, "\t");
  MenuDefinition menu;
  for (int n = 1;; ++n) {
    const std::string entry = GetField(text, n, ',');
    // After the tidying above, an empty field ends the list, such as the one after a trailing
    // comma.
    if (entry.empty()) break;
    MenuEntry item;
    bool isDefault = false;
    item.caption = ReadMarkers(entry, item, isDefault);
    // n is the entry's number counted from 1; a later "*" overrides an earlier one.
    if (isDefault) menu.defaultIndex = n;
    menu.entries.push_back(item);
    // An entry of markers only, such as "*", is kept with an empty caption and closes the list.
    if (item.caption.empty()) break;
  }
  return menu;
}

std::string MenuChoiceResult(const MenuDefinition& menu, int n) {
  if (n <= 0 || n > static_cast<int>(menu.entries.size())) return "";
  const MenuEntry& entry = menu.entries[static_cast<std::size_t>(n - 1)];
  // A tag wins even when it is empty, as "<>" gives.
  if (entry.hasTag) return entry.tag;
  std::string caption = entry.caption.substr(0, entry.caption.find('\t'));
  // Example: "&Open" with a TAB and "Ctrl+O" after it gives "Open".
  caption.erase(std::remove(caption.begin(), caption.end(), '&'), caption.end());
  return caption;
}

}  // namespace flinkolo
