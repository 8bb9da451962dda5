// A module with a string table. Loading it as a program library would run DllMain,
// which leaves a marker file beside it; reading its strings must never do that.
#include <windows.h>

BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    char path[MAX_PATH];
    GetModuleFileNameA(module, path, MAX_PATH);
    lstrcatA(path, ".ran");
    CloseHandle(CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
  }
  return TRUE;
}
