/*
 * Answers questions about the system, the environment and the running program through Win32,
 * converting between the program's strings and ANSI or UTF-16. Environment values and the program
 * path are retried with larger buffers until they fit. Wine is recognised once, by an ntdll
 * export. Under Wine, files in the Windows folder are checked for Wine's builtin mark. Console
 * output uses WriteConsoleW when the handle is a console, and otherwise bytes in the console's
 * code page; a process without standard output first attaches to its parent's console.
 */
#include <lmcons.h>
#include <windows.h>

#include <algorithm>
#include <cstring>

#include "os/command_line.h"
#include "os/win/platform_win.h"
#include "os/win/text_win.h"

namespace flinkolo::os::win {
namespace {

// Wine marks the programs it makes itself in the stub of their DOS header.
constexpr char kWineBuiltinMark[] = "Wine builtin DLL";
constexpr DWORD kWineBuiltinMarkOffset = 0x40;

// Only Wine's ntdll exports wine_get_version.
bool RunsOnWine() {
  // Computed on first call and kept; the static's initialisation runs only once.
  static const bool wine = [] {
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
  }();
  return wine;
}

bool CarriesWineBuiltinMark(const std::wstring& path) {
  UniqueFileHandle file(CreateFileW(path.c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return false;
  // The mark has 16 characters, so 0x40 + 16 = 80 bytes are read. A file shorter than that counts
  // as unmarked.
  char header[kWineBuiltinMarkOffset + sizeof kWineBuiltinMark - 1] = {};
  DWORD read = 0;
  if (!ReadFile(file.get(), header, sizeof header, &read, nullptr) || read != sizeof header) return false;
  // The first two bytes must be the MZ signature before the mark is compared at its offset.
  return header[0] == 'M' && header[1] == 'Z' &&
         memcmp(header + kWineBuiltinMarkOffset, kWineBuiltinMark, sizeof kWineBuiltinMark - 1) == 0;
}

}  // namespace

std::optional<OsVersion> WinSystem::ReadVersion(bool extended) {
  OSVERSIONINFOEXA info{};
  // The size field tells GetVersionExA which layout to fill. Only the extended one carries the
  // suite mask and product type.
  info.dwOSVersionInfoSize = extended ? sizeof(OSVERSIONINFOEXA) : sizeof(OSVERSIONINFOA);
  if (!GetVersionExA(reinterpret_cast<OSVERSIONINFOA*>(&info))) return std::nullopt;
  OsVersion version;
  version.platformId = info.dwPlatformId;
  version.major = info.dwMajorVersion;
  version.minor = info.dwMinorVersion;
  version.build = info.dwBuildNumber;
  // The CSD text is bounded by its array, in case it lacks a NUL.
  version.csdVersion = FromAnsi(info.szCSDVersion, strnlen(info.szCSDVersion, sizeof info.szCSDVersion));
  if (extended) {
    version.suiteMask = info.wSuiteMask;
    version.productType = info.wProductType;
  }
  return version;
}

std::optional<std::string> WinSystem::EnvironmentVariable(const std::string& name) {
  const std::string ansiName = ToAnsi(name);
  std::string value(256, '\0');
  for (;;) {
    // Cleared first so that a return of 0 can tell a missing variable, which gives nullopt, from
    // an empty one, which gives "".
    SetLastError(ERROR_SUCCESS);
    const DWORD n = GetEnvironmentVariableA(ansiName.c_str(), value.data(), static_cast<DWORD>(value.size()));
    if (n == 0) {
      if (GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
      return std::string();
    }
    // Fits: n is then the length without the NUL. Too small: n is the size needed, e.g. 300 for
    // the 256 here; the next call returns 299 and fits.
    if (n < value.size()) {
      value.resize(n);
      return FromAnsi(value);
    }
    value.assign(n, '\0');  // n is the size needed, with the closing NUL
  }
}

std::string WinSystem::CommandLineArguments() {
  const wchar_t* commandLine = GetCommandLineW();
  return ArgumentsAfterProgramPath(Narrow(commandLine, wcslen(commandLine)), ProgramPath());
}

std::string WinSystem::ProgramPath() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    // A result equal to the buffer size means the path was cut off. The buffer then doubles, 260
    // to 520 and so on, until it fits.
    const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (n == 0) return {};
    if (n < path.size()) return Narrow(path.data(), n);
    path.resize(path.size() * 2);
  }
}

// Under Wine, Wine's own programs stand in for Windows' own, and most of them carry no
// version resource to name a vendor; on Windows nothing answers yes.
bool WinSystem::IsUnbrandedSystemFile(const std::string& path) {
  // Wine's stand-ins lie in the Windows folder: a file elsewhere is not read at all.
  if (!RunsOnWine() || path.empty()) return false;
  static const std::wstring windowsFolder = [] {
    wchar_t folder[MAX_PATH] = {};
    const UINT n = GetWindowsDirectoryW(folder, MAX_PATH);
    // The trailing backslash keeps a sibling such as a folder named like Windows plus more letters
    // from passing the prefix test.
    return n > 0 && n < MAX_PATH ? std::wstring(folder, n) + L"\\" : std::wstring();
  }();
  const std::wstring wide = Widen(path);
  // The path must be longer than the folder prefix, and that prefix must match ignoring case.
  if (windowsFolder.empty() || wide.size() <= windowsFolder.size() ||
      CompareStringOrdinal(wide.c_str(), static_cast<int>(windowsFolder.size()), windowsFolder.c_str(),
                           static_cast<int>(windowsFolder.size()), TRUE) != CSTR_EQUAL)
    return false;
  return CarriesWineBuiltinMark(wide);
}

std::string WinSystem::SortKey(const std::string& text) {
  const std::wstring wide = Widen(text);
  if (wide.empty()) return {};
  // The first call only asks for the key's size in bytes. LCMAP_SORTKEY then writes bytes, not
  // wide characters, into the buffer cast below.
  const int size = LCMapStringW(LOCALE_USER_DEFAULT, LCMAP_SORTKEY | NORM_IGNORECASE, wide.c_str(),
                                static_cast<int>(wide.size()), nullptr, 0);
  // When no key can be made, the text itself stands in as its own key.
  if (size <= 0) return Narrow(wide);
  std::string key(static_cast<std::size_t>(size), '\0');
  LCMapStringW(LOCALE_USER_DEFAULT, LCMAP_SORTKEY | NORM_IGNORECASE, wide.c_str(),
               static_cast<int>(wide.size()), reinterpret_cast<LPWSTR>(key.data()), size);
  // The key ends with a NUL of its own, which orders nothing.
  while (!key.empty() && key.back() == '\0') key.pop_back();
  return key;
}

std::string WinSystem::ComputerName() {
  char name[MAX_COMPUTERNAME_LENGTH + 1] = {};
  // size goes in as the buffer's length and comes back as the name's length without the NUL.
  DWORD size = sizeof name;
  return GetComputerNameA(name, &size) ? FromAnsi(name, size) : std::string();
}

std::string WinSystem::UserName() {
  char name[UNLEN + 1] = {};
  DWORD size = sizeof name;
  // The name's length is taken from the text itself, up to its first NUL, not from size.
  return GetUserNameA(name, &size) ? FromAnsi(name, strnlen(name, sizeof name)) : std::string();
}

std::uint32_t WinSystem::LastError() { return GetLastError(); }

std::string WinSystem::ErrorDescription(std::uint32_t error) {
  wchar_t* text = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
      error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  // An error with no system message becomes e.g. "Fehler 5" for error 5.
  std::string description = length ? Narrow(text, length) : "Fehler " + std::to_string(error);
  if (text) LocalFree(text);
  // System messages end with a line break and possibly spaces; these are trimmed.
  while (!description.empty() &&
         (description.back() == '\n' || description.back() == '\r' || description.back() == ' '))
    description.pop_back();
  return description;
}

void WinSystem::PrintToConsole(const std::string& text) {
  std::string lines;
  // Each line feed becomes a carriage return and a line feed.
  for (char c : text) lines += c == '\n' ? std::string("\r\n") : std::string(1, c);
  HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  UniqueFileHandle console;
  // A program of the windows subsystem gets no console of its own; started from a command prompt
  // without a redirection, it writes into the prompt's.
  if (out == nullptr || out == INVALID_HANDLE_VALUE) {
    // When the parent has no console either, nothing is printed.
    if (!AttachConsole(ATTACH_PARENT_PROCESS)) return;
    console = UniqueFileHandle(CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_WRITE,
                                           nullptr, OPEN_EXISTING, 0, nullptr));
    if (!console) return;
    out = console.get();
  }
  const std::wstring wide = Widen(lines);
  DWORD mode = 0, written = 0;
  // GetConsoleMode succeeds only for a console handle, which takes wide text directly.
  if (GetConsoleMode(out, &mode)) {
    // Consoles before Windows 8 refuse a write of more than about 64 KB at once.
    constexpr std::size_t kPiece = 8192;
    for (std::size_t at = 0; at < wide.size(); at += written) {
      const auto piece = static_cast<DWORD>(std::min(kPiece, wide.size() - at));
      // Stops on an error or a write of zero characters, so the loop cannot spin forever.
      if (!WriteConsoleW(out, wide.data() + at, piece, &written, nullptr) || written == 0) return;
    }
    return;
  }
  // A file or a pipe gets the console's code page, as the command prompt's own commands write it.
  UINT codePage = GetConsoleOutputCP();
  // Without a console the output code page reads as 0, and the OEM code page is used.
  if (codePage == 0) codePage = GetOEMCP();
  const int size = WideCharToMultiByte(codePage, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                                       nullptr, nullptr);
  if (size <= 0) return;
  std::string bytes(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(codePage, 0, wide.data(), static_cast<int>(wide.size()), bytes.data(), size, nullptr,
                      nullptr);
  // WriteFile may write fewer bytes than asked, so the loop goes on from where the last write
  // stopped.
  for (std::size_t at = 0; at < bytes.size(); at += written)
    if (!WriteFile(out, bytes.data() + at, static_cast<DWORD>(bytes.size() - at), &written, nullptr) ||
        written == 0)
      return;
}

// Does not return; the process ends with the code as an unsigned value.
void WinSystem::ExitProcess(int exitCode) { ::ExitProcess(static_cast<UINT>(exitCode)); }

}  // namespace flinkolo::os::win
