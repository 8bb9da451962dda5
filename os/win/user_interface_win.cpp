#include <windows.h>
#include <htmlhelp.h>

#include "os/win/platform_win.h"
#include "os/win/text_win.h"

namespace flinkolo::os::win {

int WinUserInterface::ShowMessageBox(const std::string& text, const std::string& caption, std::uint32_t style) {
  // Owned by the active window of the program, so the box stays in front of it.
  return MessageBoxW(GetActiveWindow(), Widen(text).c_str(), Widen(caption).c_str(), style);
}

void WinUserInterface::ReleaseWindowUpdateLock() { LockWindowUpdate(nullptr); }

void WinUserInterface::ResetMousePointer() { SetCursor(LoadCursorW(nullptr, IDC_ARROW)); }

void WinUserInterface::ShowHelp(const std::string& helpFile, int context) {
  HtmlHelpA(GetDesktopWindow(), ToAnsi(helpFile).c_str(), HH_HELP_CONTEXT, static_cast<DWORD_PTR>(context));
}

std::uint32_t WinUserInterface::DoubleClickTime() { return GetDoubleClickTime(); }

}  // namespace flinkolo::os::win
