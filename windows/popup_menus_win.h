#pragma once
// The popup menus of the program, shown by a window that is never shown itself.
#include "os/win/form_win.h"
#include "windows/popup_menus.h"

namespace flinkolo {

class frmPopupMenus : public os::win::Win32Form, public PopupMenus {
 public:
  frmPopupMenus();
  std::string MenuInt(const std::string& p_sMenuItems, std::int16_t& p_iUsersChoice,
                      std::uint32_t p_iMenuAlignment, bool p_blnReturnDefaultMenu, float p_X, float p_Y,
                      os::Form* p_frmOwner) override;

 protected:
  DWORD FrameStyle() const override { return WS_POPUP; }
};

}  // namespace flinkolo
