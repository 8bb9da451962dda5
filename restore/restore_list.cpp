#include "restore/restore_list.h"

#include <cstdio>
#include <exception>
#include <unordered_map>

#include "core/dates.h"
#include "core/file_system.h"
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

// The number value of a text, as the leading digits read it (blanks before them skipped).
std::int64_t NumberValue(const std::string& text) {
  std::size_t at = text.find_first_not_of(' ');
  std::int64_t value = 0;
  for (; at < text.size() && text[at] >= '0' && text[at] <= '9' && value < 1000000000; ++at)
    value = value * 10 + (text[at] - '0');
  return value;
}

const std::string kNoField;

// The text of a new row for its line, with the publisher where the row kind has one.
void Describe(const std::vector<std::string>& fields, LogRowKind kind, RestoreRow& row) {
  switch (kind) {
    case LogRowKind::Task:
      row.text = FormatText("Geplanter Task '%1'", {FieldOf(fields, 1)});
      break;
    case LogRowKind::Service: {
      const std::int64_t start = NumberValue(FieldOf(fields, 3));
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

using RowsByKey = std::unordered_map<std::string, std::size_t>;  // by lower-case key

void ReadLogRows(std::vector<RestoreRow>& rows, RowsByKey& byKey) {
  // A slot that holds the log open for appending belongs to a working run: it is left alone.
  if (!OpenChangeLogForReading()) return;
  // Every line counts, also one that gives no row: the number is what the run finds the line by.
  for (std::int32_t line = 1; !ChangeLogAtEnd(); ++line) {
    try {
      const std::vector<std::string> fields = ReadChangeLogLine();
      const LogRowKind kind = RowKindOf(fields);
      if (kind == LogRowKind::None) continue;
      const std::int32_t day = DayNumberOf(FieldOf(fields, 6));
      std::string key = ToLowerText(RowKeyOf(fields, kind));
      if (const auto known = byKey.find(key); known != byKey.end()) {
        // A key changed again: the row shows the date of its last line and keeps its first line.
        rows[known->second].day = day;
        continue;
      }
      RestoreRow row;
      row.key = RowKeyOf(fields, kind);
      row.day = day;
      row.dated = true;
      row.line = line;
      Describe(fields, kind, row);
      byKey.emplace(std::move(key), rows.size());
      rows.push_back(std::move(row));
    } catch (const std::exception&) {
      // A line that cannot be shown is left out; the next one is read.
    }
  }
  CloseChangeLog();
}

void ReadQuarantineRows(const char* folderName, std::vector<RestoreRow>& rows, RowsByKey& byKey) {
  const std::string folder = ProductDataFolder() + "\\Quarantine\\" + folderName + "\\";
  SearchHandle search = 0;
  for (std::string name = KS_FindNextFile(search, kFindFiles, folder, "*.*"); !name.empty();
       name = KS_FindNextFile(search, kFindFiles, "", "")) {
    try {
      std::string key = ToLowerText(name);
      if (byKey.count(key)) continue;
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
      byKey.emplace(std::move(key), rows.size());
      rows.push_back(std::move(row));
    } catch (const std::exception&) {
    }
  }
  KS_FindClose(search);
}

}  // namespace

const std::string& FieldOf(const std::vector<std::string>& fields, std::size_t index) {
  return index < fields.size() ? fields[index] : kNoField;
}

LogRowKind RowKindOf(const std::vector<std::string>& fields) {
  const std::string& kind = FieldOf(fields, 0);
  if (kind == kLogSchTaskDeactivate) return LogRowKind::Task;
  if (kind == kLogChangeService) return LogRowKind::Service;
  if (kind != kLogRegDelete) return LogRowKind::None;
  const std::string& subKind = FieldOf(fields, 4);
  if (subKind == kSubKindAutoStartDel) return LogRowKind::AutoStart;
  if (subKind == kSubKindDeactIEaddon) return LogRowKind::AddOn;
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

std::vector<RestoreRow> ReadRestoreRows() {
  std::vector<RestoreRow> rows;
  RowsByKey byKey;
  try {
    LoadInstalledPrograms();
  } catch (const std::exception&) {
  }
  ReadLogRows(rows, byKey);
  ReadQuarantineRows(kQuarantineCommonStartup, rows, byKey);
  ReadQuarantineRows(kQuarantineStartup, rows, byKey);
  return rows;
}

std::vector<os::CheckList::Column> RestoreColumns() {
  return {{FormatText("Element"), 3950},
          {FormatText("Hersteller"), 1890},
          {FormatText("Geändert"), 1200},
          {FormatText("Datum (Sortierung)"), 0}};
}

std::vector<std::string> CellsOf(const RestoreRow& row) {
  if (!row.dated) return {row.text, row.publisher, "", ""};
  return {row.text, row.publisher, FormatDayNumber(row.day), std::to_string(row.day)};
}

std::string SortTextOf(const RestoreRow& row, int column) {
  switch (column) {
    case 0:
      return row.text;
    case 1:
      return row.publisher;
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
