#include <windows.h>
#include <htmlhelp.h>

#include "os/win/platform_win.h"
#include "os/win/text_win.h"

namespace flinkolo::os::win {
namespace {

// The window a message box belongs to: the program's active window, or, while none of its windows
// is active (the user works in another program), its front-most window with a caption. Owned, the
// box stays in front of that window and of the windows behind it, the main window among them.
HWND MessageOwner() {
  if (const HWND active = GetActiveWindow()) return active;
  HWND front = nullptr;
  EnumWindows(
      [](HWND window, LPARAM found) -> BOOL {
        if (GetWindowThreadProcessId(window, nullptr) != GetCurrentThreadId() || !IsWindowVisible(window) ||
            !IsWindowEnabled(window) || (GetWindowLongPtrW(window, GWL_STYLE) & WS_CAPTION) != WS_CAPTION)
          return TRUE;
        *reinterpret_cast<HWND*>(found) = window;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&front));
  return front;
}

}  // namespace

int WinUserInterface::ShowMessageBox(const std::string& text, const std::string& caption, std::uint32_t style) {
  return MessageBoxW(MessageOwner(), Widen(text).c_str(), Widen(caption).c_str(), style);
}

void WinUserInterface::ReleaseWindowUpdateLock() { LockWindowUpdate(nullptr); }

void WinUserInterface::ResetMousePointer() { SetCursor(LoadCursorW(nullptr, IDC_ARROW)); }

void WinUserInterface::ShowHelp(const std::string& helpFile, int context) {
  HtmlHelpA(GetDesktopWindow(), ToAnsi(helpFile).c_str(), HH_HELP_CONTEXT, static_cast<DWORD_PTR>(context));
}

void WinUserInterface::ShowHelpFile(const std::string& helpFile) {
  HtmlHelpA(nullptr, ToAnsi(helpFile).c_str(), HH_DISPLAY_TOPIC, 0);
}

void WinUserInterface::ShowBusyPointer() { SetCursor(LoadCursorW(nullptr, IDC_WAIT)); }

std::uint32_t WinUserInterface::DoubleClickTime() { return GetDoubleClickTime(); }

}  // namespace flinkolo::os::win
