/*
 * Windows clock services: a millisecond tick count, a sleep that also adds to a process-wide total
 * read back by SleptMilliseconds, local wall-clock seconds counted from 1970, and a message pump
 * that offers key presses to the form's key preview and to dialog keyboard handling before the
 * usual dispatch.
 */
#include <windows.h>

#include "os/win/form_win.h"
#include "os/win/platform_win.h"

namespace flinkolo::os::win {

std::uint32_t WinClock::TickCount() { return GetTickCount(); }

namespace {
// A plain global with no lock; only sleeps made through WinClock::Sleep are counted.
std::uint64_t gSleptMilliseconds = 0;
}  // namespace

std::uint64_t SleptMilliseconds() { return gSleptMilliseconds; }

void WinClock::Sleep(std::uint32_t milliseconds) {
  gSleptMilliseconds += milliseconds;
  ::Sleep(milliseconds);
}

std::int64_t WinClock::LocalSeconds() {
  SYSTEMTIME local{};
  GetLocalTime(&local);
  FILETIME asFileTime{};
  SystemTimeToFileTime(&local, &asFileTime);
  ULARGE_INTEGER ticks{};
  ticks.LowPart = asFileTime.dwLowDateTime;
  ticks.HighPart = asFileTime.dwHighDateTime;
  constexpr std::uint64_t kTicksPerSecond = 10000000ULL;
  // FILETIME counts 100 ns ticks from 1601, so the seconds are shifted to 1970; the result follows
  // local time, not UTC.
  constexpr std::uint64_t k1601To1970Seconds = 11644473600ULL;
  return static_cast<std::int64_t>(ticks.QuadPart / kTicksPerSecond - k1601To1970Seconds);
}

void WinClock::DoEvents() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    // A window with key preview sees keys before its focused control does.
    if (message.message == WM_KEYDOWN) {
      Win32Form* form = Win32Form::FromHwnd(GetAncestor(message.hwnd, GA_ROOT));
      if (form && form->PreviewKey(static_cast<int>(message.wParam))) continue;
    }
    if (HandleDialogMessage(message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

}  // namespace flinkolo::os::win
