// The uninstaller of the small programs of other vendors on the demo machine (demo/uninstall.txt):
// it really removes its program's files and its uninstall entry, the way setup programs do.
//   Deinstallieren.exe /remove KEY [/wait SECONDS] [/handoff SECONDS] [/entry-only] [/folder FOLDER]
//                      [/view32]
//     /remove KEY      the subkey of HKLM\...\Uninstall that is this program's entry; the entries of
//                      its updates (ParentKeyName = KEY) go with it
//     /wait SECONDS    works that long before it removes anything, as a large program's uninstaller does
//     /handoff SECONDS copies itself into the temporary folder, starts the copy to do the work after that
//                      delay and ends at once, as uninstallers do that must delete their own file
//     /entry-only      removes only the entry (an update whose files belong to its program)
//     /folder FOLDER   the program's folder; by default the folder this uninstaller lies in
//     /view32          the entries lie in the 32-bit programs' view of the registry, as they do for a
//                      32-bit program: the uninstaller opens the key as a 32-bit uninstaller sees it
//                      (the uninstaller itself is a 64-bit program, as only those run on these machines)
// The folder is emptied and removed. A running program's own file cannot be deleted on Windows;
// where that fails, the file and the folder are deleted when Windows restarts next.
// Exit code 0 when everything is gone (or handed off), 1 when something stayed, 2 for a wrong call.
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <string>
#include <vector>

#include "os/win/unique_handle.h"

namespace {

using flinkolo::os::win::UniqueFind;
using flinkolo::os::win::UniqueHkey;
using flinkolo::os::win::UniqueKernelHandle;

constexpr const wchar_t* kUninstallKey = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall";

struct Call {
  std::wstring key;
  std::wstring folder;
  DWORD waitSeconds = 0;
  DWORD handoffSeconds = 0;
  bool handoff = false;
  bool entryOnly = false;
  REGSAM view = 0;  // KEY_WOW64_32KEY for the entries of a 32-bit program
};

std::wstring OwnPath() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return L"";
    if (length < path.size()) {
      path.resize(length);
      return path;
    }
    path.resize(path.size() * 2);
  }
}

std::wstring FolderOf(const std::wstring& path) {
  const auto slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? L"." : path.substr(0, slash);
}

bool SameName(const std::wstring& a, const std::wstring& b) {
  return CompareStringOrdinal(a.c_str(), -1, b.c_str(), -1, TRUE) == CSTR_EQUAL;
}

bool ReadCall(Call& call) {
  int count = 0;
  wchar_t** args = CommandLineToArgvW(GetCommandLineW(), &count);
  if (!args) return false;
  bool understood = true;
  for (int i = 1; i < count && understood; ++i) {
    const std::wstring arg = args[i];
    const bool hasValue = i + 1 < count;
    if (arg == L"/remove" && hasValue) {
      call.key = args[++i];
    } else if (arg == L"/wait" && hasValue) {
      call.waitSeconds = wcstoul(args[++i], nullptr, 10);
    } else if (arg == L"/handoff" && hasValue) {
      call.handoff = true;
      call.handoffSeconds = wcstoul(args[++i], nullptr, 10);
    } else if (arg == L"/folder" && hasValue) {
      call.folder = args[++i];
    } else if (arg == L"/entry-only") {
      call.entryOnly = true;
    } else if (arg == L"/view32") {
      call.view = KEY_WOW64_32KEY;
    } else {
      understood = false;
    }
  }
  LocalFree(args);
  if (call.folder.empty()) call.folder = FolderOf(OwnPath());
  return understood && !call.key.empty();
}

std::wstring Quoted(const std::wstring& text) { return L"\"" + text + L"\""; }

// Starts a copy of this uninstaller from the temporary folder, which works on after this process has
// ended; its parent is this process, so whoever waits for this uninstaller can follow the copy.
bool HandOff(const Call& call) {
  wchar_t temp[MAX_PATH + 1] = {};
  if (GetTempPathW(MAX_PATH, temp) == 0) return false;
  const std::wstring copy = std::wstring(temp) + L"Entfernen-" + call.key + L".exe";
  if (!CopyFileW(OwnPath().c_str(), copy.c_str(), FALSE)) return false;
  std::wstring commandLine = Quoted(copy) + L" /remove " + Quoted(call.key) + L" /wait " +
                             std::to_wstring(call.handoffSeconds) + L" /folder " + Quoted(call.folder);
  if (call.entryOnly) commandLine += L" /entry-only";
  if (call.view == KEY_WOW64_32KEY) commandLine += L" /view32";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION started{};
  if (!CreateProcessW(copy.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &started))
    return false;
  UniqueKernelHandle process(started.hProcess);
  UniqueKernelHandle thread(started.hThread);
  return true;
}

// Deletes what lies in the folder and below, but for the running uninstaller's own file (and the
// folders that hold it). False when anything else stayed.
bool EmptyFolder(const std::wstring& folder, const std::wstring& self) {
  WIN32_FIND_DATAW found{};
  UniqueFind search(FindFirstFileW((folder + L"\\*").c_str(), &found));
  if (!search) return GetLastError() == ERROR_FILE_NOT_FOUND;
  bool emptied = true;
  do {
    const std::wstring name = found.cFileName;
    if (name == L"." || name == L"..") continue;
    const std::wstring path = folder + L"\\" + name;
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      emptied = EmptyFolder(path, self) && emptied;
      if (!RemoveDirectoryW(path.c_str()) && !SameName(FolderOf(self), path)) emptied = false;
    } else if (!SameName(path, self)) {
      SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
      emptied = DeleteFileW(path.c_str()) && emptied;
    }
  } while (FindNextFileW(search.get(), &found));
  return emptied;
}

// Deletes the running uninstaller's own file, then the emptied folder; where the system refuses to
// delete a running program's file, both go at the next restart of Windows instead.
void RemoveSelfAndFolder(const std::wstring& self, const std::wstring& folder) {
  if (!DeleteFileW(self.c_str())) MoveFileExW(self.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
  if (!RemoveDirectoryW(folder.c_str()) && GetFileAttributesW(folder.c_str()) != INVALID_FILE_ATTRIBUTES)
    MoveFileExW(folder.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
}

std::wstring TextValue(HKEY key, const wchar_t* name) {
  DWORD type = 0;
  DWORD size = 0;
  if (RegQueryValueExW(key, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS || type != REG_SZ)
    return L"";
  std::wstring text(size / sizeof(wchar_t) + 1, L'\0');
  size = static_cast<DWORD>(text.size() * sizeof(wchar_t));
  if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(text.data()), &size) !=
      ERROR_SUCCESS)
    return L"";
  text.resize(wcsnlen(text.c_str(), text.size()));
  return text;
}

// The entries whose ParentKeyName names the program: its updates.
std::vector<std::wstring> UpdatesOf(HKEY uninstall, const std::wstring& key) {
  std::vector<std::wstring> updates;
  wchar_t name[256];
  for (DWORD index = 0;; ++index) {
    DWORD length = ARRAYSIZE(name);
    if (RegEnumKeyExW(uninstall, index, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
      break;
    UniqueHkey entry;
    if (RegOpenKeyExW(uninstall, name, 0, KEY_READ, entry.put()) != ERROR_SUCCESS) continue;
    if (SameName(TextValue(entry.get(), L"ParentKeyName"), key)) updates.emplace_back(name);
  }
  return updates;
}

bool RemoveEntry(HKEY uninstall, const std::wstring& key) {
  const LSTATUS status = RegDeleteTreeW(uninstall, key.c_str());
  return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND;
}

int Uninstall(const Call& call) {
  if (call.waitSeconds > 0) Sleep(call.waitSeconds * 1000);
  bool removed = true;
  if (!call.entryOnly) {
    const std::wstring self = OwnPath();
    removed = EmptyFolder(call.folder, self);
    // A copy handed the work from the temporary folder goes as well as one in the program's folder.
    RemoveSelfAndFolder(self, call.folder);
  }
  // Below the key opened in a view, every subkey is one of that view, and so is every tree deleted.
  UniqueHkey uninstall;
  const LSTATUS opened =
      RegOpenKeyExW(HKEY_LOCAL_MACHINE, kUninstallKey, 0, KEY_READ | DELETE | call.view, uninstall.put());
  if (opened == ERROR_FILE_NOT_FOUND) return removed ? 0 : 1;  // no entry is left to remove
  if (opened != ERROR_SUCCESS) return 1;
  if (!call.entryOnly)
    for (const std::wstring& update : UpdatesOf(uninstall.get(), call.key))
      removed = RemoveEntry(uninstall.get(), update) && removed;
  removed = RemoveEntry(uninstall.get(), call.key) && removed;
  return removed ? 0 : 1;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  Call call;
  if (!ReadCall(call)) return 2;
  if (call.handoff) return HandOff(call) ? 0 : 1;
  return Uninstall(call);
}
