// clang-format off
// Test helper that works the program's windows as a user would, one command per call:
//   drive click CLASS ID          presses the button with that control id in the window of that class
//   drive press CLASS ID          the same, and returns only when the window has handled the press
//                                 (both first wait the double-click time, as a user who reads the page:
//                                 the program takes no click that comes sooner after a page change)
//   drive key CLASS KEY...        types the keys into the window of that class, one press per argument:
//                                 TAB, RETURN, ESCAPE, SPACE, UP, DOWN, LEFT, RIGHT, F1, a letter or
//                                 digit, or keys held together joined by "+" (SHIFT+TAB, ALT+S, CTRL+F5)
//   drive focus CLASS [ID]        prints the id and caption of the control that has the focus in that
//                                 window's program; with ID, waits up to 10 s until the control with
//                                 that id has it: exit code 0, or 3 when it never comes (after printing
//                                 where the focus is)
//   drive gone CLASS              waits until no window of that class is left: exit code 0, or 3
//   drive answer CAPTION BUTTON   answers the message box with that caption (6 Yes, 7 No, 2 Cancel)
//   drive enabled CLASS ID        exit code 0 when the control is enabled, 3 when it is disabled
//   drive usable CLASS            exit code 0 when the window takes input, 3 when it is disabled (a window
//                                 that waits for another it has opened)
//   drive showing CLASS TEXT      exit code 0 when a visible control of the window reads TEXT, 3 when none does
//   drive saying CLASS TEXT       waits up to 60 s for a visible window of that class with a visible control
//                                 whose text holds TEXT: exit code 0, or 3
//   drive picture CLASS           exit code 0 when a visible picture holder of the window holds a picture
//   drive texts CLASS             prints the texts of the window's visible controls, one a line
//   drive shortcut FILE           prints the path that the shortcut (.lnk) starts
//   drive hold FILE               opens the file without sharing it and keeps it open until ended
//   drive menu CLASS KEY...       waits for a popup menu of the window's program and types the keys
//                                 (names as for key, one each) into it through the window that owns it
//   drive title CLASS             prints the caption of the window
//   drive version FILE            prints the first three numbers of the file's version (1.0.56)
//   drive close CLASS             asks the window to close, as its close box does
//   drive wait CLASS              only waits for the window
//   drive titled CLASS CAPTION    waits for a window of that class with that caption: exit code 0, or 4
//   drive running NAME            exit code 0 when a process of that file name runs, 3 when none does
//   drive listed CLASS ID TEXT    exit code 0 when a row of the list view with that control id reads TEXT
//                                 in its first column, 3 when none does
//   drive rows CLASS ID TEXT      prints how many rows of the list view with that control id read TEXT in
//                                 their first column
//   drive tick CLASS ID TEXT      ticks the check box of the first row that reads TEXT; 3 when none does
//   drive column CLASS ID N       prints each row of the list view with that control id as "T|TEXT": T is 1
//                                 when the row is ticked, TEXT what it shows in column N (from 0)
//   drive ticked CLASS ID TEXT    exit code 0 when the first row that reads TEXT is ticked, 3 when it is not
//                                 (or no row does)
//   drive uninstall KEY [32]      starts the UninstallString of that entry of HKLM's uninstall key and waits
//                                 for its process alone (not for what that one starts); its exit code.
//                                 With 32: the entry in the 32-bit programs' view of the key
// clang-format on
// It waits up to 60 s for the window (but for gone) and up to 10 s more for the control; exit code 4 when it
// never came. Exit code 1 is what a
// helper ended from outside gives (the program's end-processes step ends with code 1).
#include <windows.h>
// After windows.h, which they need.
#include <commctrl.h>
#include <shlobj.h>
#include <tlhelp32.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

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
  bool part = false;  // the text is a part of the control's text, not all of it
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
    if (search->part ? std::strstr(caption, search->text) != nullptr : std::strcmp(caption, search->text) == 0) {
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

HWND VisibleControlReading(HWND window, const char* text, bool part = false) {
  Search search{0, text, nullptr, part};
  EnumChildWindows(window, FindControl, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

BOOL CALLBACK PrintText(HWND child, LPARAM) {
  char text[512] = {};
  if (IsWindowVisible(child) && GetWindowTextA(child, text, sizeof text) > 0) std::printf("%s\n", text);
  return TRUE;
}

BOOL CALLBACK FindPicture(HWND child, LPARAM param) {
  char cls[32] = {};
  GetClassNameA(child, cls, sizeof cls);
  if (_stricmp(cls, "Static") != 0 || !IsWindowVisible(child)) return TRUE;
  if (SendMessageA(child, STM_GETIMAGE, IMAGE_ICON, 0) || SendMessageA(child, STM_GETIMAGE, IMAGE_BITMAP, 0)) {
    *reinterpret_cast<bool*>(param) = true;
    return FALSE;
  }
  return TRUE;
}

int PrintShortcutTarget(const char* file) {
  if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) return kMissing;
  IShellLinkW* link = nullptr;
  IPersistFile* persist = nullptr;
  wchar_t path[MAX_PATH] = {}, target[MAX_PATH] = {};
  MultiByteToWideChar(CP_ACP, 0, file, -1, path, MAX_PATH);
  int result = kMissing;
  if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                 reinterpret_cast<void**>(&link))) &&
      SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&persist))) &&
      SUCCEEDED(persist->Load(path, STGM_READ)) && SUCCEEDED(link->GetPath(target, MAX_PATH, nullptr, 0))) {
    char printed[MAX_PATH * 3] = {};
    WideCharToMultiByte(CP_ACP, 0, target, -1, printed, sizeof printed, nullptr, nullptr);
    std::printf("%s\n", printed);
    result = 0;
  }
  if (persist) persist->Release();
  if (link) link->Release();
  CoUninitialize();
  return result;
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

  int Count() { return memory_ ? static_cast<int>(Send(LVM_GETITEMCOUNT, 0, 0)) : 0; }
  // What the row shows in that column; nothing when it cannot be read.
  bool Cell(int row, int column, std::string& text) {
    if (!memory_) return false;
    char* remoteText = static_cast<char*>(memory_) + sizeof(LVITEMA);
    LVITEMA item{};
    item.iSubItem = column;
    item.pszText = remoteText;
    item.cchTextMax = kTextSize;
    char shown[kTextSize] = {};
    if (!WriteProcessMemory(process_, memory_, &item, sizeof item, nullptr)) return false;
    Send(LVM_GETITEMTEXTA, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(memory_));
    if (!ReadProcessMemory(process_, remoteText, shown, kTextSize - 1, nullptr)) return false;
    text = shown;
    return true;
  }
  // The first row from `from` on whose first column reads text, or -1.
  int RowReading(const char* text, int from = 0) {
    const int count = Count();
    std::string shown;
    for (int row = from; row < count; ++row) {
      if (!Cell(row, 0, shown)) return -1;
      if (shown == text) return row;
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

// The virtual key of a key's name in the commands, or 0.
WORD KeyCode(const std::string& name) {
  static const struct {
    const char* name;
    WORD key;
  } kNames[] = {{"TAB", VK_TAB}, {"RETURN", VK_RETURN}, {"ESCAPE", VK_ESCAPE}, {"SPACE", VK_SPACE},
                {"UP", VK_UP},   {"DOWN", VK_DOWN},     {"LEFT", VK_LEFT},     {"RIGHT", VK_RIGHT},
                {"F1", VK_F1},   {"F5", VK_F5},         {"SHIFT", VK_SHIFT},   {"CTRL", VK_CONTROL},
                {"ALT", VK_MENU}};
  for (const auto& known : kNames)
    if (name == known.name) return known.key;
  if (name.size() == 1 && std::isalnum(static_cast<unsigned char>(name[0])))
    return static_cast<WORD>(std::toupper(static_cast<unsigned char>(name[0])));
  return 0;
}

INPUT KeyInput(WORD key, DWORD flags) {
  INPUT input{};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = key;
  input.ki.wScan = static_cast<WORD>(MapVirtualKeyA(key, MAPVK_VK_TO_VSC));
  input.ki.dwFlags = flags;
  return input;
}

// Types the presses into the window, as the keyboard does: the keys of a press go down in turn and
// up in the reverse order. False for a key name it does not know.
bool TypeKeys(HWND window, char** presses, int count) {
  std::vector<INPUT> input;
  for (int i = 0; i < count; ++i) {
    std::vector<WORD> keys;
    std::string press = presses[i];
    for (std::size_t start = 0;;) {
      const std::size_t plus = press.find('+', start);
      const WORD key =
          KeyCode(press.substr(start, plus == std::string::npos ? std::string::npos : plus - start));
      if (!key) return false;
      keys.push_back(key);
      if (plus == std::string::npos) break;
      start = plus + 1;
    }
    for (const WORD key : keys) input.push_back(KeyInput(key, 0));
    for (auto key = keys.rbegin(); key != keys.rend(); ++key)
      input.push_back(KeyInput(*key, KEYEVENTF_KEYUP));
  }
  SetForegroundWindow(window);
  return SendInput(static_cast<UINT>(input.size()), input.data(), sizeof(INPUT)) == input.size();
}

// A popup menu open in the window's program, waiting up to 60 s; null when none opens.
HWND WaitForMenu(HWND window) {
  const DWORD thread = GetWindowThreadProcessId(window, nullptr);
  for (int tries = 0; tries < 3000; ++tries) {
    const HWND menu = FindWindowA("#32768", nullptr);
    if (menu && IsWindowVisible(menu) && GetWindowThreadProcessId(menu, nullptr) == thread) return menu;
    Sleep(20);
  }
  return nullptr;
}

// A menu takes the keys that reach the thread of its owner window.
bool TypeIntoMenu(HWND owner, char** keys, int count) {
  for (int i = 0; i < count; ++i) {
    const WORD key = KeyCode(keys[i]);
    if (!key) return false;
    PostMessageA(owner, WM_KEYDOWN, key, 0);
    Sleep(100);
  }
  return true;
}

// The first three numbers of the file's version, from the fixed part of its version resource.
int PrintVersion(const char* file) {
  DWORD unused = 0;
  const DWORD size = GetFileVersionInfoSizeA(file, &unused);
  if (size == 0) return kMissing;
  std::vector<char> block(size);
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  if (!GetFileVersionInfoA(file, 0, size, block.data()) ||
      !VerQueryValueA(block.data(), "\\", reinterpret_cast<void**>(&fixed), &length) || fixed == nullptr)
    return kMissing;
  std::printf("%u.%u.%u\n", HIWORD(fixed->dwFileVersionMS), LOWORD(fixed->dwFileVersionMS),
              HIWORD(fixed->dwFileVersionLS));
  return 0;
}

// The control that has the keyboard focus in the window's program, or null.
HWND FocusOf(HWND window) {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  return GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info) ? info.hwndFocus : nullptr;
}

void PrintControl(HWND control) {
  char caption[512] = {};
  if (control) GetWindowTextA(control, caption, sizeof caption);
  std::printf("%d %s\n", control ? GetDlgCtrlID(control) : 0, caption);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  const char* command = argv[1];
  if (std::strcmp(command, "running") == 0) return ProcessRuns(argv[2]) ? 0 : 3;
  if (std::strcmp(command, "version") == 0) return PrintVersion(argv[2]);
  if (std::strcmp(command, "shortcut") == 0) return PrintShortcutTarget(argv[2]);
  if (std::strcmp(command, "hold") == 0) {
    const HANDLE file = CreateFileA(argv[2], GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return kMissing;
    for (;;) Sleep(60000);
  }
  if (std::strcmp(command, "uninstall") == 0)
    return RunUninstaller(argv[2], argc >= 4 && std::strcmp(argv[3], "32") == 0 ? KEY_WOW64_32KEY : 0);
  if (std::strcmp(command, "answer") == 0 && argc >= 4) {
    const HWND box = WaitForWindow("#32770", argv[2]);
    if (!box) return kMissing;
    PostMessageA(box, WM_COMMAND, static_cast<WPARAM>(std::atoi(argv[3])), 0);
    return 0;
  }
  if (std::strcmp(command, "titled") == 0 && argc >= 4) return WaitForWindow(argv[2], argv[3]) ? 0 : kMissing;
  if (std::strcmp(command, "gone") == 0) {
    for (int tries = 0; tries < 1000; ++tries) {
      if (!FindWindowA(argv[2], nullptr)) return 0;
      Sleep(20);
    }
    return 3;
  }
  if (std::strcmp(command, "saying") == 0 && argc >= 4) {
    // Any window of the class: a program may keep hidden windows of a common class such as dialogs'.
    for (int tries = 0; tries < 3000; ++tries) {
      for (HWND window = FindWindowExA(nullptr, nullptr, argv[2], nullptr); window;
           window = FindWindowExA(nullptr, window, argv[2], nullptr)) {
        if (IsWindowVisible(window) && VisibleControlReading(window, argv[3], true)) return 0;
      }
      Sleep(20);
    }
    return 3;
  }
  const HWND window = WaitForWindow(argv[2], nullptr);
  if (!window) return kMissing;
  if (std::strcmp(command, "wait") == 0) return 0;
  if (std::strcmp(command, "texts") == 0) {
    EnumChildWindows(window, PrintText, 0);
    return 0;
  }
  if (std::strcmp(command, "picture") == 0) {
    bool found = false;
    for (int tries = 0; tries < 250 && !found; ++tries) {  // the window is found before its load has run
      EnumChildWindows(window, FindPicture, reinterpret_cast<LPARAM>(&found));
      if (!found) Sleep(20);
    }
    return found ? 0 : 3;
  }
  if (std::strcmp(command, "usable") == 0) return IsWindowEnabled(window) ? 0 : 3;
  if (std::strcmp(command, "key") == 0) return argc >= 4 && TypeKeys(window, argv + 3, argc - 3) ? 0 : 2;
  if (std::strcmp(command, "menu") == 0) {
    if (argc < 4) return 2;
    if (!WaitForMenu(window)) return kMissing;
    return TypeIntoMenu(window, argv + 3, argc - 3) ? 0 : 2;
  }
  if (std::strcmp(command, "title") == 0) {
    char caption[512] = {};
    GetWindowTextA(window, caption, sizeof caption);
    std::printf("%s\n", caption);
    return 0;
  }
  if (std::strcmp(command, "focus") == 0) {
    if (argc < 4) {
      PrintControl(FocusOf(window));
      return 0;
    }
    const int id = std::atoi(argv[3]);
    for (int tries = 0; tries < 500; ++tries) {
      const HWND focus = FocusOf(window);
      if (focus && GetDlgCtrlID(focus) == id) return 0;
      Sleep(20);
    }
    PrintControl(FocusOf(window));
    return 3;
  }
  if (std::strcmp(command, "close") == 0) {
    PostMessageA(window, WM_CLOSE, 0, 0);
    return 0;
  }
  if (argc < 4) return 2;
  if (std::strcmp(command, "showing") == 0) return VisibleControlReading(window, argv[3]) ? 0 : 3;
  // A window is found as soon as it is made, before its load has made its controls: wait for the control too.
  HWND control = nullptr;
  for (int tries = 0; tries < 500 && !control; ++tries) {
    control = Control(window, std::atoi(argv[3]));
    if (!control) Sleep(20);
  }
  if (!control) return kMissing;
  if (std::strcmp(command, "click") == 0 || std::strcmp(command, "press") == 0) Sleep(GetDoubleClickTime());
  if (std::strcmp(command, "click") == 0) {
    PostMessageA(control, BM_CLICK, 0, 0);
    return 0;
  }
  if (std::strcmp(command, "press") == 0) {
    DWORD_PTR unused = 0;
    return SendMessageTimeoutA(control, BM_CLICK, 0, 0, SMTO_NORMAL, 120000, &unused) ? 0 : kMissing;
  }
  if (std::strcmp(command, "enabled") == 0) return IsWindowEnabled(control) ? 0 : 3;
  if (std::strcmp(command, "rows") == 0 && argc >= 5) {
    RemoteList list(control);
    int rows = 0;
    for (int row = list.RowReading(argv[4]); row >= 0; row = list.RowReading(argv[4], row + 1)) ++rows;
    std::printf("%d\n", rows);
    return 0;
  }
  if (std::strcmp(command, "column") == 0 && argc >= 5) {
    RemoteList list(control);
    std::string text;
    for (int row = 0; row < list.Count(); ++row) {
      if (!list.Cell(row, std::atoi(argv[4]), text)) return kMissing;
      std::printf("%d|%s\n", list.Ticked(row) ? 1 : 0, text.c_str());
    }
    return 0;
  }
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
