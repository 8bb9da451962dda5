#pragma once
// What the results of an undo say to the user: the wizard's last page and the report of the undo
// without windows.
#include <string>
#include <vector>

#include "restore/restore_list.h"
#include "restore/restore_run.h"

namespace flinkolo {

// "Alle N Änderungen sind rückgängig gemacht." when every row is back, else how many are not.
std::string ResultsSummary(const std::vector<RowUndoResult>& results);
// The rows that are not back, one line each: the row's element (its text, and the object's name where the
// text does not give it) and the reason.
std::vector<std::string> RowsNotBack(const std::vector<RowUndoResult>& results,
                                     const std::vector<RestoreRow>& rows);
// What the summary says instead when something ended the run early (no memory left).
std::string RunEndedEarly(const std::string& what);
// One line per row: the element, what was done and the result; the summary last.
std::string RestoreReport(const std::vector<RowUndoResult>& results, const std::vector<RestoreRow>& rows);

}  // namespace flinkolo
