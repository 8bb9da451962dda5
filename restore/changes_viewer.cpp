#include "restore/changes_viewer.h"

#include <numeric>

#include "core/list_sort.h"
#include "core/texts.h"
#include "engine/autostart.h"
#include "engine/services.h"
#include "restore/restore_list.h"

namespace flinkolo {
namespace {

// The text of a log line's row: what was done to the object. The row of a key keeps the text of
// its first line, as in the restore list.
void DescribeChange(const std::vector<std::string>& fields, LogRowKind kind, RestoreRow& row) {
  switch (kind) {
    case LogRowKind::Task:
      row.text = FormatText("Geplanter Task '%1' deaktiviert", {FieldOf(fields, 1)});
      break;
    case LogRowKind::Service: {
      // The start value the optimization set: automatic start switches a service on, manual
      // start and disabled switch it off.
      const std::int64_t start = ServiceStartOf(fields);
      if (start == 2)
        row.text = FormatText("Dienst '%1' aktiviert", {GetServiceDisplayName(FieldOf(fields, 1))});
      else if (start == 3 || start == 4)
        row.text = FormatText("Dienst '%1' deaktiviert", {GetServiceDisplayName(FieldOf(fields, 1))});
      break;
    }
    case LogRowKind::AutoStart: {
      std::string name;
      GetProgramIdentity(FieldOf(fields, 3), name, row.publisher, false);
      row.text = FormatText("Autostart von '%1' deaktiviert", {name});
      break;
    }
    case LogRowKind::AddOn:
      row.text = FieldOf(fields, 5);
      break;
    case LogRowKind::None:
      break;
  }
}

}  // namespace

std::vector<ChangeRow> ReadChangeRows() {
  const std::vector<RestoreRow> found = ReadUndoStoreRows(&DescribeChange);
  std::vector<std::size_t> order(found.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  order = SortedRows(
      std::move(order), [&found](std::size_t row) { return found[row].text; }, false);
  std::vector<ChangeRow> rows;
  rows.reserve(found.size());
  for (std::size_t row : order) rows.push_back({found[row].text, found[row].publisher});
  return rows;
}

std::vector<os::CheckList::Column> ChangesColumns() {
  return {{FormatText("Änderung"), 5640}, {FormatText("Hersteller"), 3090}};
}

}  // namespace flinkolo
