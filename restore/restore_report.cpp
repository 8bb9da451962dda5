#include "restore/restore_report.h"

#include <algorithm>

#include "core/texts.h"

namespace flinkolo {
namespace {

bool IsBack(const RowUndoResult& result) { return result.state == RowState::Back; }

const std::string& ElementOf(const RowUndoResult& result, const std::vector<RestoreRow>& rows) {
  static const std::string kNone;
  return result.row < rows.size() ? rows[result.row].text : kNone;
}

}  // namespace

std::string ResultsSummary(const std::vector<RowUndoResult>& results) {
  const auto notBack = std::count_if(results.begin(), results.end(), [](const auto& r) { return !IsBack(r); });
  const std::string all = std::to_string(results.size());
  if (results.empty()) return FormatText("Es gab nichts rückgängig zu machen.");
  if (notBack == 0)
    return results.size() == 1 ? FormatText("Die Änderung ist rückgängig gemacht.")
                               : FormatText("Alle %1 Änderungen sind rückgängig gemacht.", {all});
  if (results.size() == 1) return FormatText("Die Änderung ist nicht rückgängig gemacht.");
  return FormatText("%1 von %2 Änderungen sind nicht rückgängig gemacht.", {std::to_string(notBack), all});
}

std::vector<std::string> RowsNotBack(const std::vector<RowUndoResult>& results, const std::vector<RestoreRow>& rows) {
  std::vector<std::string> lines;
  for (const RowUndoResult& result : results)
    if (!IsBack(result)) lines.push_back(ElementOf(result, rows) + " – " + result.reason);
  return lines;
}

std::string RestoreReport(const std::vector<RowUndoResult>& results, const std::vector<RestoreRow>& rows) {
  std::string report;
  for (const RowUndoResult& result : results) {
    report += ElementOf(result, rows) + " | " + result.done + " | " +
              (IsBack(result) ? RowStateText(RowState::Back) : FormatText("nicht wieder da:") + " " + result.reason) +
              "\r\n";
  }
  return report + ResultsSummary(results) + "\r\n";
}

}  // namespace flinkolo
