// clang-format off
// Test helper that works the program's windows as a user would, one command per call:
//   drive click CLASS ID          presses the button with that control id in the window of that class
//   drive press CLASS ID          the same, and returns only when the window has handled the press
//   drive answer CAPTION BUTTON   answers the message box with that caption (6 Yes, 7 No, 2 Cancel)
//   drive enabled CLASS ID        exit code 0 when the control is enabled, 3 when it is disabled
//   drive showing CLASS TEXT      exit code 0 when a visible control of the window reads TEXT, 3 when none does
//   drive close CLASS             asks the window to close, as its close box does
//   drive wait CLASS              only waits for the window
//   drive running NAME            exit code 0 when a process of that file name runs, 3 when none does
//   drive listed CLASS ID TEXT    exit code 0 when a row of the list view with that control id reads TEXT
//                                 in its first column, 3 when none does
//   drive tick CLASS ID TEXT      ticks the check box of the first row that reads TEXT; 3 when none does
//   drive ticked CLASS ID TEXT    exit code 0 when the first row that reads TEXT is ticked, 3 when it is not
//                                 (or no row does)
//   drive uninstall KEY [32]      starts the UninstallString of that entry of HKLM's uninstall key and waits
//                                 for its process alone (not for what that one starts); its exit code.
//                                 With 32: the entry in the 32-bit programs' view of the key
// clang-format on
// It waits up to 60 s for the window; exit code 4 when it never came. Exit code 1 is what a
// helper ended from outside gives (the program's end-processes step ends with code 1).
#include <windows.h>
// After windows.h, which they need.
#include <commctrl.h>
#include <tlhelp32.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr int kMissing = 4;

HWND WaitForWindow(const char* cls, const char* caption) {
  for (int tries = 0; tries < 3000; ++tries) {
    if (HWND window = FindWindowA(cls, caption)) return window;
    Sleep(20);
  }
  return nullptr;
}

struct Search {
  int id;
  const char* text;
  HWND found;
};

BOOL CALLBACK FindControl(HWND child, LPARAM param) {
  auto* search = reinterpret_cast<Search*>(param);
  if (search->text == nullptr && GetDlgCtrlID(child) == search->id) {
    search->found = child;
    return FALSE;
  }
  if (search->text != nullptr && IsWindowVisible(child)) {
    char caption[512] = {};
    GetWindowTextA(child, caption, sizeof caption);
    if (std::strcmp(caption, search->text) == 0) {
      search->found = child;
      return FALSE;
    }
  }
  return TRUE;
}

HWND Control(HWND window, int id) {
  Search search{id, nullptr, nullptr};
  EnumChildWindows(window, FindControl, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

HWND VisibleControlReading(HWND window, const char* text) {
  Search search{0, text, nullptr};
  EnumChildWindows(window, FindControl, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// The exit code of the entry's uninstaller, or kMissing when there is no such entry or it cannot start.
int RunUninstaller(const char* key, REGSAM view) {
  const std::string path = std::string("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\") + key;
  HKEY entry = nullptr;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_QUERY_VALUE | view, &entry) != ERROR_SUCCESS)
    return kMissing;
  char command[2048] = {};
  DWORD size = sizeof command;
  const LSTATUS read =
      RegGetValueA(entry, nullptr, "UninstallString", RRF_RT_REG_SZ, nullptr, command, &size);
  RegCloseKey(entry);
  if (read != ERROR_SUCCESS) return kMissing;
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION started{};
  if (!CreateProcessA(nullptr, command, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &started))
    return kMissing;
  CloseHandle(started.hThread);
  WaitForSingleObject(started.hProcess, INFINITE);
  DWORD code = kMissing;
  GetExitCodeProcess(started.hProcess, &code);
  CloseHandle(started.hProcess);
  return static_cast<int>(code);
}

bool ProcessRuns(const char* name) {
  const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return false;
  PROCESSENTRY32 entry{};
  entry.dwSize = sizeof entry;
  bool found = false;
  for (BOOL more = Process32First(snapshot, &entry); more && !found; more = Process32Next(snapshot, &entry))
    found = _stricmp(entry.szExeFile, name) == 0;
  CloseHandle(snapshot);
  return found;
}

// A list view of another process, worked through memory in that process: its messages carry
// pointers, which only mean something there.
class RemoteList {
 public:
  explicit RemoteList(HWND list) : list_(list) {
    DWORD pid = 0;
    GetWindowThreadProcessId(list, &pid);
    process_ = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
    if (process_)
      memory_ = VirtualAllocEx(process_, nullptr, sizeof(LVITEMA) + kTextSize, MEM_COMMIT | MEM_RESERVE,
                               PAGE_READWRITE);
  }
  ~RemoteList() {
    if (memory_) VirtualFreeEx(process_, memory_, 0, MEM_RELEASE);
    if (process_) CloseHandle(process_);
  }
  RemoteList(const RemoteList&) = delete;
  RemoteList& operator=(const RemoteList&) = delete;

  // The first row whose first column reads text, or -1.
  int RowReading(const char* text) {
    if (!memory_) return -1;
    const int count = static_cast<int>(Send(LVM_GETITEMCOUNT, 0, 0));
    char* remoteText = static_cast<char*>(memory_) + sizeof(LVITEMA);
    for (int row = 0; row < count; ++row) {
      LVITEMA item{};
      item.iSubItem = 0;
      item.pszText = remoteText;
      item.cchTextMax = kTextSize;
      char shown[kTextSize] = {};
      if (!WriteProcessMemory(process_, memory_, &item, sizeof item, nullptr)) return -1;
      Send(LVM_GETITEMTEXTA, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(memory_));
      if (!ReadProcessMemory(process_, remoteText, shown, kTextSize - 1, nullptr)) return -1;
      if (std::strcmp(shown, text) == 0) return row;
    }
    return -1;
  }
  bool Ticked(int row) {
    return (Send(LVM_GETITEMSTATE, static_cast<WPARAM>(row), LVIS_STATEIMAGEMASK) & LVIS_STATEIMAGEMASK) ==
           INDEXTOSTATEIMAGEMASK(2);
  }
  bool Tick(int row) {
    LVITEMA item{};
    item.stateMask = LVIS_STATEIMAGEMASK;
    item.state = INDEXTOSTATEIMAGEMASK(2);
    return memory_ && WriteProcessMemory(process_, memory_, &item, sizeof item, nullptr) &&
           Send(LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(memory_));
  }

 private:
  static constexpr int kTextSize = 512;
  LRESULT Send(UINT message, WPARAM wParam, LPARAM lParam) {
    DWORD_PTR result = 0;
    SendMessageTimeoutA(list_, message, wParam, lParam, SMTO_NORMAL, 20000, &result);
    return static_cast<LRESULT>(result);
  }
  HWND list_;
  HANDLE process_ = nullptr;
  void* memory_ = nullptr;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  const char* command = argv[1];
  if (std::strcmp(command, "running") == 0) return ProcessRuns(argv[2]) ? 0 : 3;
  if (std::strcmp(command, "uninstall") == 0)
    return RunUninstaller(argv[2], argc >= 4 && std::strcmp(argv[3], "32") == 0 ? KEY_WOW64_32KEY : 0);
  if (std::strcmp(command, "answer") == 0 && argc >= 4) {
    const HWND box = WaitForWindow("#32770", argv[2]);
    if (!box) return kMissing;
    PostMessageA(box, WM_COMMAND, static_cast<WPARAM>(std::atoi(argv[3])), 0);
    return 0;
  }
  const HWND window = WaitForWindow(argv[2], nullptr);
  if (!window) return kMissing;
  if (std::strcmp(command, "wait") == 0) return 0;
  if (std::strcmp(command, "close") == 0) {
    PostMessageA(window, WM_CLOSE, 0, 0);
    return 0;
  }
  if (argc < 4) return 2;
  if (std::strcmp(command, "showing") == 0) return VisibleControlReading(window, argv[3]) ? 0 : 3;
  const HWND control = Control(window, std::atoi(argv[3]));
  if (!control) return kMissing;
  if (std::strcmp(command, "click") == 0) {
    PostMessageA(control, BM_CLICK, 0, 0);
    return 0;
  }
  if (std::strcmp(command, "press") == 0) {
    DWORD_PTR unused = 0;
    return SendMessageTimeoutA(control, BM_CLICK, 0, 0, SMTO_NORMAL, 120000, &unused) ? 0 : kMissing;
  }
  if (std::strcmp(command, "enabled") == 0) return IsWindowEnabled(control) ? 0 : 3;
  if ((std::strcmp(command, "listed") == 0 || std::strcmp(command, "tick") == 0 ||
       std::strcmp(command, "ticked") == 0) &&
      argc >= 5) {
    RemoteList list(control);
    const int row = list.RowReading(argv[4]);
    if (row < 0) return 3;
    if (std::strcmp(command, "listed") == 0) return 0;
    if (std::strcmp(command, "ticked") == 0) return list.Ticked(row) ? 0 : 3;
    return list.Tick(row) ? 0 : kMissing;
  }
  return 2;
}
