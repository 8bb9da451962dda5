#pragma once
// The popup menus of the main window, built from a short definition text: entries separated by
// ",", each led by up to four markers ("*" default, "^" checked, "#" disabled, "<tag>") and then
// its caption ("-" a separator line, "&" the access key, "¦" before a right-aligned part).
#include <cstdint>
#include <string>
#include <vector>

namespace flinkolo {

namespace os {
class Form;
}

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

// Popup flag: the menu's right edge at the position given.
inline constexpr std::uint32_t kTpmRightAlign = 8;

// Shows popup menus built from a definition text.
class PopupMenus {
 public:
  virtual ~PopupMenus() = default;
  // Shows the menu with the alignment flags, the default entry bold: at (p_X, p_Y) in the owner's
  // twips when both are 0 or more, else at the mouse pointer; returns when an entry was chosen or
  // the menu dismissed. With p_blnReturnDefaultMenu no menu is shown and the default entry counts
  // as chosen. p_iUsersChoice is the chosen entry's number (0 for none); the result is what
  // MenuChoiceResult gives for it. A menu that cannot be built or shown gives "" and leaves
  // p_iUsersChoice as it was.
  virtual std::string MenuInt(const std::string& p_sMenuItems, std::int16_t& p_iUsersChoice,
                              std::uint32_t p_iMenuAlignment, bool p_blnReturnDefaultMenu, float p_X,
                              float p_Y, os::Form* p_frmOwner) = 0;
};

}  // namespace flinkolo
