/*
 * Answers process questions through Win32: a Toolhelp snapshot for the process list,
 * NtQueryInformationProcess and remote memory reads for an image path, NetWkstaUserEnum for
 * logged-on users, and CreateProcessW for starting programs. Each call opens and closes its own
 * handles through the unique-handle wrappers. Apart from the query function, which is looked up
 * once, no state is kept between calls. Failures become nullopt, an empty string, false or 0.
 */
#include <windows.h>
#include <lm.h>
#include <tlhelp32.h>

#include "os/win/platform_win.h"
#include "os/win/text_win.h"

namespace flinkolo::os::win {
namespace {

// The native 64-bit layout of the structures the image path is read through.
struct ProcessBasicInformation {
  LONG_PTR exitStatus;
  ULONG_PTR pebBaseAddress;
  ULONG_PTR affinityMask;
  LONG_PTR basePriority;
  ULONG_PTR uniqueProcessId;
  ULONG_PTR inheritedFromUniqueProcessId;
};
// The query must fill exactly these 48 bytes: six pointer-sized fields of 8 bytes each. On a
// 32-bit build the assertion fails to compile.
static_assert(sizeof(ProcessBasicInformation) == 48);
// Offsets read in the remote process. The first leads from pebBaseAddress to the parameters
// pointer; the second leads from that pointer to the image path's length-and-address record.
constexpr SIZE_T kPebProcessParameters = 0x20;
constexpr SIZE_T kParametersImagePathName = 0x60;

using NtQueryInformationProcessFn = LONG(WINAPI*)(HANDLE, int, void*, ULONG, ULONG*);

// True only when all sizeof(T) bytes arrived; a partial read counts as a failure.
template <typename T>
bool ReadRemote(HANDLE process, ULONG_PTR address, T& value) {
  SIZE_T read = 0;
  return ReadProcessMemory(process, reinterpret_cast<const void*>(address), &value, sizeof value, &read) &&
         read == sizeof value;
}

// A null field gives an empty string.
std::string FromWideField(const wchar_t* text) { return text ? Narrow(text, wcslen(text)) : std::string(); }

}  // namespace

std::optional<std::vector<ProcessEntry>> WinProcesses::Snapshot() {
  UniqueFileHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  if (!snapshot) return std::nullopt;
  std::vector<ProcessEntry> entries;
  // dwSize must be set before the first call. A snapshot whose first entry fails gives an empty
  // list, not nullopt.
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32FirstW(snapshot.get(), &entry); more; more = Process32NextW(snapshot.get(), &entry))
    entries.push_back({entry.th32ProcessID, entry.th32ParentProcessID, Narrow(entry.szExeFile, wcslen(entry.szExeFile))});
  return entries;
}

std::string WinProcesses::ImagePath(std::uint32_t pid) {
  // Looked up once for the program's life. When it cannot be found, every call returns an empty
  // string.
  static const auto query = reinterpret_cast<NtQueryInformationProcessFn>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQueryInformationProcess")));
  if (!query) return {};
  UniqueKernelHandle process(OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, pid));
  if (!process) return {};
  ProcessBasicInformation basic{};
  ULONG length = 0;
  // Information class 0 fills basic. A status other than 0, or a length other than 48, ends the
  // call.
  if (query(process.get(), 0, &basic, sizeof basic, &length) != 0 || length != sizeof basic) return {};
  ULONG_PTR parameters = 0;
  if (!ReadRemote(process.get(), basic.pebBaseAddress + kPebProcessParameters, parameters)) return {};
  struct {
    USHORT length;
    USHORT maximumLength;
    ULONG padding;
    ULONG_PTR buffer;
  } imagePath{};
  // length counts bytes without a terminator; a length of zero gives an empty string.
  if (!ReadRemote(process.get(), parameters + kParametersImagePathName, imagePath) || imagePath.length == 0)
    return {};
  // A length of 40 bytes makes 20 wide characters, which the next read fills completely or the
  // call fails.
  std::wstring path(imagePath.length / sizeof(wchar_t), L'\0');
  SIZE_T read = 0;
  if (!ReadProcessMemory(process.get(), reinterpret_cast<const void*>(imagePath.buffer), path.data(), imagePath.length,
                         &read) ||
      read != imagePath.length)
    return {};
  return Narrow(path);
}

bool WinProcesses::Terminate(std::uint32_t pid, std::uint32_t exitCode) {
  UniqueKernelHandle process(OpenProcess(PROCESS_TERMINATE, FALSE, pid));
  return process && TerminateProcess(process.get(), exitCode);
}

bool WinProcesses::IsRunning(std::uint32_t pid) {
  // Running means the process can be opened and its exit code is still STILL_ACTIVE. A pid that
  // cannot be opened, for lack of rights as well, reads as not running.
  UniqueKernelHandle process(OpenProcess(0x1F0FFF, FALSE, pid));
  DWORD code = 0;
  return process && GetExitCodeProcess(process.get(), &code) && code == STILL_ACTIVE;
}

std::optional<std::vector<LoggedOnUser>> WinProcesses::LoggedOnUsers(const std::string& server) {
  const std::wstring serverName = Widen(server);
  std::vector<LoggedOnUser> users;
  DWORD resume = 0;
  for (;;) {
    BYTE* buffer = nullptr;
    DWORD read = 0, total = 0;
    const NET_API_STATUS status =
        NetWkstaUserEnum(const_cast<wchar_t*>(serverName.c_str()), 1, &buffer, MAX_PREFERRED_LENGTH, &read, &total,
                         &resume);
    // Any status other than success or more-data gives nullopt, after the buffer is freed.
    if (status != NERR_Success && status != ERROR_MORE_DATA) {
      if (buffer) NetApiBufferFree(buffer);
      return std::nullopt;
    }
    // Each call's entries make the list anew, as the program has always read them.
    users.clear();
    const auto* info = reinterpret_cast<const WKSTA_USER_INFO_1*>(buffer);
    // read counts the entries in this one buffer; a null buffer yields none.
    for (DWORD i = 0; i < read && info; ++i)
      users.push_back({FromWideField(info[i].wkui1_username), FromWideField(info[i].wkui1_logon_domain),
                       FromWideField(info[i].wkui1_oth_domains), FromWideField(info[i].wkui1_logon_server)});
    if (buffer) NetApiBufferFree(buffer);
    // Calls again while more entries remain, continuing from the position kept in resume.
    if (status != ERROR_MORE_DATA) return users;
  }
}

namespace {

// The process's id, 0 when it cannot be started.
std::uint32_t StartProcess(const std::string& commandLine, WORD show, DWORD flags) {
  // CreateProcessW may write into the command line it is given.
  std::wstring command = Widen(commandLine);
  // The explicit terminator lies inside the string's own characters, so the buffer handed over as
  // writable includes it.
  command.push_back(L'\0');
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = show;
  PROCESS_INFORMATION started{};
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, flags, nullptr, nullptr, &startup, &started))
    return 0;
  // Both handles close on return; the started process keeps running.
  UniqueKernelHandle process(started.hProcess), thread(started.hThread);
  return started.dwProcessId;
}

}  // namespace

// A console program gets no console window either.
std::uint32_t WinProcesses::StartWithoutWindow(const std::string& commandLine) {
  return StartProcess(commandLine, SW_HIDE, CREATE_NO_WINDOW);
}

std::uint32_t WinProcesses::StartShown(const std::string& commandLine) {
  return StartProcess(commandLine, SW_SHOWNORMAL, 0);
}

}  // namespace flinkolo::os::win
