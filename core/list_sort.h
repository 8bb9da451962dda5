#pragma once
// Header-click sorting of the check-box lists: a click on the sort column reverses the order;
// a click on another column sorts by it in the current order.
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace flinkolo {

// The rows ordered by the text each gives for the sort column, in the user's language and without
// regard to case; rows that compare equal keep their order. Descending reverses the comparison.
std::vector<std::size_t> SortedRows(std::vector<std::size_t> rows,
                                    const std::function<std::string(std::size_t row)>& sortText, bool descending);

class ListSortState {
 public:
  void HeaderClicked(int column) {
    if (column == column_) descending_ = !descending_;
    else column_ = column;
  }
  int column() const { return column_; }
  bool descending() const { return descending_; }

 private:
  int column_ = -1;  // not sorted yet
  bool descending_ = false;
};

}  // namespace flinkolo
