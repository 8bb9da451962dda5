// Test helper: waits up to 30 s for a top-level window of the given class and asks it
// to close, as a user clicking its close box would; with --wait-only it just waits.
// Exit code 0 when it found the window.
#include <windows.h>

#include <cstring>

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  for (int tries = 0; tries < 300; ++tries) {
    if (HWND window = FindWindowA(argv[1], nullptr)) {
      if (argc < 3 || std::strcmp(argv[2], "--wait-only") != 0) PostMessageA(window, WM_CLOSE, 0, 0);
      return 0;
    }
    Sleep(100);
  }
  return 1;
}
