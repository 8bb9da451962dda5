#pragma once
// An in-memory machine for unit tests: registry, files, clock, dialogs and the rest,
// with switches to make single calls fail.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "os/forms.h"
#include "os/platform.h"

namespace flinkolo::os::fake {

class FakeRegistry : public Registry {
 public:
  std::optional<RegValue> QueryValue(Hive hive, const std::string& key, const std::string& name) override;
  bool SetValue(Hive hive, const std::string& key, const std::string& name, const RegValue& value) override;
  std::vector<std::string> SubkeyNames(Hive hive, const std::string& key) override;
  bool KeyExists(Hive hive, const std::string& key) override;
  bool DeleteValue(Hive hive, const std::string& key, const std::string& name) override;
  bool DeleteKey(Hive hive, const std::string& key) override;
  std::optional<std::vector<std::string>> ValueNames(Hive hive, const std::string& key) override;
  bool CanChangeValues(Hive hive, const std::string& key) override;
  // The ANSI code page is Windows-1252, as on German and Western systems.
  bool FitsAnsiCodePage(Hive hive, const std::string& key, const std::string& name) override;

  void CreateKey(Hive hive, const std::string& key);
  // Writes and deletions in these keys (and below) fail, as without access rights.
  std::set<std::string> readOnlyKeys;
  // Runs after every write or deletion that took effect, e.g. to end the program right there.
  std::function<void()> afterChange;

 private:
  struct Key {
    std::string name;                                                // as created
    std::map<std::string, std::pair<std::string, RegValue>> values;  // by lower-case name
  };
  static std::string Id(Hive hive, const std::string& key);
  std::map<std::string, Key> keys_;  // by lower-case hive and path
};

class FakeFiles : public Files {
 public:
  SearchHandle FindFirst(FileApi api, const std::string& pattern, FindData& entry) override;
  bool FindNext(FileApi api, SearchHandle search, FindData& entry) override;
  bool CloseFind(SearchHandle search) override;
  std::int64_t GetAttributes(FileApi api, const std::string& path) override;
  bool SetAttributes(FileApi api, const std::string& path, std::uint32_t attributes) override;
  std::optional<std::string> LongPathName(FileApi api, const std::string& path) override;
  bool DeleteFileAt(FileApi api, const std::string& path) override;
  bool RemoveDir(FileApi api, const std::string& path) override;
  bool MakeDir(FileApi api, const std::string& path) override;
  bool CopyFileTo(FileApi api, const std::string& from, const std::string& to) override;
  bool CopyFileIfAbsent(FileApi api, const std::string& from, const std::string& to) override;
  std::optional<std::string> ReadBytes(FileApi api, const std::string& path, std::size_t most) override;
  // Deletions that are held back until the walk waits for them (or lets them go), as a
  // deleting thread may hold them back.
  std::unique_ptr<FileDeletions> StartDeletions(FileApi api, std::function<void()> whileWaiting) override;
  FileHandle OpenForAppend(const std::string& path) override;
  FileHandle OpenForRead(const std::string& path) override;
  IoResult WriteText(FileHandle file, const std::string& text) override;
  std::optional<std::string> ReadLine(FileHandle file) override;
  void CloseFile(FileHandle file) override;

  // A drive ("C:") or network share ("\\server\share") that exists without being made.
  void AddRoot(const std::string& root);
  void AddFolder(const std::string& path, std::uint32_t attributes = kAttrDirectory);
  void AddFile(const std::string& path, std::uint32_t attributes = kAttrNormal,
               const std::string& content = "");
  // A junction: a folder entry with the reparse-point attribute through which the target's
  // content is seen, changed and deleted. Removing it removes the link alone, as on Windows.
  void AddJunction(const std::string& link, const std::string& target);
  std::string Content(const std::string& path) const;
  std::size_t OpenFiles() const { return openFiles_.size(); }
  bool Exists(const std::string& path) const;
  std::size_t OpenSearches() const { return searches_.size(); }

  std::vector<std::string> pathsSeen;  // every path passed in, as passed
  std::vector<FileApi> apisSeen;
  std::set<std::string> failMakeDir;     // folders (without trailing backslash) that cannot be made
  bool throwOnFind = false;              // a search call fails with an exception
  std::function<void()> onDelete;        // runs on every file deletion, e.g. to let time pass
  std::set<std::string> failCopy;        // source files that cannot be copied
  std::set<std::string> inUse;           // files another program holds open: they cannot be deleted
  std::optional<IoResult> writeFailure;  // every write fails like this
  // The read of that line (counted from 1 over every line read) throws, as the read of a line too
  // long for the memory left does; 0 for none. The file stays where it was.
  int failingLineRead = 0;
  int lineReads = 0;
  // Short names ("C:\DOKUME~1") by the long path they stand for ("C:\Documents and Settings");
  // paths through them name the same files. Any other path that exists is its own long form.
  std::map<std::string, std::string> longNames;

 private:
  struct Entry {
    std::string name;
    std::uint32_t attributes = 0;
    std::string content;
  };
  struct OpenFile {
    std::string key;
    bool append = false;
    std::size_t readPos = 0;
  };
  // Without long-path prefix and closing backslash, and with a junction's path replaced by its target's.
  std::string Normalize(const std::string& path) const;
  // The path with the short names that it begins with replaced by their long paths.
  std::string Lengthen(const std::string& path) const;
  std::string Key(const std::string& path) const;
  static std::string Parent(const std::string& normalized);
  void Note(FileApi api, const std::string& path);
  bool ParentExists(const std::string& normalized) const;
  std::map<std::string, Entry> entries_;  // by lower-case normalized path
  std::set<std::string> roots_;
  std::map<std::string, std::string> junctions_;  // normalized target by lower-case link
  std::map<SearchHandle, std::deque<FindData>> searches_;
  SearchHandle nextSearch_ = 1;
  std::map<FileHandle, OpenFile> openFiles_;
  FileHandle nextFile_ = 1;
};

class FakeSystem : public System {
 public:
  std::optional<OsVersion> ReadVersion(bool extended) override;
  std::optional<std::string> EnvironmentVariable(const std::string& name) override;
  std::string CommandLineArguments() override { return arguments; }
  std::string ProgramPath() override { return programPath; }
  bool IsUnbrandedSystemFile(const std::string& path) override;
  // German order: the umlauts sort with their vowels, "ß" as "ss"; letter case does not count.
  std::string SortKey(const std::string& text) override;
  std::string ComputerName() override { return computerName; }
  std::string UserName() override { return userName; }
  std::uint32_t LastError() override { return lastError; }
  std::string ErrorDescription(std::uint32_t error) override { return "Fehler " + std::to_string(error); }
  void PrintToConsole(const std::string& text) override { console += text; }
  void ExitProcess(int exitCode) override { exitCodes.push_back(exitCode); }

  // Windows 7 Professional unless a test says otherwise.
  std::optional<OsVersion> version = OsVersion{kPlatformNT, 6, 1, 7601, "Service Pack 1", 0x100, 1};
  bool extendedFails = false;                      // only the short record can be read, as on old Windows
  std::map<std::string, std::string> environment;  // names are matched without regard to case
  std::size_t environmentLookups = 0;              // every variable asked for
  std::string arguments;
  std::string programPath = "C:\\Program Files\\Kestrow Software\\PC Flinkolo\\pcflinkolo.exe";
  std::set<std::string> unbrandedSystemFiles;  // matched without regard to case
  std::string computerName = "BUERO-PC";
  std::string userName = "Anna";
  std::vector<int> exitCodes;
  std::string console;  // everything printed
  std::uint32_t lastError = 5;
};

class FakeShell : public Shell {
 public:
  std::optional<std::string> FolderPath(int csidl) override;
  std::optional<std::string> SpecialFolderPath(int csidl) override;
  std::optional<std::string> UserFolderPath(UserFolder folder) override;
  std::optional<Shortcut> ReadShortcut(const std::string& path) override;
  bool OpenWithShell(const std::string& address) override;
  bool OpenInBrowserObject(const std::string& address) override;
  std::map<int, std::string> folderPaths;
  std::map<UserFolder, std::string> userFolders;  // a folder not in the map is unknown
  std::map<int, std::string> specialFolderPaths;
  std::map<std::string, Shortcut> shortcuts;  // by path, matched without regard to case
  // Every address opened, in order; nothing is opened for real.
  std::vector<std::string> openedWithShell;
  std::vector<std::string> openedInBrowserObject;
  bool browserObjectMissing = false;  // the browser object cannot be created
  bool shellRefuses = false;
  std::function<void()> onOpen;  // runs inside every opening, e.g. to look at the mouse pointer
};

class FakeVersionResources : public VersionResources {
 public:
  std::optional<std::string> Load(const std::string& path) override;
  std::optional<std::string> QueryBytes(const std::string& block, const std::string& subBlock) override;
  std::optional<std::string> QueryText(const std::string& block, const std::string& subBlock) override;

  struct Resource {
    std::optional<std::string> translation;    // raw bytes of "\VarFileInfo\Translation"
    std::optional<std::string> fixedInfo;      // raw bytes of "\" (the fixed file information)
    std::map<std::string, std::string> texts;  // by sub-block path
  };
  std::map<std::string, Resource> files;  // by path
  std::optional<std::string> LoadStringResource(const std::string& module, int id, int bufferChars) override;
  std::map<std::pair<std::string, int>, std::string> strings;  // by module path (as passed) and id
};

class FakeProcesses : public Processes {
 public:
  std::optional<std::vector<ProcessEntry>> Snapshot() override;
  std::string ImagePath(std::uint32_t pid) override;
  bool Terminate(std::uint32_t pid, std::uint32_t exitCode) override;
  bool IsRunning(std::uint32_t pid) override;
  std::optional<std::vector<LoggedOnUser>> LoggedOnUsers(const std::string& server) override;
  // Starts the program the command line names (up to its first blank), unless startFails.
  std::uint32_t StartWithoutWindow(const std::string& commandLine) override;
  // The same for a shown window; the commands are kept in startedShown.
  std::uint32_t StartShown(const std::string& commandLine) override;

  struct Process {
    std::uint32_t parentPid = 0;
    std::string exeFile;
    std::string imagePath;          // "" when it cannot be read
    bool protectedFromEnd = false;  // cannot be ended (no rights)
  };
  // Adds a process; returns its id.
  std::uint32_t Start(const std::string& imagePath, std::uint32_t parentPid = 0);
  std::map<std::uint32_t, Process> running;
  std::vector<std::uint32_t> terminated;
  bool snapshotFails = false;
  std::optional<std::vector<LoggedOnUser>> users;  // empty: the enumeration fails
  std::string serverAsked;
  std::vector<std::string> startedWithoutWindow;  // every command line asked for, in order
  std::vector<std::string> startedShown;          // every command line asked for, in order
  bool startFails = false;                        // no program can be started
  std::set<std::string> cannotStart;              // command lines that cannot be started

 private:
  std::uint32_t nextPid_ = 100;
};

class FakeTaskScheduler : public TaskScheduler {
 public:
  TaskResult FindTask(const std::string& folder, const std::string& name) override;
  TaskResult DeleteTask(const std::string& folder, const std::string& name) override;
  TaskResult RegisterTask(const std::string& folder, const std::string& name,
                          const TaskDefinition& definition, int flags, int logonType) override;
  TaskResult ListFolders(const std::string& folder, std::vector<std::string>& subfolders) override;
  TaskResult ListTasks(const std::string& folder, std::vector<TaskEntry>& entries) override;
  TaskResult RegisterEnabled(const std::string& folder, const std::string& name, bool enabled, int flags,
                             int logonType) override;

  struct Registration {
    TaskDefinition definition;
    int flags = 0;
    int logonType = 0;
  };
  // Makes a folder and its missing parents. The root "\" always exists; a folder that was
  // not made does not: FindTask in it answers kTaskNotFound, every other call fails with
  // kTaskPathNotFound.
  void AddFolder(const std::string& path);
  // A task as another program left it (registration flags 0); its folder is made when missing.
  void AddTask(const std::string& folder, const std::string& name, const TaskDefinition& definition);

  std::map<std::string, Registration> tasks;            // by folder + "\" + name, folder "\" for the root
  std::vector<std::string> folders;                     // every folder but the root, in the order made
  std::optional<TaskResult> unavailable;                // every call fails with this
  std::map<std::string, TaskResult> failFolderListing;  // folders whose subfolders cannot be listed
  std::map<std::string, TaskResult> failTaskListing;    // folders whose tasks cannot be listed
  std::map<std::string, TaskResult> failRegistration;   // task paths that cannot be registered (again)
  // The task path of every RegisterEnabled call, failed ones included, in order.
  std::vector<std::string> registerEnabledCalls;
  // Runs after every re-registration that took effect, e.g. to end the program right there.
  std::function<void()> afterChange;
  int deleteCalls = 0;
  bool IsServiceRunning() override { return serviceRunning; }
  bool serviceRunning = true;
  static std::string PathOf(const std::string& folder, const std::string& name);

 private:
  bool FolderExists(const std::string& folder) const;
};

class FakeShutdown : public Shutdown {
 public:
  bool EnablePrivilege(const std::string& name) override;
  bool EndSession(std::uint32_t flags) override;
  std::vector<std::string> privilegesEnabled;
  std::vector<std::uint32_t> exitCalls;
  bool refuse = false;                 // no right to shut down
  bool privilegeFails = false;         // the token cannot be opened or the privilege not be looked up
  std::function<void()> onEndSession;  // runs inside the call, as Windows starts ending the session
};

class FakeClock : public Clock {
 public:
  std::uint32_t TickCount() override { return static_cast<std::uint32_t>(startTick + nowMs); }
  void Sleep(std::uint32_t milliseconds) override { nowMs += milliseconds; }
  std::int64_t LocalSeconds() override { return startSeconds + static_cast<std::int64_t>(nowMs / 1000); }
  void DoEvents() override;

  std::uint64_t nowMs = 0;
  std::uint64_t startTick = 1000000;
  std::int64_t startSeconds = 1300000000;  // 2011-03-13 07:06:40
  int doEventsCalls = 0;
  std::function<void()> onDoEvents;  // what the window events do
};

class FakeUserInterface : public UserInterface {
 public:
  explicit FakeUserInterface(FakeClock& clock) : clock_(clock) {}
  int ShowMessageBox(const std::string& text, const std::string& caption, std::uint32_t style) override;
  void ReleaseWindowUpdateLock() override { ++unlockCalls; }
  void ResetMousePointer() override {
    ++pointerResets;
    busyPointer = false;
  }
  void ShowHelp(const std::string& helpFile, int context) override {
    helpShown.push_back({helpFile, context});
  }
  void ShowHelpFile(const std::string& helpFile) override { helpFilesShown.push_back(helpFile); }
  void ShowBusyPointer() override { busyPointer = true; }
  std::vector<std::string> helpFilesShown;
  // Whether the hourglass is shown: set by ShowBusyPointer, cleared by ResetMousePointer.
  bool busyPointer = false;
  std::uint32_t DoubleClickTime() override { return doubleClickMs; }
  std::vector<std::pair<std::string, int>> helpShown;
  // The user's double-click time. 0 lets every click count: the tests press buttons one after the
  // other on a clock that stands still; the tests of double-clicks give the system's 500.
  std::uint32_t doubleClickMs = 0;

  struct Shown {
    std::string text;
    std::string caption;
    std::uint32_t style = 0;
    std::uint64_t atMs = 0;
  };
  std::vector<Shown> shown;
  std::deque<int> answers;  // given in turn; OK (1) when none is left
  int unlockCalls = 0;
  int pointerResets = 0;

 private:
  FakeClock& clock_;
};

// A window that keeps what is done to it.
class FakeForm : public Form {
 public:
  explicit FakeForm(std::string name, TwipRect bounds = {0, 0, 6000, 4000});
  ~FakeForm() override;
  void Load() override;
  bool IsLoaded() const override { return loaded; }
  bool IsVisible() const override { return visible; }
  void Show(Form* owner) override;
  void Hide() override { visible = false; }
  void Close() override;
  TwipRect Bounds() const override { return bounds; }
  void MoveTo(std::int32_t left, std::int32_t top) override;
  void SetAlpha(int alpha) override { alphas.push_back(alpha); }
  std::string Caption() const override { return caption; }
  void SetCaption(const std::string& text) override { caption = text; }
  bool ShowPageHelp() override {
    if (!pageHelp) return false;
    pageHelp();
    return true;
  }

  std::string name;
  TwipRect bounds;
  bool loaded = false;
  bool visible = false;
  Form* owner = nullptr;
  int showCalls = 0;
  std::vector<int> alphas;
  std::string caption;
  std::function<bool()> canClose;  // a close handler; false refuses the close
  std::function<void()> onLoad;
  std::function<void()> pageHelp;               // the window's page help; none when empty
  std::vector<std::string>* journal = nullptr;  // shared record of what happened, in order
};

// A label whose text width is a fixed width per character.
class FakeLabel : public Label {
 public:
  FakeLabel(int width, int charWidth) : width_(width), charWidth_(charWidth) {}
  int Width() const override { return width_; }
  int TextWidth(const std::string& text) const override;
  std::string Caption() const override { return caption; }
  void SetCaption(const std::string& text) override { caption = text; }
  std::string caption;

 private:
  int width_;
  int charWidth_;
};

// A check-box list that keeps its rows, columns, marks and order.
class FakeCheckList : public CheckList {
 public:
  void Reset(const std::vector<Column>& newColumns) override;
  void AddRow(std::size_t row, const std::vector<std::string>& cells) override;
  std::size_t RowCount() const override { return order.size(); }
  bool IsChecked(std::size_t row) const override { return checked.count(row) != 0; }
  void SetChecked(std::size_t row, bool mark) override;
  std::vector<std::size_t> Order() const override { return order; }
  void ShowInOrder(const std::vector<std::size_t>& newOrder) override { order = newOrder; }

  std::vector<Column> columns;
  std::map<std::size_t, std::vector<std::string>> cells;  // by row
  std::set<std::size_t> checked;
  std::vector<std::size_t> order;
  int resets = 0;
};

// All of the above, installed as the current platform while it lives.
class FakePlatform {
 public:
  FakePlatform();
  ~FakePlatform();
  FakePlatform(const FakePlatform&) = delete;
  FakePlatform& operator=(const FakePlatform&) = delete;

  FakeRegistry registry;
  FakeFiles files;
  FakeSystem system;
  FakeShell shell;
  FakeVersionResources versions;
  FakeTaskScheduler tasks;
  FakeShutdown shutdown;
  FakeClock clock;
  FakeUserInterface ui{clock};
  FakeProcesses processes;
};

}  // namespace flinkolo::os::fake
