#include "restore/restore_list.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>
#include <unordered_map>

#include "core/dates.h"
#include "core/file_system.h"
#include "core/program_state.h"
#include "core/text_units.h"
#include "core/texts.h"
#include "engine/autostart.h"
#include "engine/change_log.h"
#include "engine/installed_programs.h"
#include "engine/services.h"

namespace flinkolo {
namespace {

// Days from 30 December 1899 to 1 January 1970.
constexpr std::int64_t kDaysTo1970 = 25569;

// Days since 1 January 1970 of a date in the proleptic Gregorian calendar (H. Hinnant's algorithm).
std::int64_t DaysFromCivil(std::int64_t year, int month, int day) {
  year -= month <= 2 ? 1 : 0;
  const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
  const std::int64_t yearOfEra = year - era * 400;
  const std::int64_t dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
  const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468;
}

int DaysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

// The digits of text from `from` on, at least one and at most `most`; the position after them.
bool ReadDigits(std::string_view text, std::size_t& at, std::size_t most, int& value) {
  const std::size_t from = at;
  value = 0;
  while (at < text.size() && at - from < most && text[at] >= '0' && text[at] <= '9')
    value = value * 10 + (text[at++] - '0');
  return at > from;
}

const std::string kNoField;

// Walks a key's bytes as ToLowerText gives them: ASCII letters, and the Latin-1 letters, two
// bytes of which the first is 0xC3, in lower case.
template <class F>
void ForEachLowerByte(std::string_view key, F&& take) {
  for (std::size_t i = 0; i < key.size(); ++i) {
    auto c = static_cast<unsigned char>(key[i]);
    if (c >= 'A' && c <= 'Z') c = static_cast<unsigned char>(c + 32);
    take(c);
    if (c == 0xC3 && i + 1 < key.size()) {
      auto d = static_cast<unsigned char>(key[++i]);
      if (d >= 0x80 && d <= 0x9E && d != 0x97) d = static_cast<unsigned char>(d + 0x20);
      take(d);
    }
  }
}

// The text of a new row for its line, with the publisher where the row kind has one.
void Describe(const std::vector<std::string>& fields, LogRowKind kind, RestoreRow& row) {
  switch (kind) {
    case LogRowKind::Task:
      row.text = FormatText("Geplanter Task '%1'", {FieldOf(fields, 1)});
      break;
    case LogRowKind::Service: {
      const std::int64_t start = ServiceStartOf(fields);
      if (start >= 2 && start <= 4)
        row.text = FormatText("Dienst '%1'", {GetServiceDisplayName(FieldOf(fields, 1))});
      break;
    }
    case LogRowKind::AutoStart: {
      std::string name;
      GetProgramIdentity(FieldOf(fields, 3), name, row.publisher, false);
      row.text = FormatText("Autostart von '%1'", {name});
      break;
    }
    case LogRowKind::AddOn:
      row.text = FieldOf(fields, 5);
      break;
    case LogRowKind::None:
      break;
  }
}

// The rows by their keys, asked once for every line of the log: an open-addressing table of the
// keys' hashes, each with its row and the date of its key's last line so far, so that merging a
// line touches the table alone; the keys lie one after another in one text, and telling two keys
// apart touches little memory. The rows get their dates once the log is read.
class RowIndex {
 public:
  struct Entry {
    std::uint64_t hash = 0;  // 0: a free slot
    std::uint32_t row = 0;
    std::int32_t day = 0;
  };

  // The entry of the key, or null when no row has it.
  Entry* Find(std::string_view key) {
    const std::uint64_t hash = HashOf(key);
    for (std::size_t at = hash & Mask();; at = (at + 1) & Mask()) {
      Entry& slot = slots_[at];
      if (slot.hash == 0) return nullptr;
      if (slot.hash == hash && RowKeyEqual()(KeyOf(slot.row), key)) return &slot;
    }
  }

  // Adds the key of the next row, whose number is the count of keys added so far.
  void Add(std::string_view key, std::int32_t day) {
    if ((starts_.size() + 1) * 4 > slots_.size() * 3) Grow();
    const auto row = static_cast<std::uint32_t>(starts_.size());
    starts_.push_back(keys_.size());
    keys_.append(key);
    Place({HashOf(key), row, day});
  }

  template <class F>
  void ForEach(F&& take) const {
    for (const Entry& slot : slots_)
      if (slot.hash != 0) take(slot);
  }

 private:
  static std::uint64_t HashOf(std::string_view key) { return RowKeyHash()(key) | 1; }
  std::size_t Mask() const { return slots_.size() - 1; }
  std::string_view KeyOf(std::uint32_t row) const {
    const std::size_t end = row + 1 < starts_.size() ? starts_[row + 1] : keys_.size();
    return std::string_view(keys_).substr(starts_[row], end - starts_[row]);
  }
  void Place(const Entry& entry) {
    std::size_t at = entry.hash & Mask();
    while (slots_[at].hash != 0) at = (at + 1) & Mask();
    slots_[at] = entry;
  }
  void Grow() {
    std::vector<Entry> old(slots_.size() * 2);
    old.swap(slots_);
    for (const Entry& entry : old)
      if (entry.hash != 0) Place(entry);
  }

  std::vector<Entry> slots_ = std::vector<Entry>(1024);  // a power of two
  std::vector<std::size_t> starts_;                      // where each row's key begins in keys_
  std::string keys_;
};

// What a line of the row's key adds to what the row's state is read by, whatever its kind: the row
// stands for every change logged under its key.
void KeepForItsState(const std::vector<std::string>& fields, LogRowKind kind, RestoreRow& row) {
  if (kind == LogRowKind::Service) {
    if (!(row.kinds & KindBit(kind))) row.startBefore = LeadingNumberOf(FieldOf(fields, 2));
    row.startSet = LeadingNumberOf(FieldOf(fields, 3));
  } else if (IsValueKind(kind)) {
    row.values.Add(kind, fields.at(1), fields.at(2), fields.at(3));
  }
  row.kinds |= KindBit(kind);
}

void ReadLogRows(RowDescriber describe, std::vector<RestoreRow>& rows, RowIndex& byKey) {
  // While a job works the log is its own: the optimization run holds it open for appending, and
  // the restore run reads it line by line between window events; a reader taking the slot (the
  // past changes, opened from the statistics window) would end the run's reading early, and the
  // rows after that point would silently stay as they are.
  if (gblnWorkInProgress || !OpenChangeLogForReading()) return;
  // The lines of one run carry one date: it is read once for all of them.
  std::string lastDate;
  std::int32_t lastDay = 0;  // the day of an empty date
  // Every line counts, also one that gives no row: the number is what the run finds the line by.
  for (std::int32_t line = 1; !ChangeLogAtEnd(); ++line) {
    try {
      const std::vector<std::string> fields = ReadChangeLogLine();
      const LogRowKind kind = RowKindOf(fields);
      if (kind == LogRowKind::None) continue;
      const std::string& date = FieldOf(fields, 6);
      if (date != lastDate) {
        lastDate = date;
        lastDay = DayNumberOf(date);
      }
      const std::int32_t day = lastDay;
      const std::string& key = RowKeyOf(fields, kind);
      if (RowIndex::Entry* known = byKey.Find(key)) {
        // A key changed again: the row shows the date of its last line and keeps its first line.
        known->day = day;
        KeepForItsState(fields, kind, rows[known->row]);
        continue;
      }
      RestoreRow row;
      row.key = key;
      row.dated = true;
      row.line = line;
      row.kind = kind;
      describe(fields, kind, row);
      KeepForItsState(fields, kind, row);
      rows.push_back(std::move(row));
      byKey.Add(key, day);
    } catch (const std::exception&) {
      // A line that cannot be shown is left out; the next one is read.
    }
  }
  CloseChangeLog();
  byKey.ForEach([&rows](const RowIndex::Entry& known) { rows[known.row].day = known.day; });
}

void ReadQuarantineRows(const char* folderName, std::vector<RestoreRow>& rows, RowIndex& byKey) {
  const std::string folder = QuarantineFolder(folderName) + "\\";
  SearchHandle search = 0;
  for (std::string name = KS_FindNextFile(search, kFindFiles, folder, "*.*"); !name.empty();
       name = KS_FindNextFile(search, kFindFiles, "", "")) {
    try {
      if (byKey.Find(name)) continue;
      std::string shown, publisher;
      const std::string target = GetShortcutTarget(folder + name);
      if (!target.empty())
        GetProgramIdentity(target, shown, publisher, false);
      else
        shown = BaseNameOfPath(name);
      RestoreRow row;
      row.key = name;
      row.text = FormatText("Autostart von '%1' deaktiviert", {shown});
      row.publisher = BaseNameOfPath(publisher);
      row.quarantine = folderName;
      rows.push_back(std::move(row));
      byKey.Add(name, 0);
    } catch (const std::exception&) {
    }
  }
  KS_FindClose(search);
}

}  // namespace

std::size_t RowKeyHash::operator()(std::string_view key) const {
  // Eight bytes at a time, every ASCII byte with its lower-case bit set and every other byte as
  // 0x80: keys that are equal without regard to case hash alike. A key is hashed for every line
  // of the log, so this is what the list costs beyond the reading.
  constexpr std::uint64_t kHighBits = 0x8080808080808080ull, kCaseBits = 0x2020202020202020ull;
  const auto mix = [](std::uint64_t hash, std::uint64_t word) {
    const std::uint64_t high = word & kHighBits;
    const std::uint64_t others = (high >> 7) * 0xFF;
    word = ((word | kCaseBits) & ~others) | high;
    hash = (hash ^ word) * 0xBF58476D1CE4E5B9ull;
    return hash ^ (hash >> 31);
  };
  std::uint64_t hash = 0x9E3779B97F4A7C15ull ^ key.size();
  std::size_t at = 0;
  for (; at + 8 <= key.size(); at += 8) {
    std::uint64_t word;
    std::memcpy(&word, key.data() + at, 8);
    hash = mix(hash, word);
  }
  std::uint64_t tail = 0;
  std::memcpy(&tail, key.data() + at, key.size() - at);
  return static_cast<std::size_t>(mix(hash, tail));
}

bool RowKeyEqual::operator()(std::string_view a, std::string_view b) const {
  // The case mapping keeps byte lengths; a byte 0xC3 stays itself, so both walks pair alike
  // as long as the keys are equal.
  if (a.size() != b.size()) return false;
  if (a == b) return true;
  std::string lower;
  lower.reserve(a.size());
  ForEachLowerByte(a, [&lower](unsigned char c) { lower += static_cast<char>(c); });
  std::size_t at = 0;
  bool equal = true;
  ForEachLowerByte(b,
                   [&](unsigned char c) { equal = equal && static_cast<unsigned char>(lower[at++]) == c; });
  return equal;
}

const std::string& FieldOf(const std::vector<std::string>& fields, std::size_t index) {
  return index < fields.size() ? fields[index] : kNoField;
}

LogRowKind RowKindOf(const std::vector<std::string>& fields) {
  // Asked for every line of the log: compared as views, whose lengths are known beforehand.
  static constexpr std::string_view kTask = kLogSchTaskDeactivate, kService = kLogChangeService,
                                    kValue = kLogRegDelete, kAutoStart = kSubKindAutoStartDel,
                                    kAddOn = kSubKindDeactIEaddon;
  const std::string_view kind = FieldOf(fields, 0);
  if (kind == kTask) return LogRowKind::Task;
  if (kind == kService) return LogRowKind::Service;
  if (kind != kValue) return LogRowKind::None;
  const std::string_view subKind = FieldOf(fields, 4);
  if (subKind == kAutoStart) return LogRowKind::AutoStart;
  if (subKind == kAddOn) return LogRowKind::AddOn;
  return LogRowKind::None;
}

const std::string& RowKeyOf(const std::vector<std::string>& fields, LogRowKind kind) {
  switch (kind) {
    case LogRowKind::Task:
    case LogRowKind::Service:
      return FieldOf(fields, 1);
    case LogRowKind::AutoStart:
      return FieldOf(fields, 3);
    case LogRowKind::AddOn:
      return FieldOf(fields, 5);
    case LogRowKind::None:
      break;
  }
  return kNoField;
}

std::int32_t DayNumberOf(std::string_view text) {
  std::size_t at = 0;
  int year = 0, month = 0, day = 0;
  if (!ReadDigits(text, at, 4, year) || at != 4 || at >= text.size() || text[at++] != '-') return 0;
  if (!ReadDigits(text, at, 2, month) || at >= text.size() || text[at++] != '-') return 0;
  if (!ReadDigits(text, at, 2, day) || at != text.size()) return 0;
  if (year < 100 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month)) return 0;
  return static_cast<std::int32_t>(DaysFromCivil(year, month, day) + kDaysTo1970);
}

std::string FormatDayNumber(std::int32_t day) {
  const CivilDate date = DateOfLocalSeconds((static_cast<std::int64_t>(day) - kDaysTo1970) * 86400);
  char text[32];
  std::snprintf(text, sizeof text, "%02d.%02d.%04d", date.day, date.month, date.year);
  return text;
}

std::int64_t ServiceStartOf(const std::vector<std::string>& fields) {
  return std::max<std::int64_t>(LeadingNumberOf(FieldOf(fields, 3)), 0);
}

std::int64_t LeadingNumberOf(const std::string& text) {
  std::size_t at = text.find_first_not_of(' ');
  if (at == std::string::npos || text[at] < '0' || text[at] > '9') return -1;
  std::int64_t value = 0;
  for (; at < text.size() && text[at] >= '0' && text[at] <= '9' && value < 1000000000; ++at)
    value = value * 10 + (text[at] - '0');
  return value;
}

std::vector<RestoreRow> ReadRestoreRows() { return ReadUndoStoreRows(&Describe); }

std::vector<RestoreRow> ReadUndoStoreRows(RowDescriber describe) {
  std::vector<RestoreRow> rows;
  RowIndex byKey;
  try {
    LoadInstalledPrograms();
  } catch (const std::exception&) {
  }
  ReadLogRows(describe, rows, byKey);
  ReadQuarantineRows(kQuarantineCommonStartup, rows, byKey);
  ReadQuarantineRows(kQuarantineStartup, rows, byKey);
  return rows;
}

void LoggedValues::Put(std::string_view field) {
  const auto size = static_cast<std::uint32_t>(field.size());
  for (int shift = 0; shift < 32; shift += 8) bytes_.push_back(static_cast<char>((size >> shift) & 0xFF));
  bytes_.append(field);
}

void LoggedValues::Add(LogRowKind kind, std::string_view place, std::string_view name, std::string_view data) {
  bytes_.push_back(static_cast<char>(kind));
  Put(place);
  Put(name);
  Put(data);
}

std::vector<LoggedValues::Value> LoggedValues::All() const {
  std::vector<Value> values;
  std::size_t at = 0;
  const auto next = [&] {
    std::uint32_t size = 0;
    for (int shift = 0; shift < 32; shift += 8)
      size |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes_[at++])) << shift;
    const std::string_view field(bytes_.data() + at, size);
    at += size;
    return field;
  };
  while (at < bytes_.size()) {
    Value value;
    value.kind = static_cast<LogRowKind>(bytes_[at++]);
    value.place = next();
    value.name = next();
    value.data = next();
    values.push_back(value);
  }
  return values;
}

std::string RowStateText(RowState state) {
  switch (state) {
    case RowState::Off:
      return FormatText("abgeschaltet");
    case RowState::Back:
      return FormatText("wieder da");
    case RowState::Changed:
      break;
  }
  return FormatText("verändert");
}

std::vector<os::CheckList::Column> RestoreColumns() {
  return {{FormatText("Element"), 2850},
          {FormatText("Hersteller"), 1690},
          {FormatText("Zustand"), 1300},
          {FormatText("Geändert"), 1200},
          {FormatText("Datum (Sortierung)"), 0}};
}

std::vector<std::string> CellsOf(const RestoreRow& row) {
  if (!row.dated) return {row.text, row.publisher, RowStateText(row.state), "", ""};
  return {row.text, row.publisher, RowStateText(row.state), FormatDayNumber(row.day),
          std::to_string(row.day)};
}

std::string SortTextOf(const RestoreRow& row, int column) {
  switch (column) {
    case 0:
      return row.text;
    case 1:
      return row.publisher;
    case 2:
      return RowStateText(row.state);
    default: {
      // Day numbers as texts of one length, so that they sort as numbers do; every date from the
      // year 100 on gives a positive number here. Rows without a date come first.
      if (!row.dated) return "";
      char text[16];
      std::snprintf(text, sizeof text, "%08lld", static_cast<long long>(row.day) + 1000000);
      return text;
    }
  }
}

}  // namespace flinkolo
