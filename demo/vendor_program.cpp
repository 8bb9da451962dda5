// A background program of the demo machine: it stays running, without a window,
// until it is ended, as the helpers and updaters of other vendors do.
#include <windows.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  for (;;) Sleep(60000);
}
