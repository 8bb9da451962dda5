#pragma once
// The restore list: what of the undo store can be undone, one row per changed object. Rows of
// the change log come first, merged by their key; the files of the two quarantine folders follow.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "os/forms.h"

namespace flinkolo {

inline constexpr const char* kQuarantineStartup = "Startup";
inline constexpr const char* kQuarantineCommonStartup = "CommonStartup";

enum class LogRowKind { None, Task, Service, AutoStart, AddOn };
// A deleted value: a Run value or a value of an add-on.
constexpr bool IsValueKind(LogRowKind kind) { return kind == LogRowKind::AutoStart || kind == LogRowKind::AddOn; }
// One bit for each kind, for sets of kinds.
constexpr std::uint8_t KindBit(LogRowKind kind) { return static_cast<std::uint8_t>(1u << static_cast<int>(kind)); }

// What a row's object looks like on the machine now: as the optimization left it, back as before the
// optimization, or changed since by someone else.
enum class RowState { Off, Back, Changed };
// "abgeschaltet", "wieder da" or "verändert".
std::string RowStateText(RowState state);

// The deleted values that a row's lines name, in the log's order. A long log names many: they are kept
// in one text per row (each value's kind, then each field as its length and its bytes), not in three
// texts per value.
class LoggedValues {
 public:
  struct Value {
    LogRowKind kind;         // AutoStart or AddOn: the line's sub-kind
    std::string_view place;  // field 1: the hive's short name and the key
    std::string_view name;   // field 2
    std::string_view data;   // field 3
  };
  void Add(LogRowKind kind, std::string_view place, std::string_view name, std::string_view data);
  bool empty() const { return bytes_.empty(); }
  // Every value, in the order added; the views live as long as this object is unchanged.
  std::vector<Value> All() const;

 private:
  void Put(std::string_view field);
  std::string bytes_;
};

struct RestoreRow {
  std::string key;                     // the changed object; no other row has it (letter case aside)
  std::string text;                    // column "Element"
  std::string publisher;               // column "Hersteller"
  std::int32_t day = 0;                // the date of the key's last log line, in days since 30 December 1899
  bool dated = false;                  // rows from the quarantine folders carry no date
  std::int32_t line = 0;               // a log row's tag: the number of its key's first line, from 1
  LogRowKind kind = LogRowKind::None;  // a log row's kind: what its first line is
  std::uint8_t kinds = 0;              // the kinds of all its lines (KindBit): a task and a service can share a name
  std::string quarantine;              // a quarantine row's tag: the folder, "CommonStartup" or "Startup"
  // What the row's objects are read back by. For a service: the start value from before the program's
  // first change and the one its last change set (-1 where the line gives none). For Run values and
  // add-ons: every line of the key, each naming one deleted value, in the log's order; a later line of
  // the same value is what the undo leaves.
  std::int64_t startBefore = -1;
  std::int64_t startSet = -1;
  LoggedValues values;
  RowState state = RowState::Changed;  // column "Zustand", as read when the list was built
};

// What a line of the change log gives in the list.
LogRowKind RowKindOf(const std::vector<std::string>& fields);
// The key of a line's row: the task or service name, the deleted command line, or the add-on's
// description. Empty for a line without a row.
const std::string& RowKeyOf(const std::vector<std::string>& fields, LogRowKind kind);

// Rows are found by their keys without regard to letter case, as ToLowerText maps it, and without
// making a lower-case copy of every key that is looked up.
struct RowKeyHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view key) const;
};
struct RowKeyEqual {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const;
};
template <class T>
using RowKeyMap = std::unordered_map<std::string, T, RowKeyHash, RowKeyEqual>;

// The field of that number, or an empty text when the line has fewer fields.
const std::string& FieldOf(const std::vector<std::string>& fields, std::size_t index);

// The day number of a date "yyyy-mm-dd" (month and day may have one digit); 0, the 30th of
// December 1899, for a text that is no date.
std::int32_t DayNumberOf(std::string_view text);
// A day number as "dd.mm.yyyy".
std::string FormatDayNumber(std::int32_t day);

// The start value that a "ChangeService" line records as set, as the leading digits of field 3 read it.
std::int64_t ServiceStartOf(const std::vector<std::string>& fields);
// The number that a text's leading digits (after blanks) give; -1 when it starts with none.
std::int64_t LeadingNumberOf(const std::string& text);

// What a log line that begins a row says: its text, and the publisher where the row kind has one.
using RowDescriber = void (*)(const std::vector<std::string>& fields, LogRowKind kind, RestoreRow& row);

// Reads the installed programs, the change log and the two quarantine folders as they are now:
// one row per key, described by the first line of that key, then the files of the quarantine
// folders whose names are no key yet. Nothing fails to the caller: what cannot be read gives no rows.
std::vector<RestoreRow> ReadUndoStoreRows(RowDescriber describe);
// The rows of the restore list, which names the changed objects.
std::vector<RestoreRow> ReadRestoreRows();

// The list's five columns, the last one hidden, and what a row shows in them.
std::vector<os::CheckList::Column> RestoreColumns();
std::vector<std::string> CellsOf(const RestoreRow& row);
// What a row is sorted by for a column: "Geändert" and the hidden column sort by the day number.
std::string SortTextOf(const RestoreRow& row, int column);

}  // namespace flinkolo
