#pragma once
// Reading what a restore row's object looks like on the machine now.
#include <string>

#include "restore/restore_list.h"

namespace flinkolo {

// Reads the row's object from the machine. Nothing fails to the caller: an object that cannot be
// read, or is gone, counts as changed.
RowState ReadRowState(const RestoreRow& row);

}  // namespace flinkolo
