#pragma once
// What a restore row's object looks like on the machine now: as the optimization left it, as it was
// before the optimization, or changed since by someone else.
#include <string>

#include "restore/restore_list.h"

namespace flinkolo {

enum class RowState { Off, Back, Changed };

// The state as the restore list shows it: "abgeschaltet", "wieder da" or "verändert".
std::string RowStateText(RowState state);

// Reads the row's object from the machine. Nothing fails to the caller: an object that cannot be
// read, or is gone, counts as changed.
RowState ReadRowState(const RestoreRow& row);

}  // namespace flinkolo
