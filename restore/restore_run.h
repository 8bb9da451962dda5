#pragma once
// Undoing restore rows: the change log is read once for the whole run, and each row's change is
// set back from what was read; a quarantined file is copied back into its startup folder.
//
// The program runs with the highest rights, while the undo store lies in the user's own folder
// where any program of the user can change it. What the store says is therefore only written
// back where the program itself takes things away.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/undo_checks.h"
#include "os/registry.h"
#include "restore/restore_list.h"

namespace flinkolo {

// A startup folder that the shell cannot name (Visual Basic's "path not found").
inline constexpr std::int32_t kErrorPathNotFound = 76;
// A row whose line no longer names the row's object: the log was changed after the list was read.
inline constexpr std::int32_t kErrorLogChanged = 8030;

inline constexpr const char* kRunKeyPath = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
inline constexpr const char* kExtensionsKeyPath = "SOFTWARE\\Microsoft\\Internet Explorer\\Extensions\\";

// Where the value of a "RegDelete" line is written back: the Run key of either hive, or that of
// HKLM's 32-bit view, for "AutoStartDel"; a direct subkey of Internet Explorer's extensions key of
// either view of HKLM for "deactIEaddon" (keys compared without regard to case). Nothing for any
// other line.
struct WriteBackPlace {
  os::Hive hive;
  std::string key;
};
std::optional<WriteBackPlace> WriteBackPlaceOf(const std::vector<std::string>& fields);
// The same for the line's field 1 (the hive's short name and the key) and field 4.
std::optional<WriteBackPlace> WriteBackPlaceOf(std::string_view object, std::string_view subKind);
// A "RegDelete" line's value: its place (field 1) and its name (field 2). Two lines whose places and names
// are equal without regard to case (RowKeyEqual) name the same value of the registry. The views are the
// line's own: a set of them lives no longer than the lines.
struct ValueKey {
  std::string_view place;
  std::string_view name;
};
struct ValueKeyHash {
  std::size_t operator()(const ValueKey& value) const;
};
struct ValueKeyEqual {
  bool operator()(const ValueKey& a, const ValueKey& b) const;
};

// The startup folder a quarantine folder's files go back into, as the shell names it now: the user's
// ("Startup", or the alternative name when the shell cannot give the first) or all users'
// ("CommonStartup"). Empty when the shell cannot name it.
std::string StartupFolderOf(const std::string& quarantine);

// The start value a "ChangeService" line sets back: 2, 3 or 4, for a service name without a
// backslash. Nothing for any other line.
std::optional<std::int32_t> StartValueToRestore(const std::vector<std::string>& fields);

// The type a logged text value goes back with. The log keeps no type. A text that names a set
// environment variable (%ProgramFiles%\...) only works as an expandable string, and that is the
// type such values have: it goes back as REG_EXPAND_SZ. Every other text reads the same either
// way and goes back as REG_SZ.
std::uint32_t WriteBackType(const std::string& data);

// What the undo of one row came to.
struct RowUndoResult {
  std::size_t row = 0;                 // the row's index
  std::string done;                    // what the undo did to the row's object ("nichts" when nothing)
  RowState state = RowState::Changed;  // the object as read back from the machine after the undo
  std::string reason;                  // why the object is not back; empty when it is
};

// The wizard shows each failure as it happens; the undo without windows shows nothing, and asks
// the task scheduler only while its service runs (Safe Mode has none, and connecting would try to
// start it).
enum class UndoMode { Wizard, WithoutWindows };

// Undoes the rows from one reading of the change log: the lines of the given log rows in the
// order they were logged, so that of two changes of one value the later one is what stays; then
// the quarantine rows in the order given. A row whose object is back already is left as it is.
// The log stays open for reading in its slot until the end, so that nothing the undo does is
// logged. In the wizard each failure is shown as "subExecuteWork: [number] description" and the
// run goes on with the next operation; entries that point to a foreign place, and rows whose line
// changed, are said once per run. A file in the startup folder is never replaced: one that differs
// from its quarantined copy is left as it is and said.
// Afterwards each row's object is read back from the machine: one result per row of the order
// that names a row, in that order.
std::vector<RowUndoResult> UndoRows(const std::vector<RestoreRow>& rows,
                                    const std::vector<std::size_t>& order, UndoMode mode = UndoMode::Wizard);

}  // namespace flinkolo
