#pragma once
// How the columns of a list share its width, from what the texts of each column need.
#include <vector>

namespace flinkolo::os {

// What one column's texts need, in pixels: its header and each of its cells.
struct ColumnNeeds {
  int header = 0;
  std::vector<int> cells;
};

// The widths of the shown columns of a list `available` wide. When every text fits, each column
// is as wide as its widest text and the last one takes the rest besides. Otherwise columns are
// narrowed, one step at a time, where a step cuts the fewest texts for the pixels it gives, until
// they fit the list; a header always shows whole while the headers alone fit. The widths add up
// to `available` (to nothing when it is not positive).
std::vector<int> FitColumnWidths(const std::vector<ColumnNeeds>& columns, int available);

}  // namespace flinkolo::os
