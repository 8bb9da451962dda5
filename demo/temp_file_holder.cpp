// A background program of the demo machine that keeps a file of its own in the user's
// temporary folder open while it runs, as players and installers do: nobody can delete the
// file (nor its folder) until the program ends.
#include <windows.h>

#include <string>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  wchar_t temp[MAX_PATH + 1] = {};
  GetTempPathW(MAX_PATH, temp);
  const std::wstring folder = std::wstring(temp) + L"SunPlayer";
  CreateDirectoryW(folder.c_str(), nullptr);
  const HANDLE file = CreateFileW((folder + L"\\puffer.tmp").c_str(), GENERIC_READ | GENERIC_WRITE,
                                  FILE_SHARE_READ, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 1;
  const char data[] = "Wiedergabepuffer";
  DWORD written = 0;
  WriteFile(file, data, sizeof data - 1, &written, nullptr);
  for (;;) Sleep(60000);
}
