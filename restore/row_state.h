#pragma once
// Reading what a restore row's object looks like on the machine now.
#include <vector>

#include "restore/restore_list.h"

namespace flinkolo {

// Reads each row's object from the machine into its state. Nothing fails to the caller: an object that
// cannot be read, or is gone, counts as changed. The task scheduler is walked once for all task rows.
void ReadRowStates(std::vector<RestoreRow>& rows);
// The states of these rows, in their order. With schedulerOnlyWhileRunning the task scheduler is
// not asked when its service does not run (connecting would start it): task rows are then changed.
std::vector<RowState> ReadRowStatesOf(const std::vector<const RestoreRow*>& rows,
                                      bool schedulerOnlyWhileRunning);

}  // namespace flinkolo
