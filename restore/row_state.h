#pragma once
// Reading what a restore row's object looks like on the machine now.
#include <vector>

#include "restore/restore_list.h"

namespace flinkolo {

// Reads each row's object from the machine into its state. Nothing fails to the caller: an object that
// cannot be read, or is gone, counts as changed. The task scheduler is walked once for all task rows.
void ReadRowStates(std::vector<RestoreRow>& rows);

}  // namespace flinkolo
