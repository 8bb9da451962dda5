// Stands in for Windows' defragmenter in the tests (Wine has none): it notes the command line
// it was started with in the file that FLINKOLO_DEFRAG_RECORD names, then runs until it is
// ended - at most a minute, so that a test that fails to end it leaves nothing behind.
#include <windows.h>

int main() {
  wchar_t record[MAX_PATH];
  const DWORD length = GetEnvironmentVariableW(L"FLINKOLO_DEFRAG_RECORD", record, MAX_PATH);
  if (length > 0 && length < MAX_PATH) {
    const HANDLE file =
        CreateFileW(record, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      const wchar_t* commandLine = GetCommandLineW();
      char utf8[2048];
      const int bytes = WideCharToMultiByte(CP_UTF8, 0, commandLine, -1, utf8, sizeof utf8, nullptr, nullptr);
      DWORD written = 0;
      if (bytes > 1) WriteFile(file, utf8, static_cast<DWORD>(bytes - 1), &written, nullptr);
      CloseHandle(file);
    }
  }
  for (int second = 0; second < 60; ++second) Sleep(1000);
  return 0;
}
