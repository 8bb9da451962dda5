#include "restore/restore_run.h"

#include <exception>
#include <functional>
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
#include "engine/scheduled_tasks.h"
#include "engine/services.h"
#include "os/platform.h"

namespace flinkolo {
namespace {

using Fields = std::vector<std::string>;

void ShowRunError(std::int32_t number, const std::string& description) {
  ShowMessage("subExecuteWork: [" + std::to_string(number) + "] " + description, os::kMbOk | os::kMbIconStop);
}

// One operation of the run: a failure is shown and the run goes on with the next.
void Operation(const std::function<void()>& operation) {
  try {
    operation();
  } catch (const ProgramError& error) {
    ShowRunError(error.number(), error.what());
  } catch (const std::exception& error) {
    ShowRunError(0, error.what());
  }
}

ProgramError LastSystemError() {
  auto& system = *os::Current().system;
  const std::uint32_t error = system.LastError();
  return ProgramError(static_cast<std::int32_t>(error), system.ErrorDescription(error));
}

// The lines the rows need, from one reading of the log: each row's own line by its number, and
// for a row of a deleted value every later "RegDelete" line of the same key.
struct LogLines {
  bool readable = false;
  ProgramError failure{0, ""};  // why the log could not be read
  std::unordered_map<std::int32_t, Fields> tagged;
  std::unordered_map<std::int32_t, std::vector<Fields>> sameKey;
};

// A "RegDelete" line with a row: a deleted Run value or a value of an add-on.
bool IsValueLine(LogRowKind kind) { return kind == LogRowKind::AutoStart || kind == LogRowKind::AddOn; }

LogLines ReadLogLines(const std::unordered_set<std::int32_t>& wanted) {
  LogLines lines;
  if (!OpenChangeLogForReading()) {
    lines.failure = LastSystemError();
    return lines;
  }
  lines.readable = true;
  // Rows whose deleted values are gathered, by their keys.
  RowKeyMap<std::vector<std::int32_t>> gathering;
  for (std::int32_t line = 1; !ChangeLogAtEnd(); ++line) {
    YieldToWindowsIfDue();
    Fields fields = ReadChangeLogLine();
    const LogRowKind kind = RowKindOf(fields);
    if (IsValueLine(kind) && !gathering.empty()) {
      if (const auto rows = gathering.find(std::string_view(RowKeyOf(fields, kind))); rows != gathering.end())
        for (std::int32_t row : rows->second) lines.sameKey[row].push_back(fields);
    }
    if (!wanted.count(line)) continue;
    if (IsValueLine(kind)) gathering[RowKeyOf(fields, kind)].push_back(line);
    lines.tagged.emplace(line, std::move(fields));
  }
  return lines;
}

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

class Undo {
 public:
  explicit Undo(const LogLines& log) : log_(log) {}

  void Row(const RestoreRow& row) {
    if (row.line > 0) {
      if (!log_.readable) {
        ShowRunError(log_.failure.number(), log_.failure.what());
        return;
      }
      // A line beyond the end of the log (the store was emptied meanwhile) undoes nothing.
      const auto line = log_.tagged.find(row.line);
      if (line == log_.tagged.end()) return;
      const auto more = log_.sameKey.find(row.line);
      Line(line->second, more == log_.sameKey.end() ? kNoMore : more->second);
    } else if (row.quarantine == kQuarantineCommonStartup || row.quarantine == kQuarantineStartup) {
      CopyBack(row);
    }
  }

 private:
  // A row merged from several lines is undone by its first line, except that every deleted value
  // of its key comes back: an add-on logs one line per value, and one command line can have been
  // taken out of the Run keys of both hives. A service's first line holds its start value from
  // before the program's first change.
  void Line(const Fields& fields, const std::vector<Fields>& sameKey) {
    const std::string& kind = FieldOf(fields, 0);
    if (kind == kLogChangeService) {
      const auto start = StartValueToRestore(fields);
      if (!start) return Refuse();
      Operation([&] { ChangeServiceStart(FieldOf(fields, 1), *start, false); });
    } else if (kind == kLogSchTaskDeactivate) {
      Operation([&] {
        const os::TaskResult result = EnableTaskEverywhere(FieldOf(fields, 1));
        if (result < 0)
          throw ProgramError(result,
                             os::Current().system->ErrorDescription(static_cast<std::uint32_t>(result)));
      });
    } else if (kind == kLogRegDelete) {
      WriteBack(fields);
      for (const Fields& more : sameKey) WriteBack(more);
    }
  }

  void WriteBack(const Fields& fields) {
    const auto place = WriteBackPlaceOf(fields);
    if (!place) return Refuse();
    Operation([&] {
      const std::string& name = FieldOf(fields, 2);
      const std::string& data = FieldOf(fields, 3);
      if (WriteBackType(data) == os::kRegSz)
        WriteRegString(place->hive, place->key, name, data);
      else
        os::Current().registry->SetValue(place->hive, place->key, name, {os::kRegExpandSz, data});
    });
  }

  void CopyBack(const RestoreRow& row) {
    if (!IsPlainFileName(row.key)) return Refuse();
    Operation([&] {
      const std::string folder = StartupFolderOf(row.quarantine);
      // Without its folder the file would land in the root of the current drive.
      if (folder.empty()) throw ProgramError(kErrorPathNotFound, "Pfad nicht gefunden");
      const std::string source = ProductDataFolder() + "\\Quarantine\\" + row.quarantine + "\\" + row.key;
      const std::string target = AddBackslash(folder) + row.key;
      // The copy of an earlier undo keeps the read-only attribute that its original may have had,
      // and a read-only file refuses to be replaced.
      const std::int64_t attributes = GetFileAttr(target);
      if (attributes != -1 && (attributes & os::kAttrReadOnly)) SetFileAttr(target, os::kAttrNormal);
      const auto native = [](const std::string& path) { return gblnIsNT ? ToLongPath(path) : path; };
      if (!os::Current().files->CopyFileTo(gblnIsNT ? os::FileApi::Wide : os::FileApi::Ansi, native(source),
                                           native(target)))
        throw LastSystemError();
    });
  }

  void Refuse() {
    if (refused_) return;
    refused_ = true;
    ShowRunError(
        kErrorForeignPlace,
        "Das Änderungsprotokoll oder die Quarantäne enthält Einträge, die auf fremde Stellen zeigen. "
        "Sie werden nicht rückgängig gemacht.");
  }

  static inline const std::vector<Fields> kNoMore;
  const LogLines& log_;
  bool refused_ = false;
};

}  // namespace

std::optional<WriteBackPlace> WriteBackPlaceOf(const Fields& fields) {
  const std::string& object = FieldOf(fields, 1);
  if (object.size() < 5 || object[4] != '\\') return std::nullopt;
  const std::string hiveWord = ToUpperText(object.substr(0, 4));
  const std::string key = object.substr(5);
  const std::string& subKind = FieldOf(fields, 4);
  if (hiveWord != "HKCU" && hiveWord != "HKLM") return std::nullopt;
  const os::Hive hive = hiveWord == "HKCU" ? os::Hive::CurrentUser : os::Hive::LocalMachine;
  if (subKind == kSubKindAutoStartDel) {
    if (EqualsIgnoringCase(key, kRunKeyPath)) return WriteBackPlace{hive, key};
  } else if (subKind == kSubKindDeactIEaddon && hive == os::Hive::LocalMachine) {
    const std::string_view prefix = kExtensionsKeyPath;
    const std::string addOn = key.size() > prefix.size() ? key.substr(prefix.size()) : "";
    // A NUL would end the key's name early, at the extensions key itself.
    if (!addOn.empty() && EqualsIgnoringCase(std::string_view(key).substr(0, prefix.size()), prefix) &&
        addOn.find_first_of(std::string_view("\\\0", 2)) == std::string::npos)
      return WriteBackPlace{hive, key};
  }
  return std::nullopt;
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

bool IsPlainFileName(const std::string& name) {
  return !name.empty() && name.find_first_of(std::string_view("\\/:\0", 4)) == std::string::npos &&
         name.find("..") == std::string::npos;
}

std::uint32_t WriteBackType(const std::string& data) {
  std::string expanded = data;
  ExpandEnvironmentText(expanded);
  return expanded == data ? os::kRegSz : os::kRegExpandSz;
}

void UndoRows(const std::vector<RestoreRow>& rows, const std::vector<std::size_t>& order) {
  std::unordered_set<std::int32_t> wanted;
  for (std::size_t index : order)
    if (index < rows.size() && rows[index].line > 0) wanted.insert(rows[index].line);
  // A free handle is taken into the slot even when no row of the log is ticked: while the run
  // works, the slot holds the log open for reading, and what the undo changes is not logged.
  const LogLines log = ReadLogLines(wanted);
  Undo undo(log);
  for (std::size_t index : order) {
    YieldToWindowsIfDue();
    if (index < rows.size()) undo.Row(rows[index]);
  }
  // A slot that could not take the log for reading may hold another's log; it stays as it is.
  if (log.readable) CloseChangeLog();
}

}  // namespace flinkolo
