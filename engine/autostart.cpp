#include "engine/autostart.h"

#include <algorithm>
#include <exception>
#include <functional>
#include <optional>
#include <unordered_map>
#include <vector>

#include "core/file_system.h"
#include "core/program_state.h"
#include "core/progress.h"
#include "core/settings.h"
#include "core/system_info.h"
#include "core/text_units.h"
#include "core/texts.h"
#include "engine/change_log.h"
#include "engine/installed_programs.h"
#include "engine/registry_views.h"
#include "engine/scheduled_tasks.h"
#include "engine/services.h"
#include "engine/undo_checks.h"
#include "os/platform.h"

namespace flinkolo {
namespace {

constexpr const char* kRunKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr const char* kRunOnceKey = "Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce";

// A folder that cannot be found is left out: an empty path would be searched from the root
// of the current drive, and everything found there moved into quarantine. So is one elsewhere
// than below its profile, or reached through a link: the shell folders are the user's to change,
// and the move is made with the highest rights.
void QuarantineFolderIfFound(const std::string& folder, const std::string& quarantineName) {
  if (folder.empty()) return;
  if (!IsFolderBelow(WithoutClosingBackslash(folder), StartupRootOf(quarantineName))) return;
  QuarantineStartupFolder(folder, quarantineName);
}

// The machine's autostart values of both registry views: the 32-bit programs keep theirs apart.
void RemoveMachineValues(const char* key, const std::string& subKind) {
  for (const std::string& viewKey : MachineKeysOfBothViews(key))
    RemoveRegistryValues(Hive::LocalMachine, viewKey, subKind, "");
}

struct Phase {
  std::int16_t line;
  std::string text;
  std::function<void()> removal;
  bool fromVista = false;  // only on Windows 6.0 and later
};

std::size_t Backslashes(const std::string& text) {
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\\'));
}

// What the leading quotes enclose, or the text up to and including its first ".exe" (letter
// case regarded), or the text as it is.
std::string ProgramPathOf(const std::string& commandLine) {
  std::string path = commandLine;
  if (path.starts_with("\"")) {
    path.erase(0, 1);
    const auto quote = path.find('"');
    if (quote != std::string::npos) path.erase(quote);
  } else if (const auto exe = path.find(".exe"); exe != std::string::npos) {
    path.erase(exe + 4);
  }
  return path;
}

// The folder starts the path (letter case regarded), and the rest holds at least that many
// backslashes: the folder followed by "*\*" or "*\*\*" with "*" standing for any run of characters.
bool LiesDeepIn(const std::string& path, const std::string& folder, std::size_t backslashes) {
  return path.starts_with(folder) && Backslashes(path.substr(folder.size())) >= backslashes;
}

// Vendor and product from the folders of the path: its third and fourth part.
void GuessFromFolders(const std::string& path, std::string& displayName, std::string& publisher) {
  const std::string programFiles = GetProgramFilesFolder();
  // The folder followed by "*\*" takes in the folder followed by a backslash and "*\*\*", and
  // the folders beside it that begin with its name: a 64-bit program sees "C:\Program Files",
  // and the 32-bit programs lie in "C:\Program Files (x86)".
  const bool inProgramFiles = !programFiles.empty() && LiesDeepIn(path, programFiles, 1);
  if (!LiesDeepIn(path, GetSpecialFolder(false), 2) && !LiesDeepIn(path, GetSpecialFolder(true), 2) &&
      !inProgramFiles)
    return;
  std::vector<std::string> parts;
  std::size_t from = 0;
  for (auto slash = path.find('\\'); slash != std::string::npos; slash = path.find('\\', from)) {
    parts.push_back(path.substr(from, slash - from));
    from = slash + 1;
  }
  parts.push_back(path.substr(from));
  publisher = parts.size() > 2 ? parts[2] : "";
  displayName = parts.size() > 3 ? parts[3] : "";
  CapitalizeWords(publisher);
  CapitalizeWords(displayName);
}

// The first installed program, in the collection's order, that is the program of an autostart entry:
// the program lies directly in its install folder (InstallSource, letter case disregarded: the folder
// starts the path, and the path has as many backslashes as the folder with its closing one), or its name
// (of more than three characters) ends with the name or the publisher found so far (letter case
// disregarded). Every autostart entry of a list is compared with every installed program: the collection
// is indexed once per loading, by its lower-case install folders and by every ending of its names.
class InstalledProgramIndex {
 public:
  // The position of that program in the collection, or none.
  std::optional<std::size_t> ProgramOf(const std::string& path, const std::string& displayName,
                                       const std::string& publisher) {
    Update();
    std::optional<std::size_t> first;
    const auto take = [&](std::size_t position) {
      if (!first || position < *first) first = position;
    };
    const std::size_t backslashes = Backslashes(path);
    std::string prefix;
    for (char c : ToLowerText(path)) {
      prefix.push_back(c);
      const auto found = byFolder_.find(prefix);
      if (found != byFolder_.end() && found->second.backslashes == backslashes) take(found->second.position);
    }
    for (const std::string* name : {&displayName, &publisher}) {
      if (name->empty()) continue;
      const auto found = byNameEnding_.find(ToLowerText(*name));
      if (found != byNameEnding_.end()) take(found->second);
    }
    return first;
  }

 private:
  struct Folder {
    std::size_t position;
    std::size_t backslashes;  // of the folder with its closing backslash
  };

  void Update() {
    if (made_ && loading_ == InstalledProgramsLoading()) return;
    made_ = true;
    loading_ = InstalledProgramsLoading();
    byFolder_.clear();
    byNameEnding_.clear();
    std::size_t position = 0;
    for (const auto& program : InstalledPrograms()) {
      if (!program->InstallSource.empty())
        byFolder_.try_emplace(ToLowerText(program->InstallSource),
                              Folder{position, Backslashes(AddBackslash(program->InstallSource))});
      if (CharacterCount(program->DisplayName) > 3) {
        const std::string name = ToLowerText(program->DisplayName);
        // Every ending that starts at a character: a name looked for is whole UTF-8.
        for (std::size_t from = 0; from < name.size(); ++from)
          if ((static_cast<unsigned char>(name[from]) & 0xC0) != 0x80)
            byNameEnding_.try_emplace(name.substr(from), position);
      }
      ++position;
    }
  }

  bool made_ = false;
  std::uint64_t loading_ = 0;
  std::unordered_map<std::string, Folder> byFolder_;
  std::unordered_map<std::string, std::size_t> byNameEnding_;
};

}  // namespace

std::string CurrentUserStartupFolder() {
  auto& shell = *os::Current().shell;
  auto folder = shell.FolderPath(os::kCsidlStartup);
  if (!folder) folder = shell.SpecialFolderPath(os::kCsidlAltStartup);
  return folder ? TrimAtNull(*folder) : "";
}

std::string CommonStartupFolder() {
  const auto folder = os::Current().shell->FolderPath(os::kCsidlCommonStartup);
  return folder ? TrimAtNull(*folder) : "";
}

void RemoveAutostartEntries() {
  ReportProgress(FormatText("Programme und Prozesse, die beim Systemstart automatisch geladen werden."), 0,
                 "", "", false);
  const std::string user = TrimAtNull(os::Current().system->UserName());
  const Phase phases[] = {
      {1, FormatText("Autostart-Ordner für %1", {user}),
       [] { QuarantineFolderIfFound(CurrentUserStartupFolder(), "Startup"); }},
      {2, FormatText("Autostart-Ordner für alle Benutzer"),
       [] { QuarantineFolderIfFound(CommonStartupFolder(), "CommonStartup"); }},
      {3, FormatText("Registry-Startrampe \"Run\" für %1", {user}),
       [] { RemoveRegistryValues(Hive::CurrentUser, kRunKey, kSubKindAutoStartDel, ""); }},
      {3, FormatText("Registry-Startrampe \"Run Once\" für %1", {user}),
       [] { RemoveRegistryValues(Hive::CurrentUser, kRunOnceKey, kSubKindRunOnceDel, ""); }},
      {4, FormatText("Registry-Startrampe \"Run\" für alle Benutzer"),
       [] { RemoveMachineValues(kRunKey, kSubKindAutoStartDel); }},
      {4, FormatText("Registry-Startrampe \"Run Once\" für alle Benutzer"),
       [] { RemoveMachineValues(kRunOnceKey, kSubKindRunOnceDel); }},
      {5, FormatText("Geplante Tasks bei Benutzeranmeldung und Systemstart"), [] { DisableLogonTasks(); },
       true},
      {6, FormatText("Automatisch startende Dienste"), [] { DisableNonMicrosoftServices(); }},
  };
  bool first = true;
  for (const Phase& phase : phases) {
    if (!first && gblnCancel) return;
    first = false;
    try {
      if (phase.fromVista && GetWindowsVersionNumber() < 6.0f) continue;
      ReportProgress("", phase.line, phase.text, "", false);
      phase.removal();
    } catch (const std::exception&) {
      // A phase that fails as a whole is left; the next one still runs.
    }
  }
}

void GetProgramIdentity(const std::string& text, std::string& displayName, std::string& publisher,
                        bool isService) {
  const std::string given = text;  // the results may be the text itself
  displayName.clear();
  publisher.clear();

  if (isService) {
    const std::string key = kServicesKey + given;
    std::string path = ReadRegString(Hive::LocalMachine, key, "ImagePath", "");
    CommandLineToPath(path);
    publisher = GetFileVersionStrings(path).CompanyName;
    displayName = ResolveIndirectString(ReadRegString(Hive::LocalMachine, key, "DisplayName", ""));
    return;
  }

  const std::string path = ProgramPathOf(given);
  const FileVersionInfo version = GetFileVersionStrings(path);
  publisher = version.CompanyName;
  displayName = version.FileDescription;
  if (!displayName.empty()) return;

  GuessFromFolders(path, displayName, publisher);
  static InstalledProgramIndex index;
  if (const auto position = index.ProgramOf(path, displayName, publisher)) {
    const auto& program = *(InstalledPrograms().begin() + static_cast<std::ptrdiff_t>(*position));
    displayName = program->DisplayName;
    publisher = program->Publisher;
  }
  if (displayName.empty()) displayName = BaseNameOfPath(path);
  if (publisher.empty()) publisher = FormatText("Unbekannt");
}

std::string GetShortcutTarget(const std::string& shortcutPath) {
  const auto shortcut = os::Current().shell->ReadShortcut(shortcutPath);
  if (!shortcut) return "";
  // Programs installed for one user lie in the application-data folder and are often started
  // through a launcher there; the working folder names the program's own folder.
  return shortcut->targetPath.starts_with(GetSpecialFolder(false)) ? shortcut->workingDirectory
                                                                   : shortcut->targetPath;
}

}  // namespace flinkolo
