#pragma once
// Header-click sorting of the wizard's check-box lists: a click on the sort column
// reverses the order; a click on another column sorts by it in the current order.

namespace flinkolo {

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
