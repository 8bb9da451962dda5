#include "wizard/allowed_programs.h"

#include <cstdint>
#include <exception>

#include "core/file_system.h"
#include "core/program_error.h"
#include "core/program_state.h"
#include "core/settings.h"
#include "core/text_units.h"
#include "engine/autostart.h"
#include "engine/change_log.h"
#include "engine/scheduled_tasks.h"
#include "engine/services.h"
#include "engine/undo_checks.h"
#include "os/platform.h"

namespace flinkolo {
namespace {

constexpr const char* kRunTag = "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr const char* kCommonStartup = "CommonStartup";
constexpr const char* kStartup = "Startup";
constexpr std::uint32_t kErrorPathNotFound = 3;

// The whole number a text begins with (blanks before it skipped); 0 when it begins with none.
std::int32_t LeadingNumber(const std::string& text) {
  std::size_t i = text.find_first_not_of(' ');
  if (i == std::string::npos) return 0;
  const bool negative = text[i] == '-';
  if (negative || text[i] == '+') ++i;
  // Start values have one digit; nine digits always fit.
  std::int32_t value = 0;
  for (int digits = 0; i < text.size() && digits < 9 && text[i] >= '0' && text[i] <= '9'; ++i, ++digits)
    value = value * 10 + (text[i] - '0');
  return negative ? -value : value;
}

// A failing statement of the switching on, with the system's number and text.
ProgramError SystemFailure(std::uint32_t error) {
  return ProgramError(static_cast<std::int32_t>(error), os::Current().system->ErrorDescription(error));
}

// The element's quarantined copy goes back into its startup folder. The shell folders are the
// user's to change and the copy is made with the highest rights: it goes only into a startup
// folder below its profile, and never replaces a file there.
void CopyBack(const SwitchedOffElement& element, const std::string& quarantineName,
              const std::string& folder) {
  // Without a folder the copy would land relative to the current folder.
  if (folder.empty()) throw SystemFailure(kErrorPathNotFound);
  const std::string target = WithoutClosingBackslash(folder);
  if (GetFileAttr(target) == -1) throw SystemFailure(kErrorPathNotFound);
  if (!IsPlainFileName(element.key) || !IsFolderBelow(target, StartupRootOf(quarantineName)))
    throw ProgramError(kErrorForeignFolder,
                       "Der Autostart-Ordner '" + target +
                           "' liegt nicht an seinem Platz im Benutzerprofil oder wird über "
                           "eine Verknüpfung erreicht. Es wird nichts hineinkopiert.");
  const std::string source = QuarantineFolder(quarantineName) + "\\" + element.key;
  if (!IsUndoStoreFileSafe(source))
    throw ProgramError(kErrorForeignFolder,
                       "Die Quarantäne '" + QuarantineFolder(quarantineName) +
                           "' liegt nicht im Anwendungsdaten-Ordner des Benutzers oder wird über "
                           "eine Verknüpfung erreicht. Es wird nichts daraus zurückgelegt.");
  const CopyBackResult copied = CopyBackIfAbsent(source, AddBackslash(target) + element.key);
  if (copied.outcome == CopyBackOutcome::Failed) throw SystemFailure(copied.error);
  if (copied.outcome == CopyBackOutcome::OtherFileThere)
    throw ProgramError(kErrorFileExists, "Im Autostart-Ordner liegt schon eine andere Datei namens '" +
                                             element.key + "'. Sie bleibt, wie sie ist.");
}

// The name a command line goes back under: its logged one, unless a value of that name starts
// something else there. One name can come from several Run keys (both hives, both views of the
// machine), and the user may have used it anew: neither is replaced, the command line comes back
// under the name with a number.
std::string FreeValueName(Hive hive, const std::string& key, const std::string& name,
                          const std::string& commandLine) {
  auto& registry = *os::Current().registry;
  std::string candidate = name;
  for (int number = 2; number < 1000; ++number) {
    if (!registry.QueryValue(hive, key, candidate) || ReadRegString(hive, key, candidate, "") == commandLine)
      return candidate;
    candidate = name + " (" + std::to_string(number) + ")";
  }
  return candidate;
}

void SwitchOn(const SwitchedOffElement& element, const std::string& userStartup,
              const std::string& commonStartup) {
  const std::string& tag = element.tag;
  const std::string kind = ToUpperText(FirstCharacters(tag, 4));
  if (kind == "SERV") {
    const std::string service = GetTextBetween(tag, "Service=", ";", Compare::Text);
    const std::int32_t start = LeadingNumber(GetTextBetween(tag, "OriginalValue=", ";", Compare::Text));
    // The start value comes from the change log: only what the program itself switched off,
    // a Win32 service to automatic, manual or off, goes back.
    if (start < 2 || start > 4 || service.find('\\') != std::string::npos || !IsServiceToRestore(service))
      throw ProgramError(kErrorForeignPlace,
                         "Der Dienst '" + service +
                             "' wird nicht wieder eingeschaltet: sein Eintrag im "
                             "Änderungsprotokoll nennt keinen Dienst, den das Programm abschaltet.");
    ChangeServiceStart(service, start, true);
  } else if (kind == "SCHE") {
    const os::TaskResult result = EnableTaskEverywhere(GetTextBetween(tag, "SchedTask=", ";", Compare::Text));
    if (result < 0) throw SystemFailure(static_cast<std::uint32_t>(result));
  } else if (kind == "HKCU" || kind == "HKLM") {
    const Hive hive = kind == "HKCU" ? Hive::CurrentUser : Hive::LocalMachine;
    const std::string key = CharactersFrom(tag, 5);
    WriteRegString(hive, key, FreeValueName(hive, key, element.element, element.key), element.key);
  } else if (kind == "COMM") {
    CopyBack(element, kCommonStartup, commonStartup);
  } else if (kind == "STAR") {
    CopyBack(element, kStartup, userStartup);
  }
}

}  // namespace

std::string GetTextBetween(const std::string& text, const std::string& startMarker,
                           const std::string& endMarker, Compare compare) {
  const auto find = [&](const std::string& marker, std::size_t from) {
    return compare == Compare::Text ? FindIgnoringCase(text, marker, from) : text.find(marker, from);
  };
  const std::size_t start = find(startMarker, 0);
  if (start == std::string::npos) return "";
  const std::size_t from = start + startMarker.size();
  if (!endMarker.empty()) {
    const std::size_t end = find(endMarker, from);
    if (end != std::string::npos) return text.substr(from, end - from);
  }
  return text.substr(from);
}

std::vector<os::CheckList::Column> AllowedPrograms::Columns() {
  return {{FormatText("Programm"), 2840}, {FormatText("Hersteller"), 2250}, {FormatText("Modul"), 1200}};
}

bool AllowedPrograms::Has(const std::string& key) const {
  // Keys name files, services and command lines of Windows, which ignores letter case in them.
  return keys_.contains(ToLowerText(key));
}

void AllowedPrograms::Add(SwitchedOffElement element) {
  const std::size_t row = elements_.size();
  view_.lvProgramme().AddRow(row, {element.program, element.provider, element.element});
  keys_.insert(ToLowerText(element.key));
  elements_.push_back(std::move(element));
}

void AllowedPrograms::AddLogged(const std::vector<std::string>& fields) {
  if (fields.size() < 6) return;
  std::string name, publisher;
  if (fields[4] == kSubKindAutoStartDel) {
    const std::string& commandLine = fields[3];
    if (commandLine.empty() || Has(commandLine)) return;
    GetProgramIdentity(commandLine, name, publisher, false);
    if (name.empty()) name = BaseNameOfPath(commandLine);
    Add({commandLine, name, publisher, fields[2], kRunTag});
  } else if (fields[0] == kLogChangeService) {
    const std::string& service = fields[1];
    // A service changed by many runs is named once: every later line of it is left out below anyway.
    // A line without a service would switch the whole services key on again.
    if (service.empty() || Has(service)) return;
    GetProgramIdentity(service, name, publisher, true);
    if (FindIgnoringCase(publisher, "Microsoft") != std::string::npos) return;
    // Where the system's own programs carry no vendor name (Wine stands in for Windows with
    // programs of its own), they still are the system's, as Microsoft's are on Windows.
    std::string path = ReadRegString(Hive::LocalMachine, kServicesKey + service, "ImagePath", "");
    CommandLineToPath(path);
    if (os::Current().system->IsUnbrandedSystemFile(path)) return;
    Add({service, name, publisher, "", "Service=" + service + ";OriginalValue=" + fields[2]});
  } else if (fields[0] == kLogSchTaskDeactivate) {
    const std::string& task = fields[1];
    if (task.empty() || Has(task)) return;
    GetProgramIdentity(task, name, publisher, false);
    Add({task, name, publisher, "", "SchedTask=" + task});
  }
}

void AllowedPrograms::AddQuarantined(const std::string& quarantineName) {
  const std::string folder = QuarantineFolder(quarantineName) + "\\";
  SearchHandle search = 0;
  for (std::string file = KS_FindNextFile(search, kFindFiles, folder, "*.*"); !file.empty();
       file = KS_FindNextFile(search, kFindFiles, "", "")) {
    try {
      std::string name, publisher;
      const std::string target = GetShortcutTarget(folder + file);
      if (!target.empty())
        GetProgramIdentity(target, name, publisher, false);
      else
        name = BaseNameOfPath(file);
      if (Has(file)) continue;
      Add({file, BaseNameOfPath(name), publisher, file, quarantineName});
    } catch (const std::exception&) {
      // The file is left out; the others are still listed.
    }
  }
  KS_FindClose(search);
}

void AllowedPrograms::subAutoStartProgrammListeAufbereiten() {
  view_.SetBusyPointer(true);
  os::CheckList& list = view_.lvProgramme();
  list.Reset(Columns());
  elements_.clear();
  keys_.clear();
  sort_ = {};

  // The run's own changes are all logged by now; its log is read back with the rest.
  CloseChangeLog();
  if (OpenChangeLogForReading()) {
    while (!ChangeLogAtEnd()) {
      const std::vector<std::string> fields = ReadChangeLogLine();
      try {
        AddLogged(fields);
      } catch (const std::exception&) {
        // The line is left out; the following lines are still listed.
      }
    }
    CloseChangeLog();
  }
  AddQuarantined(kCommonStartup);
  AddQuarantined(kStartup);

  const std::string greenList = settings::ReadText(settings::kGreenList, "");
  bool ticked = false;
  for (std::size_t row = 0; row < elements_.size(); ++row) {
    if (FindIgnoringCase(greenList, elements_[row].key) == std::string::npos) continue;
    list.SetChecked(row, true);
    ticked = true;
  }
  if (ticked) view_.SelectProgramsOption();
  view_.SetBusyPointer(false);
}

void AllowedPrograms::subSaveGreenList() {
  // "Nein, keine" says no to every program of the list, whatever is still ticked in it.
  if (!view_.IsProgramsOptionSelected()) return;
  try {
    std::string greenList = settings::ReadText(settings::kGreenList, "");
    os::CheckList& list = view_.lvProgramme();
    for (std::size_t row : list.Order()) {
      if (row >= elements_.size() || !list.IsChecked(row)) continue;
      const std::string& key = elements_[row].key;
      if (FindIgnoringCase(greenList, key) == std::string::npos) greenList += "|" + key;
    }
    settings::WriteText(settings::kGreenList, greenList);
  } catch (const std::exception&) {
    // Nothing is written.
  }
}

void AllowedPrograms::subGetTheProgramsBack() {
  if (!view_.IsProgramsOptionSelected()) return;
  view_.SetBusyPointer(true);
  try {
    const std::string userStartup = CurrentUserStartupFolder();
    const std::string commonStartup = CommonStartupFolder();
    os::CheckList& list = view_.lvProgramme();
    for (std::size_t row : list.Order())
      if (row < elements_.size() && list.IsChecked(row)) SwitchOn(elements_[row], userStartup, commonStartup);
  } catch (const ProgramError& error) {
    ShowErrorReport("subGetTheProgramsBack", error.number(), error.what());
  } catch (const std::exception& error) {
    ShowErrorReport("subGetTheProgramsBack", 0, error.what());
  }
  view_.SetBusyPointer(false);
}

void AllowedPrograms::ArrangeList() { view_.SetListBackground(view_.IsProgramsOptionSelected()); }

void AllowedPrograms::ListGotFocus(const std::function<void()>& arrangeStep) {
  view_.SelectProgramsOption();
  if (arrangeStep) arrangeStep();
}

void AllowedPrograms::HeaderClicked(int column) {
  sort_.HeaderClicked(column);
  os::CheckList& list = view_.lvProgramme();
  list.ShowInOrder(SortedRows(
      list.Order(),
      [&](std::size_t row) -> std::string {
        if (row >= elements_.size()) return "";
        const SwitchedOffElement& element = elements_[row];
        return column == 0 ? element.program : column == 1 ? element.provider : element.element;
      },
      sort_.descending()));
}

}  // namespace flinkolo
