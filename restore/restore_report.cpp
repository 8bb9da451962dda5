/*
 * Turns the per-row undo results into text for the user: a count summary, one line per row that is
 * not back, a message for a run that ended early, and a full report with CRLF line ends. ElementOf
 * looks up each result's row by index, so RowsNotBack and RestoreReport need the same rows vector
 * the results were made from.
 */
#include "restore/restore_report.h"

#include <algorithm>

#include "core/texts.h"

namespace flinkolo {
namespace {

bool IsBack(const RowUndoResult& result) { return result.state == RowState::Back; }

// The row's text as the list shows it, and the changed object's own name where the text does not
// give it: two Run values of one program read alike, and a line the list cannot name has no text.
std::string ElementOf(const RowUndoResult& result, const std::vector<RestoreRow>& rows) {
  // A result whose index lies outside rows gets an empty name instead of reading past the vector.
  if (result.row >= rows.size()) return "";
  const RestoreRow& row = rows[result.row];
  // Example: key "foo" and text "Run: foo.exe" give the text alone, because it already contains
  // the key.
  if (row.key.empty() || row.text.find(row.key) != std::string::npos) return row.text;
  // Example: key "foo" with text "Updater" gives "Updater (foo)"; with empty text it gives "foo".
  return row.text.empty() ? row.key : row.text + " (" + row.key + ")";
}

}  // namespace

std::string ResultsSummary(const std::vector<RowUndoResult>& results) {
  const auto notBack =
      std::count_if(results.begin(), results.end(), [](const auto& r) { return !IsBack(r); });
  const std::string all = std::to_string(results.size());
  // This check must come before notBack == 0, which also holds for no results and would otherwise
  // say "Alle 0".
  if (results.empty()) return FormatText("Es gab nichts rückgängig zu machen.");
  if (notBack == 0)
    return results.size() == 1 ? FormatText("Die Änderung ist rückgängig gemacht.")
                               : FormatText("Alle %1 Änderungen sind rückgängig gemacht.", {all});
  if (results.size() == 1) return FormatText("Die Änderung ist nicht rückgängig gemacht.");
  // Example: 5 results with 2 not back give "2 von 5 …".
  return FormatText("%1 von %2 Änderungen sind nicht rückgängig gemacht.", {std::to_string(notBack), all});
}

std::string RunEndedEarly(const std::string& what) {
  return FormatText("Die Wiederherstellung brach ab: %1", {what});
}

std::vector<std::string> RowsNotBack(const std::vector<RowUndoResult>& results,
                                     const std::vector<RestoreRow>& rows) {
  std::vector<std::string> lines;
  for (const RowUndoResult& result : results)
    if (!IsBack(result)) lines.push_back(ElementOf(result, rows) + " – " + result.reason);
  return lines;
}

std::string RestoreReport(const std::vector<RowUndoResult>& results, const std::vector<RestoreRow>& rows) {
  std::string report;
  for (const RowUndoResult& result : results) {
    report += ElementOf(result, rows) + " | " + result.done + " | " +
              (IsBack(result) ? RowStateText(RowState::Back)
                              : FormatText("nicht wieder da:") + " " + result.reason) +
              "\r\n";
  }
  return report + ResultsSummary(results) + "\r\n";
}

}  // namespace flinkolo
