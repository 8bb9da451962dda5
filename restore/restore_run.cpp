#include "restore/restore_run.h"

#include <algorithm>
#include <exception>
#include <functional>
#include <map>
#include <unordered_map>
#include <unordered_set>

#include "core/file_system.h"
#include "core/program_error.h"
#include "core/program_state.h"
#include "core/settings.h"
#include "core/system_info.h"
#include "core/text_units.h"
#include "core/texts.h"
#include "engine/change_log.h"
#include "engine/registry_views.h"
#include "engine/scheduled_tasks.h"
#include "engine/services.h"
#include "engine/undo_checks.h"
#include "os/platform.h"
#include "restore/row_state.h"

namespace flinkolo {
namespace {

using Fields = std::vector<std::string>;

void ShowRunError(std::int32_t number, const std::string& description) {
  ShowMessage("subExecuteWork: [" + std::to_string(number) + "] " + description, os::kMbOk | os::kMbIconStop);
}

// What a failure means for a row, in the words of the results.
std::string ReasonOf(std::int32_t number, const std::string& description) {
  constexpr std::int32_t kAccessDenied = 5, kSharingViolation = 32, kLockViolation = 33;
  // The task scheduler answers with a system error inside an HRESULT (0x8007xxxx).
  if (const auto bits = static_cast<std::uint32_t>(number); (bits & 0xFFFF0000u) == 0x80070000u)
    number = static_cast<std::int32_t>(bits & 0xFFFFu);
  if (number == kAccessDenied) return FormatText("Zugriff verweigert");
  if (number == kSharingViolation || number == kLockViolation) return FormatText("Datei wird verwendet");
  return "[" + std::to_string(number) + "] " + description;
}

ProgramError LastSystemError() {
  auto& system = *os::Current().system;
  const std::uint32_t error = system.LastError();
  return ProgramError(static_cast<std::int32_t>(error), system.ErrorDescription(error));
}

// The lines the rows need, from one reading of the log: each row's own line by its number, and the later
// lines of its key that the undo takes back with it (see KindBit).
struct LogLines {
  bool readable = false;
  ProgramError failure{0, ""};  // why the log could not be read
  std::unordered_map<std::int32_t, Fields> byNumber;
  // By a row's line: the numbers of the later lines of its key that go back with it.
  std::unordered_map<std::int32_t, std::vector<std::int32_t>> sameKey;
};

// Whether a line is still the one a row was read from: a log replaced while the list was shown can
// hold another object's line at that number.
bool NamesRow(const Fields& fields, const RestoreRow& row) {
  return RowKindOf(fields) == row.kind && RowKeyEqual()(RowKeyOf(fields, row.kind), row.key);
}

// A row's key can be logged by changes of several kinds (a task and a service of one name): the row
// stands for all of them. Of its later lines the undo takes every deleted value, and the first line of a
// service or a task of a kind the row has no line of yet: a service's first line holds its start value
// from before the program's first change.
bool TakesLaterLine(LogRowKind kind, std::uint8_t kindsTaken) {
  return IsValueKind(kind) || (kindsTaken & KindBit(kind)) == 0;
}

LogLines ReadLogLines(const std::unordered_map<std::int32_t, const RestoreRow*>& wanted) {
  LogLines lines;
  if (!OpenChangeLogForReading()) {
    lines.failure = LastSystemError();
    return lines;
  }
  lines.readable = true;
  // The rows whose later lines are gathered, by their keys: the line of each, and the kinds it took.
  // A key names one row of the list; a line that no longer names its row's key gathers nothing.
  RowKeyMap<std::pair<std::int32_t, std::uint8_t>> gathering;
  for (std::int32_t line = 1; !ChangeLogAtEnd(); ++line) {
    YieldToWindowsIfDue();
    Fields fields = ReadChangeLogLine();
    const LogRowKind kind = RowKindOf(fields);
    if (kind == LogRowKind::None) {
      // A row's line that turned into another line is still found, and said to be changed.
      if (wanted.count(line)) lines.byNumber.emplace(line, std::move(fields));
      continue;
    }
    bool kept = false;
    if (!gathering.empty()) {
      if (const auto row = gathering.find(std::string_view(RowKeyOf(fields, kind))); row != gathering.end()) {
        auto& [first, kindsTaken] = row->second;
        if (TakesLaterLine(kind, kindsTaken)) {
          lines.sameKey[first].push_back(line);
          kindsTaken |= KindBit(kind);
          kept = true;
        }
      }
    }
    if (const auto row = wanted.find(line); row != wanted.end()) {
      if (NamesRow(fields, *row->second)) gathering.try_emplace(RowKeyOf(fields, kind), line, KindBit(kind));
      kept = true;
    }
    if (kept) lines.byNumber.emplace(line, std::move(fields));
  }
  return lines;
}

// A line to undo, with the result it counts for. The lines of a row that is back already are only
// there to be the later line of their values: nothing is written for them.
struct LineToUndo {
  const Fields* fields;
  std::size_t result;
  bool back;
};

class Undo {
 public:
  Undo(const LogLines& log, UndoMode mode, std::vector<RowUndoResult>& results)
      : log_(log), mode_(mode), results_(results) {}

  // The result that what follows counts for.
  void For(std::size_t result) { current_ = result; }

  // Adds the lines that undo a log row, by their numbers, each with the result it counts for.
  // A row that is back is said of nothing: its lines only keep earlier lines of its values from being
  // written over it.
  void Gather(const RestoreRow& row, bool back, std::map<std::int32_t, LineToUndo>& lines) {
    if (!log_.readable) {
      if (back) return;
      Show(log_.failure.number(), log_.failure.what());
      return Note(FormatText("Das Änderungsprotokoll lässt sich nicht lesen:") + " " +
                  ReasonOf(log_.failure.number(), log_.failure.what()));
    }
    // A line beyond the end of the log undoes nothing: the log was replaced by a shorter one since
    // the list was read (a log removed meanwhile cannot be read at all).
    const auto line = log_.byNumber.find(row.line);
    if (line == log_.byNumber.end() || !NamesRow(line->second, row)) {
      if (!back) Changed();
      return;
    }
    AddLines(row.line, lines, back);
  }

  // A value taken by several runs goes back once, with the text of its last line among the rows undone:
  // the earlier lines would only be written over, and one of a row that is back already would write
  // over it. The earlier lines' rows are told so.
  void DropEarlierLinesOfTheSameValue(std::map<std::int32_t, LineToUndo>& lines) {
    std::unordered_map<ValueKey, std::int32_t, ValueKeyHash, ValueKeyEqual> last;  // its last line's number
    std::vector<std::pair<std::int32_t, const std::int32_t*>> values;
    // Whether the undo writes to a place (field 1, with the sub-kind of field 4 as the name).
    std::unordered_map<ValueKey, bool, ValueKeyHash, ValueKeyEqual> accepted;
    for (const auto& [number, line] : lines) {
      const Fields& fields = *line.fields;
      if (FieldOf(fields, 0) != kLogRegDelete) continue;
      // A line the undo refuses writes nothing: it stands for no value.
      const auto known = accepted.try_emplace({FieldOf(fields, 1), FieldOf(fields, 4)}, false);
      if (known.second) known.first->second = WriteBackPlaceOf(fields).has_value();
      if (!known.first->second) continue;
      auto& lastLine = last[{FieldOf(fields, 1), FieldOf(fields, 2)}];
      lastLine = number;
      values.emplace_back(number, &lastLine);
    }
    for (const auto& [number, lastLine] : values) {
      if (*lastLine == number) continue;
      // Also a row back already is told: this run writes over its value.
      const auto line = lines.find(number);
      For(line->second.result);
      Note(FormatText("Eine spätere Änderung desselben Werts gilt."));
      lines.erase(line);
    }
  }

  void Line(const Fields& fields) {
    const std::string& kind = FieldOf(fields, 0);
    if (kind == kLogChangeService) {
      const std::string& name = FieldOf(fields, 1);
      const auto start = StartValueToRestore(fields);
      if (!start) return Refuse();
      // A service removed meanwhile is passed over, as the switch itself would.
      const std::string key = kServicesKey + name;
      if (!os::Current().registry->KeyExists(os::Hive::LocalMachine, key))
        return Note(FormatText("Der Dienst ist nicht mehr vorhanden."));
      if (!IsServiceToRestore(name)) return Refuse();
      // The switch passes a key it cannot write over without a word.
      if (!os::Current().registry->CanChangeValues(os::Hive::LocalMachine, key))
        return Note(FormatText("Zugriff verweigert"));
      Operation([&] {
        ChangeServiceStart(name, *start, false);
        Did(FormatText("Startwert %1 zurückgeschrieben", {std::to_string(*start)}));
      });
    } else if (kind == kLogSchTaskDeactivate) {
      // Connecting to a scheduler whose service does not run would start it; without windows there
      // may be none to start (Safe Mode), and the task waits for a normal start of Windows.
      if (mode_ == UndoMode::WithoutWindows && !os::Current().tasks->IsServiceRunning())
        return Note(FormatText("Die Aufgabenplanung läuft nicht."));
      Operation([&] {
        const os::TaskResult result = EnableTaskEverywhere(FieldOf(fields, 1));
        if (result < 0)
          throw ProgramError(result,
                             os::Current().system->ErrorDescription(static_cast<std::uint32_t>(result)));
        Did(FormatText("Aufgabe eingeschaltet"));
      });
    } else if (kind == kLogRegDelete) {
      WriteBack(fields);
    }
  }

  void CopyBack(const RestoreRow& row) {
    if (row.quarantine != kQuarantineCommonStartup && row.quarantine != kQuarantineStartup) return;
    if (!IsPlainFileName(row.key)) return Refuse();
    Operation([&] {
      const std::string folder = WithoutClosingBackslash(StartupFolderOf(row.quarantine));
      // Without its folder the file would land in the root of the current drive.
      if (folder.empty()) throw ProgramError(kErrorPathNotFound, "Pfad nicht gefunden");
      // The shell folders are the user's to change; the copy is made with the highest rights.
      if (!IsFolderBelow(folder, StartupRootOf(row.quarantine))) return RefuseFolder(folder);
      const std::string source = QuarantineFolder(row.quarantine) + "\\" + row.key;
      if (!IsUndoStoreFileSafe(source)) return RefuseQuarantine(QuarantineFolder(row.quarantine));
      const std::string target = folder + "\\" + row.key;
      const CopyBackResult copied = CopyBackIfAbsent(source, target);
      if (copied.outcome == CopyBackOutcome::Failed)
        throw ProgramError(static_cast<std::int32_t>(copied.error),
                           os::Current().system->ErrorDescription(copied.error));
      if (copied.outcome == CopyBackOutcome::Copied) Did(FormatText("Datei aus der Quarantäne zurückgelegt"));
      if (copied.outcome != CopyBackOutcome::OtherFileThere) return;
      Show(kErrorFileExists,
           "Im Autostart-Ordner liegt schon eine andere Datei namens '" + row.key +
               "'. Sie bleibt, wie sie ist; die Kopie aus der Quarantäne wird nicht zurückgelegt.");
      Note(FormatText("Im Autostart-Ordner liegt eine andere Datei dieses Namens."));
    });
  }

 private:
  // One operation of the run: a failure is shown and the run goes on with the next.
  void Operation(const std::function<void()>& operation) {
    try {
      operation();
    } catch (const ProgramError& error) {
      Show(error.number(), error.what());
      Note(ReasonOf(error.number(), error.what()));
    } catch (const std::exception& error) {
      Show(0, error.what());
      Note(error.what());
    }
  }

  void WriteBack(const Fields& fields) {
    const auto place = WriteBackPlaceOf(fields);
    if (!place) return Refuse();
    Operation([&] {
      const std::string& name = FieldOf(fields, 2);
      const std::string& data = FieldOf(fields, 3);
      auto& registry = *os::Current().registry;
      if (!registry.SetValue(place->hive, place->key, name, {WriteBackType(data), data}))
        return Note(registry.CanChangeValues(place->hive, place->key)
                        ? FormatText("Der Wert ließ sich nicht schreiben.")
                        : FormatText("Zugriff verweigert"));
      Did(FormatText("Wert '%1' zurückgeschrieben", {name}));
    });
  }

  // The row's own line and the later lines of its key that go back with it: every deleted value (an
  // add-on logs one line per value, and one command line can have been taken out of several Run keys, of
  // both hives and of both views of the machine), and a service or task logged under the same name.
  void AddLines(std::int32_t first, std::map<std::int32_t, LineToUndo>& lines, bool back) {
    lines.emplace(first, LineToUndo{&log_.byNumber.at(first), current_, back});
    if (const auto more = log_.sameKey.find(first); more != log_.sameKey.end())
      for (std::int32_t number : more->second)
        lines.emplace(number, LineToUndo{&log_.byNumber.at(number), current_, back});
  }

  void Show(std::int32_t number, const std::string& description) {
    if (mode_ == UndoMode::Wizard) ShowRunError(number, description);
  }
  // Why the current row may not be back: its first reason is kept.
  void Note(const std::string& reason) {
    if (current_ < results_.size() && results_[current_].reason.empty()) results_[current_].reason = reason;
  }
  void Did(const std::string& what) {
    if (current_ >= results_.size()) return;
    std::string& done = results_[current_].done;
    done += (done.empty() ? "" : "; ") + what;
  }

  void Refuse() {
    Note(FormatText("Abgelehnt: Der Eintrag zeigt auf eine fremde Stelle."));
    if (refused_) return;
    refused_ = true;
    Show(kErrorForeignPlace,
         "Das Änderungsprotokoll oder die Quarantäne enthält Einträge, die auf fremde Stellen zeigen. "
         "Sie werden nicht rückgängig gemacht.");
  }

  void RefuseFolder(const std::string& folder) {
    Note(FormatText("Abgelehnt: Der Autostart-Ordner liegt nicht an seinem Platz."));
    if (!refusedFolders_.insert(ToLowerText(folder)).second) return;
    Show(kErrorForeignFolder, "Der Autostart-Ordner '" + folder +
                                  "' liegt nicht an seinem Platz im Benutzerprofil oder wird über eine "
                                  "Verknüpfung erreicht. Es werden keine Dateien dorthin zurückgelegt.");
  }

  void RefuseQuarantine(const std::string& folder) {
    Note(FormatText("Abgelehnt: Die Quarantäne liegt nicht an ihrem Platz."));
    if (!refusedFolders_.insert(ToLowerText(folder)).second) return;
    Show(kErrorForeignFolder, "Die Quarantäne '" + folder +
                                  "' liegt nicht im Anwendungsdaten-Ordner des Benutzers oder wird über "
                                  "eine Verknüpfung erreicht. Es werden keine Dateien daraus zurückgelegt.");
  }

  void Changed() {
    Note(FormatText("Abgelehnt: Die Zeile im Änderungsprotokoll nennt nicht mehr diese Änderung."));
    if (changed_) return;
    changed_ = true;
    Show(kErrorLogChanged,
         "Das Änderungsprotokoll wurde geändert, seit die Liste gelesen wurde. Einträge, deren Zeile "
         "nicht mehr dieselbe Änderung nennt, werden nicht rückgängig gemacht.");
  }

  const LogLines& log_;
  const UndoMode mode_;
  std::vector<RowUndoResult>& results_;
  std::size_t current_ = 0;
  bool refused_ = false;
  bool changed_ = false;
  std::unordered_set<std::string> refusedFolders_;
};

}  // namespace

std::string StartupFolderOf(const std::string& quarantine) {
  auto& shell = *os::Current().shell;
  std::optional<std::string> folder;
  if (quarantine == kQuarantineStartup) {
    folder = shell.FolderPath(os::kCsidlStartup);
    if (!folder) folder = shell.SpecialFolderPath(os::kCsidlAltStartup);
  } else {
    // The all-users folder has no second name to fall back on; without it nothing is copied.
    folder = shell.FolderPath(os::kCsidlCommonStartup);
  }
  return folder ? TrimAtNull(*folder) : "";
}

std::optional<WriteBackPlace> WriteBackPlaceOf(const Fields& fields) {
  return WriteBackPlaceOf(FieldOf(fields, 1), FieldOf(fields, 4));
}

std::optional<WriteBackPlace> WriteBackPlaceOf(std::string_view object, std::string_view subKind) {
  if (object.size() < 5 || object[4] != '\\') return std::nullopt;
  const std::string hiveWord = ToUpperText(object.substr(0, 4));
  const std::string key(object.substr(5));
  if (hiveWord != "HKCU" && hiveWord != "HKLM") return std::nullopt;
  const os::Hive hive = hiveWord == "HKCU" ? os::Hive::CurrentUser : os::Hive::LocalMachine;
  if (subKind == kSubKindAutoStartDel) {
    // The machine's Run key in both registry views; the user's only in its one.
    if (EqualsIgnoringCase(key, kRunKeyPath) ||
        (hive == os::Hive::LocalMachine && EqualsIgnoringCase(key, ThirtyTwoBitViewKey(kRunKeyPath))))
      return WriteBackPlace{hive, key};
  } else if (subKind == kSubKindDeactIEaddon && hive == os::Hive::LocalMachine) {
    for (const std::string& prefix : MachineKeysOfBothViews(kExtensionsKeyPath)) {
      const std::string addOn = key.size() > prefix.size() ? key.substr(prefix.size()) : "";
      // A NUL would end the key's name early, at the extensions key itself.
      if (!addOn.empty() && EqualsIgnoringCase(std::string_view(key).substr(0, prefix.size()), prefix) &&
          addOn.find_first_of(std::string_view("\\\0", 2)) == std::string::npos)
        return WriteBackPlace{hive, key};
    }
  }
  return std::nullopt;
}

std::size_t ValueKeyHash::operator()(const ValueKey& value) const {
  const RowKeyHash hash;
  return hash(value.place) * 31 + hash(value.name);
}

bool ValueKeyEqual::operator()(const ValueKey& a, const ValueKey& b) const {
  const RowKeyEqual equal;
  return equal(a.name, b.name) && equal(a.place, b.place);
}

std::optional<std::int32_t> StartValueToRestore(const Fields& fields) {
  const std::string& name = FieldOf(fields, 1);
  const std::string& start = FieldOf(fields, 2);
  // An empty name, or one cut short by a NUL, would name the services key itself.
  if (name.empty() || name.find_first_of(std::string_view("\\\0", 2)) != std::string::npos)
    return std::nullopt;
  if (start != "2" && start != "3" && start != "4") return std::nullopt;
  return start[0] - '0';
}

std::uint32_t WriteBackType(const std::string& data) {
  return ReferencesEnvironmentVariable(data) ? os::kRegExpandSz : os::kRegSz;
}

std::vector<RowUndoResult> UndoRows(const std::vector<RestoreRow>& rows,
                                    const std::vector<std::size_t>& order, UndoMode mode) {
  const bool withoutWindows = mode == UndoMode::WithoutWindows;
  std::vector<const RestoreRow*> ordered;
  std::vector<RowUndoResult> results;
  for (std::size_t index : order) {
    if (index >= rows.size()) continue;
    ordered.push_back(&rows[index]);
    results.push_back({index, "", RowState::Changed, ""});
  }
  // What is back already stays as it is: a second undo of the same rows changes nothing.
  const std::vector<RowState> before = ReadRowStatesOf(ordered, withoutWindows);
  std::unordered_map<std::int32_t, const RestoreRow*> wanted;
  for (const RestoreRow* row : ordered)
    if (row->line > 0) wanted.emplace(row->line, row);
  // A free handle is taken into the slot even when no row of the log is ticked: while the run
  // works, the slot holds the log open for reading, and what the undo changes is not logged.
  const LogLines log = ReadLogLines(wanted);
  Undo undo(log, mode, results);
  std::map<std::int32_t, LineToUndo> lines;
  std::vector<std::size_t> files;
  for (std::size_t i = 0; i < ordered.size(); ++i) {
    const bool back = before[i] == RowState::Back;
    undo.For(i);
    if (ordered[i]->line > 0)
      undo.Gather(*ordered[i], back, lines);
    else if (!back)
      files.push_back(i);
  }
  undo.DropEarlierLinesOfTheSameValue(lines);
  for (const auto& [number, line] : lines) {
    if (line.back) continue;
    YieldToWindowsIfDue();
    undo.For(line.result);
    undo.Line(*line.fields);
  }
  for (std::size_t i : files) {
    YieldToWindowsIfDue();
    undo.For(i);
    undo.CopyBack(*ordered[i]);
  }
  // A slot that could not take the log for reading may hold another's log; it stays as it is.
  if (log.readable) CloseChangeLog();

  const std::vector<RowState> after = ReadRowStatesOf(ordered, withoutWindows);
  for (std::size_t i = 0; i < results.size(); ++i) {
    RowUndoResult& result = results[i];
    result.state = after[i];
    if (before[i] == RowState::Back && result.done.empty())
      result.done = FormatText("nichts (war schon wieder da)");
    if (result.done.empty()) result.done = FormatText("nichts");
    if (after[i] == RowState::Back)
      result.reason.clear();
    else if (result.reason.empty())
      result.reason = FormatText("Zustand danach: %1", {RowStateText(after[i])});
  }
  return results;
}

}  // namespace flinkolo
