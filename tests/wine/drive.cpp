// Test helper that works the program's windows as a user would, one command per call:
//   drive click CLASS ID          presses the button with that control id in the window of that class
//   drive answer CAPTION BUTTON   answers the message box with that caption (6 Yes, 7 No, 2 Cancel)
//   drive enabled CLASS ID        exit code 0 when the control is enabled, 3 when it is disabled
//   drive close CLASS             asks the window to close, as its close box does
//   drive wait CLASS              only waits for the window
// It waits up to 60 s for the window; exit code 1 when it never came.
#include <windows.h>

#include <cstdlib>
#include <cstring>

namespace {

HWND WaitForWindow(const char* cls, const char* caption) {
  for (int tries = 0; tries < 600; ++tries) {
    if (HWND window = FindWindowA(cls, caption)) return window;
    Sleep(100);
  }
  return nullptr;
}

struct Search {
  int id;
  HWND found;
};

BOOL CALLBACK FindControl(HWND child, LPARAM param) {
  auto* search = reinterpret_cast<Search*>(param);
  if (GetDlgCtrlID(child) == search->id) {
    search->found = child;
    return FALSE;
  }
  return TRUE;
}

HWND Control(HWND window, int id) {
  Search search{id, nullptr};
  EnumChildWindows(window, FindControl, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  const char* command = argv[1];
  if (std::strcmp(command, "answer") == 0 && argc >= 4) {
    const HWND box = WaitForWindow("#32770", argv[2]);
    if (!box) return 1;
    PostMessageA(box, WM_COMMAND, static_cast<WPARAM>(std::atoi(argv[3])), 0);
    return 0;
  }
  const HWND window = WaitForWindow(argv[2], nullptr);
  if (!window) return 1;
  if (std::strcmp(command, "wait") == 0) return 0;
  if (std::strcmp(command, "close") == 0) {
    PostMessageA(window, WM_CLOSE, 0, 0);
    return 0;
  }
  if (argc < 4) return 2;
  const HWND control = Control(window, std::atoi(argv[3]));
  if (!control) return 1;
  if (std::strcmp(command, "click") == 0) {
    PostMessageA(control, BM_CLICK, 0, 0);
    return 0;
  }
  if (std::strcmp(command, "enabled") == 0) return IsWindowEnabled(control) ? 0 : 3;
  return 2;
}
