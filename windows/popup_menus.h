#pragma once
// The popup menus of the main window, built from a short definition text: entries separated by
// ",", each led by up to four markers ("*" default, "^" checked, "#" disabled, "<tag>") and then
// its caption ("-" a separator line, "&" the access key, "¦" before a right-aligned part).
#include <string>
#include <vector>

namespace flinkolo {

// The n-th field of the text (counted from 1) between the separators; "" for n <= 0 and for a field
// the text does not have.
std::string GetField(const std::string& text, int n, char separator);

struct MenuEntry {
  std::string caption;  // with a TAB where the definition had "¦"
  std::string tag;
  bool hasTag = false;
  bool checked = false;
  bool disabled = false;
  bool IsSeparator() const { return caption == "-"; }
};

struct MenuDefinition {
  std::vector<MenuEntry> entries;  // entry n is entries[n - 1]
  int defaultIndex = 0;            // the last entry marked "*"; 0 when none is
};

// Reads a definition text. One leading "," goes, runs of commas count as one, and the list ends at
// the first empty field or after an entry whose caption is empty.
MenuDefinition ParseMenuDefinition(const std::string& definition);

// What choosing entry n gives: its tag, else its caption before the TAB without "&"; "" for no
// choice (n = 0, the menu dismissed) and for an entry the menu does not have.
std::string MenuChoiceResult(const MenuDefinition& menu, int n);

}  // namespace flinkolo
