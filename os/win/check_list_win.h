#pragma once
// A list view in report style with a check box in front of each row, as a CheckList. Each row
// carries the program's number for it as its item data; the program sorts its own data and
// the list follows (the list view's own text sorting is not to be relied on under Wine).
#include <windows.h>

#include <commctrl.h>

#include "os/forms.h"
#include "os/win/form_win.h"

namespace flinkolo::os::win {

class Win32CheckList : public CheckList {
 public:
  // Makes the list view on the parent (a window of the form or one of its panels).
  Win32CheckList(const Win32Form& form, HWND parent, const TwipRect& place, int id, HFONT font);
  ~Win32CheckList() override;
  Win32CheckList(const Win32CheckList&) = delete;
  Win32CheckList& operator=(const Win32CheckList&) = delete;

  void Reset(const std::vector<Column>& columns) override;
  void AddRow(std::size_t row, const std::vector<std::string>& cells) override;
  std::size_t RowCount() const override;
  bool IsChecked(std::size_t row) const override;
  void SetChecked(std::size_t row, bool checked) override;
  std::vector<std::size_t> Order() const override;
  void ShowInOrder(const std::vector<std::size_t>& order) override;

  HWND hwnd() const { return list_; }
  // A notification of the list: a click on an item selects it; a click on a column header
  // gives the column's number (from 0), otherwise -1.
  int HandleNotify(const NMHDR& header);
  // The text of a cell of the row, as shown.
  std::string CellText(std::size_t row, int column) const;

 private:
  int ItemOf(std::size_t row) const;
  void FitColumns();

  const Win32Form& form_;
  HWND list_ = nullptr;
  std::vector<Column> columns_;
};

}  // namespace flinkolo::os::win
