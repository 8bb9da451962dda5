#pragma once
// The list of past changes (frmChangements): what the undo store says was changed, one row per
// changed object, read only. It is built by the walk of the restore list, with texts that say
// what was done to each object.
#include <string>
#include <vector>

#include "os/forms.h"

namespace flinkolo {

struct ChangeRow {
  std::string text;       // column "Änderung"
  std::string publisher;  // column "Hersteller": the publisher of an autostart program, or empty
  friend bool operator==(const ChangeRow&, const ChangeRow&) = default;
};

// Reads the installed programs, the change log and the two quarantine folders as they are now;
// the rows come in the order of their texts, as the user's language sorts them. Nothing fails to
// the caller: what cannot be read gives no rows.
std::vector<ChangeRow> ReadChangeRows();

// The list's two columns.
std::vector<os::CheckList::Column> ChangesColumns();

}  // namespace flinkolo
