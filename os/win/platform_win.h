/*
 * Declares the Windows implementations of the port interfaces, and a WindowsPlatform object that
 * owns one of each. The ports translate between the program's strings and the ANSI or UTF-16 Win32
 * calls. They answer failure with an empty optional, an empty string, false or 0 rather than an
 * error code. WinRegistry and WinFiles keep state between calls: one held registry key, and tables
 * from numbers to open searches and files. DirectVersionBlock and its two read functions are the
 * two paths a version block is read by.
 */
#pragma once
// The operating-system ports on real Windows.
#include <map>
#include <memory>

#include "os/platform.h"
#include "os/win/unique_handle.h"

namespace flinkolo::os::win {

// Keeps at most one key held open. HoldKey refuses a second hold while held_ is set. The KeyHold
// it returns captures this object and clears held_ when its callback runs, so the registry must
// outlive every KeyHold it gave out.
class WinRegistry : public Registry {
 public:
  KeyHold HoldKey(Hive hive, const std::string& key) override;
  // Text types come back converted from ANSI. The value is read again for as long as it grows
  // between the size query and the read.
  std::optional<RegValue> QueryValue(Hive hive, const std::string& key, const std::string& name) override;
  // Creates the key when it is not held and does not exist yet. Text is stored with one closing
  // NUL, so "ab" is written as three bytes.
  bool SetValue(Hive hive, const std::string& key, const std::string& name, const RegValue& value) override;
  // Gives an empty list both for a key that cannot be opened and for a key without subkeys.
  std::vector<std::string> SubkeyNames(Hive hive, const std::string& key) override;
  bool KeyExists(Hive hive, const std::string& key) override;
  bool DeleteValue(Hive hive, const std::string& key, const std::string& name) override;
  bool DeleteKey(Hive hive, const std::string& key) override;
  // Empty only when the key cannot be opened or described; a key without values gives an empty
  // list.
  std::optional<std::vector<std::string>> ValueNames(Hive hive, const std::string& key) override;
  // True for the held key without asking the system again.
  bool CanChangeValues(Hive hive, const std::string& key) override;
  // False when the key or value name does not fit the ANSI code page, or when the value cannot be
  // read. Values that are not text count as fitting.
  bool FitsAnsiCodePage(Hive hive, const std::string& key, const std::string& name) override;

 private:
  // The held key, open for reading and setting values.
  struct Held {
    Hive hive{};
    std::string key;
    // Opened with query and set rights; closed when held_ is reset.
    UniqueHkey handle;
  };
  // Matches only when the hive is equal and the key string is equal byte for byte, so the same key
  // spelt in another case is opened anew by the caller.
  const Held* HeldKey(Hive hive, const std::string& key) const;
  std::optional<Held> held_;
};

class WinFiles : public Files {
 public:
  SearchHandle FindFirst(FileApi api, const std::string& pattern, FindData& entry) override;
  bool FindNext(FileApi api, SearchHandle search, FindData& entry) override;
  bool CloseFind(SearchHandle search) override;
  std::int64_t GetAttributes(FileApi api, const std::string& path) override;
  bool SetAttributes(FileApi api, const std::string& path, std::uint32_t attributes) override;
  std::optional<std::string> LongPathName(FileApi api, const std::string& path) override;
  bool DeleteFileAt(FileApi api, const std::string& path) override;
  std::unique_ptr<FileDeletions> StartDeletions(FileApi api, std::function<void()> whileWaiting) override;
  bool RemoveDir(FileApi api, const std::string& path) override;
  bool MakeDir(FileApi api, const std::string& path) override;
  bool CopyFileTo(FileApi api, const std::string& from, const std::string& to) override;
  bool CopyFileIfAbsent(FileApi api, const std::string& from, const std::string& to) override;
  std::optional<std::string> ReadBytes(FileApi api, const std::string& path, std::size_t most) override;
  FileHandle OpenForAppend(const std::string& path) override;
  FileHandle OpenForRead(const std::string& path) override;
  IoResult WriteText(FileHandle file, const std::string& text) override;
  std::optional<std::string> ReadLine(FileHandle file) override;
  void CloseFile(FileHandle file) override;

 private:
  struct OpenFile {
    UniqueFileHandle handle;
    bool append = false;
    std::string buffer;  // read ahead, not yet returned
    bool atEnd = false;
  };
  FileHandle Open(const std::string& path, bool append);
  // The program holds searches and files by number; the handles themselves stay owned here.
  std::map<SearchHandle, UniqueFind> searches_;
  SearchHandle next_ = 1;
  std::map<FileHandle, OpenFile> files_;
  FileHandle nextFile_ = 1;
};

class WinSystem : public System {
 public:
  // With extended false, only the basic structure is asked for, and suiteMask and productType are
  // left unset here.
  std::optional<OsVersion> ReadVersion(bool extended) override;
  // Gives nullopt for a variable that does not exist; a variable that exists but is empty gives an
  // empty string.
  std::optional<std::string> EnvironmentVariable(const std::string& name) override;
  std::string CommandLineArguments() override;
  std::string ProgramPath() override;
  // True only under Wine, for a file below the Windows folder whose header carries Wine's builtin
  // mark.
  bool IsUnbrandedSystemFile(const std::string& path) override;
  std::string SortKey(const std::string& text) override;
  std::string ComputerName() override;
  std::string UserName() override;
  std::uint32_t LastError() override;
  std::string ErrorDescription(std::uint32_t error) override;
  void PrintToConsole(const std::string& text) override;
  void ExitProcess(int exitCode) override;
};

class WinShell : public Shell {
 public:
  std::optional<std::string> FolderPath(int csidl) override;
  std::optional<std::string> SpecialFolderPath(int csidl) override;
  std::optional<std::string> UserFolderPath(UserFolder folder) override;
  std::optional<Shortcut> ReadShortcut(const std::string& path) override;
  bool OpenWithShell(const std::string& address) override;
  bool OpenInBrowserObject(const std::string& address) override;
};

class WinVersionResources : public VersionResources {
 public:
  std::optional<std::string> Load(const std::string& path) override;
  std::optional<std::string> QueryBytes(const std::string& block, const std::string& subBlock) override;
  std::optional<std::string> QueryText(const std::string& block, const std::string& subBlock) override;
  std::optional<std::string> LoadStringResource(const std::string& module, int id, int bufferChars) override;
};

// The two ways Load reads a version block: from the file's own bytes, which gives an answer only
// where it is the one the system would give (decided), and through GetFileVersionInfo.
struct DirectVersionBlock {
  // Only when true does block stand for the answer the system would give.
  bool decided = false;
  std::optional<std::string> block;
};
DirectVersionBlock ReadVersionBlockDirectly(const std::string& path);
std::optional<std::string> ReadVersionBlockThroughSystem(const std::string& path);

class WinProcesses : public Processes {
 public:
  std::optional<std::vector<ProcessEntry>> Snapshot() override;
  // Gives an empty string when any step fails, including for a process this one may not open or
  // read.
  std::string ImagePath(std::uint32_t pid) override;
  bool Terminate(std::uint32_t pid, std::uint32_t exitCode) override;
  bool IsRunning(std::uint32_t pid) override;
  std::optional<std::vector<LoggedOnUser>> LoggedOnUsers(const std::string& server) override;
  // Returns 0 when the process cannot start. Its handles are closed at once, so the id is all the
  // caller keeps.
  std::uint32_t StartWithoutWindow(const std::string& commandLine) override;
  std::uint32_t StartShown(const std::string& commandLine) override;
};

class WinTaskScheduler : public TaskScheduler {
 public:
  TaskResult FindTask(const std::string& folder, const std::string& name) override;
  TaskResult DeleteTask(const std::string& folder, const std::string& name) override;
  TaskResult RegisterTask(const std::string& folder, const std::string& name,
                          const TaskDefinition& definition, int flags, int logonType) override;
  TaskResult ListFolders(const std::string& folder, std::vector<std::string>& subfolders) override;
  TaskResult ListTasks(const std::string& folder, std::vector<TaskEntry>& entries) override;
  TaskResult RegisterEnabled(const std::string& folder, const std::string& name, bool enabled, int flags,
                             int logonType) override;
  bool IsServiceRunning() override;
};

// Whether a service runs, from the service control manager; empty when it cannot tell.
std::optional<bool> ServiceRuns(const std::wstring& name);

class WinShutdown : public Shutdown {
 public:
  // Looks the privilege up by its system name; true only if the token really got it.
  bool EnablePrivilege(const std::string& name) override;
  bool EndSession(std::uint32_t flags) override;
};

// The milliseconds the program's pauses have asked to sleep so far, for the diagnostics of a run.
std::uint64_t SleptMilliseconds();

class WinClock : public Clock {
 public:
  std::uint32_t TickCount() override;
  void Sleep(std::uint32_t milliseconds) override;
  std::int64_t LocalSeconds() override;
  void DoEvents() override;
};

class WinUserInterface : public UserInterface {
 public:
  int ShowMessageBox(const std::string& text, const std::string& caption, std::uint32_t style) override;
  void ReleaseWindowUpdateLock() override;
  void ResetMousePointer() override;
  void ShowHelp(const std::string& helpFile, int context) override;
  void ShowHelpFile(const std::string& helpFile) override;
  void ShowBusyPointer() override;
  std::uint32_t DoubleClickTime() override;
};

// All ports, installed as the current platform while the object lives.
class WindowsPlatform {
 public:
  WindowsPlatform();
  ~WindowsPlatform();
  // The installed pointers point at this object's own members, so copying is forbidden.
  WindowsPlatform(const WindowsPlatform&) = delete;
  WindowsPlatform& operator=(const WindowsPlatform&) = delete;

  // The constructor installs the addresses of these members. Members are destroyed only after the
  // destructor body has installed an empty list.
  WinRegistry registry;
  WinFiles files;
  WinSystem system;
  WinShell shell;
  WinVersionResources versions;
  WinTaskScheduler tasks;
  WinShutdown shutdown;
  WinClock clock;
  WinUserInterface ui;
  WinProcesses processes;
};

}  // namespace flinkolo::os::win
