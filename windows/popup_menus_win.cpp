/*
 * Shows a definition text as a native popup menu through the Win32 menu calls and reports the
 * chosen entry. MenuInt parses the text with ParseMenuDefinition and builds the menu with the
 * entry numbers as command identifiers. It places the menu from the owner's twips or at the mouse
 * pointer. MenuChoiceResult then turns the returned number into the result.
 */
#include "windows/popup_menus_win.h"

#include <cmath>

#include "os/win/text_win.h"
#include "os/win/unique_handle.h"

namespace flinkolo {

frmPopupMenus::frmPopupMenus() : Win32Form(L"PCFlinkoloPopupMenus", "Popupmenüs", {0, 0, 0, 0}) {}

std::string frmPopupMenus::MenuInt(const std::string& p_sMenuItems, std::int16_t& p_iUsersChoice,
                                   std::uint32_t p_iMenuAlignment, bool p_blnReturnDefaultMenu, float p_X,
                                   float p_Y, os::Form* p_frmOwner) {
  const MenuDefinition menu = ParseMenuDefinition(p_sMenuItems);
  // An empty menu returns here, before p_iUsersChoice is touched.
  if (menu.entries.empty()) return "";
  int selected = menu.defaultIndex;
  if (!p_blnReturnDefaultMenu) {
    Load();
    os::win::UniqueHmenu popup(CreatePopupMenu());
    if (!popup) return "";
    // Each entry's number is its command, which the menu returns when it is chosen.
    for (std::size_t i = 0; i < menu.entries.size(); ++i) {
      const MenuEntry& entry = menu.entries[i];
      // Numbers start at 1 so that 0, which TrackPopupMenu returns with TPM_RETURNCMD for a
      // dismissed menu, stays free to mean no choice.
      const auto id = static_cast<UINT_PTR>(i + 1);
      const std::wstring caption = os::win::Widen(entry.caption);
      const UINT flags = entry.IsSeparator() ? MF_SEPARATOR
                                             : MF_STRING | (entry.disabled ? MF_GRAYED : MF_ENABLED) |
                                                   (entry.checked ? MF_CHECKED : MF_UNCHECKED);
      if (!AppendMenuW(popup.get(), flags, id, entry.IsSeparator() ? nullptr : caption.c_str())) return "";
    }
    // FALSE picks the item by command, which equals the entry number.
    if (menu.defaultIndex > 0) SetMenuDefaultItem(popup.get(), static_cast<UINT>(menu.defaultIndex), FALSE);

    auto* owner = dynamic_cast<os::win::Win32Form*>(p_frmOwner);
    // Without a usable owner, this hidden form's own window owns the menu.
    HWND window = hwnd();
    POINT at{};
    if (p_X >= 0 && p_Y >= 0 && owner != nullptr && owner->hwnd() != nullptr) {
      window = owner->hwnd();
      at = {owner->TwipsToPixels(static_cast<int>(std::lround(p_X))),
            owner->TwipsToPixels(static_cast<int>(std::lround(p_Y)))};
      ClientToScreen(window, &at);
    } else if (!GetCursorPos(&at)) {
      return "";
    }
    if (window == nullptr) return "";
    // A menu closes on a click elsewhere only while its window is in front.
    if (IsWindowVisible(window)) SetForegroundWindow(window);
    selected = TrackPopupMenu(popup.get(), p_iMenuAlignment | TPM_RETURNCMD, at.x, at.y, 0, window, nullptr);
    // The posted empty message lets the window go on with its queue once the menu has closed, the
    // usual companion of SetForegroundWindow above.
    PostMessageW(window, WM_NULL, 0, 0);
  }
  p_iUsersChoice = static_cast<std::int16_t>(selected);
  return MenuChoiceResult(menu, selected);
}

}  // namespace flinkolo
