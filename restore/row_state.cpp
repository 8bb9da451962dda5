#include "restore/row_state.h"

#include <algorithm>
#include <exception>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "core/file_system.h"
#include "core/settings.h"
#include "engine/change_log.h"
#include "engine/scheduled_tasks.h"
#include "engine/services.h"
#include "engine/undo_checks.h"
#include "os/platform.h"
#include "restore/restore_run.h"

namespace flinkolo {
namespace {

RowState ServiceState(const RestoreRow& row) {
  const auto value =
      os::Current().registry->QueryValue(os::Hive::LocalMachine, kServicesKey + row.key, "Start");
  if (!value || value->type != os::kRegDword) return RowState::Changed;
  const std::int64_t start = DecodeRegNumber(value, -1);
  if (start == row.startSet) return RowState::Off;
  if (start == row.startBefore) return RowState::Back;
  return RowState::Changed;
}

// Off when every deleted value is still missing, back when every one is there again with the text the
// undo leaves, that of the value's last line; a value whose place the undo would refuse is never back.
RowState ValuesState(const RestoreRow& row) {
  const std::vector<LoggedValues::Value> values = row.values.All();
  bool allMissing = true, allBack = true;
  std::unordered_set<ValueKey, ValueKeyHash, ValueKeyEqual> seen;  // the values read, later lines first
  // The values of a row mostly share their key: it is looked at once for each run of lines naming it.
  std::optional<std::pair<LogRowKind, std::string_view>> lastPlace;
  std::optional<WriteBackPlace> place;
  for (auto logged = values.rbegin(); logged != values.rend(); ++logged) {
    if (const auto at = std::pair(logged->kind, logged->place); at != lastPlace) {
      lastPlace = at;
      place = WriteBackPlaceOf(logged->place,
                               logged->kind == LogRowKind::AutoStart ? kSubKindAutoStartDel : kSubKindDeactIEaddon);
      if (!place) return RowState::Changed;
    }
    if (values.size() > 1 && !seen.insert({logged->place, logged->name}).second) continue;
    const auto value = os::Current().registry->QueryValue(place->hive, place->key, std::string(logged->name));
    const std::string data(logged->data);
    allMissing = allMissing && !value;
    // Back as the undo leaves it: a text naming a set variable only works as an expandable string.
    allBack = allBack && value && value->type == WriteBackType(data) && DecodeRegString(value, "") == data;
  }
  if (allMissing) return RowState::Off;
  return allBack ? RowState::Back : RowState::Changed;
}

using TaskCensus = std::optional<std::unordered_map<std::string, TasksOfName>>;

RowState TaskState(const RestoreRow& row, const TaskCensus& census) {
  if (!census) return RowState::Changed;
  const auto tasks = census->find(row.key);
  if (tasks == census->end() || tasks->second.enabled + tasks->second.disabled == 0) return RowState::Changed;
  if (tasks->second.enabled == 0) return RowState::Off;
  return tasks->second.disabled == 0 ? RowState::Back : RowState::Changed;
}

// Off while the startup folder has no file of that name; back when it has the quarantined copy's bytes.
RowState ShortcutState(const RestoreRow& row) {
  if (!IsPlainFileName(row.key)) return RowState::Changed;
  const std::string folder = WithoutClosingBackslash(StartupFolderOf(row.quarantine));
  if (folder.empty()) return RowState::Changed;
  const std::string target = folder + "\\" + row.key;
  if (GetFileAttr(target) == -1) return RowState::Off;
  const std::string source = QuarantineFolder(row.quarantine) + "\\" + row.key;
  // A copy the undo would not take is never back.
  if (!IsUndoStoreFileSafe(source)) return RowState::Changed;
  return HoldsSameBytes(source, target) ? RowState::Back : RowState::Changed;
}

// Off when each of the row's objects is as the optimization left it, back when each is as before.
RowState ReadRowState(const RestoreRow& row, const TaskCensus& census) {
  try {
    if (!row.quarantine.empty()) return ShortcutState(row);
    std::vector<RowState> states;
    if (row.kinds & KindBit(LogRowKind::Service)) states.push_back(ServiceState(row));
    if (row.kinds & KindBit(LogRowKind::Task)) states.push_back(TaskState(row, census));
    if (!row.values.empty()) states.push_back(ValuesState(row));
    if (states.empty()) return RowState::Changed;
    const auto all = [&](RowState state) {
      return std::all_of(states.begin(), states.end(), [state](RowState s) { return s == state; });
    };
    if (all(RowState::Off)) return RowState::Off;
    if (all(RowState::Back)) return RowState::Back;
  } catch (const std::exception&) {
  }
  return RowState::Changed;
}

}  // namespace

std::vector<RowState> ReadRowStatesOf(const std::vector<const RestoreRow*>& rows,
                                      bool schedulerOnlyWhileRunning) {
  TaskCensus census;
  if (std::any_of(rows.begin(), rows.end(),
                  [](const RestoreRow* row) { return row->kinds & KindBit(LogRowKind::Task); })) {
    try {
      if (!schedulerOnlyWhileRunning || os::Current().tasks->IsServiceRunning()) census = CountTasksByName();
    } catch (const std::exception&) {
    }
  }
  std::vector<RowState> states;
  states.reserve(rows.size());
  for (const RestoreRow* row : rows) states.push_back(ReadRowState(*row, census));
  return states;
}

void ReadRowStates(std::vector<RestoreRow>& rows) {
  std::vector<const RestoreRow*> all;
  all.reserve(rows.size());
  for (const RestoreRow& row : rows) all.push_back(&row);
  const std::vector<RowState> states = ReadRowStatesOf(all, false);
  for (std::size_t i = 0; i < rows.size(); ++i) rows[i].state = states[i];
}

}  // namespace flinkolo
