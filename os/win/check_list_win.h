#pragma once
// A list view in report style with a check box in front of each row, as a CheckList; or, for a
// list that only shows, without the check boxes. Each row
// carries the program's number for it as its item data; the program sorts its own data and
// the list follows (the list view's own text sorting is not to be relied on under Wine).
// Its columns are as wide as their texts need within the list, the last one taking the rest;
// a row with a text that still does not fit shows that text whole as its tooltip.
#include <windows.h>

#include <commctrl.h>

#include "os/column_widths.h"
#include "os/forms.h"
#include "os/win/form_win.h"

namespace flinkolo::os::win {

class Win32CheckList : public CheckList {
 public:
  enum class Boxes { Shown, None };
  // Makes the list view on the parent (a window of the form or one of its panels), with its texts
  // in the face of `font`.
  Win32CheckList(const Win32Form& form, HWND parent, const TwipRect& place, int id, HFONT font,
                 Boxes boxes = Boxes::Shown);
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
  // The tooltip of the rows.
  HWND tooltip() const { return tip_; }

 private:
  int ItemOf(std::size_t row) const;
  // The width in pixels the text needs in the column, with the room the list view keeps around it.
  int CellNeed(int column, const std::wstring& text) const;
  int HeaderNeed(const std::wstring& header) const;
  void FitColumns();
  // Fits the columns once the rows that come together are in: with every row added, the fitting
  // would take time growing with the square of the rows (a restore list has thousands).
  void FitColumnsSoon();
  // The texts of the item that do not fit their columns, one a line.
  std::wstring CutTexts(int item) const;
  void MouseMovedTo(POINT point);
  static LRESULT CALLBACK ListProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                   DWORD_PTR self) noexcept;

  const Win32Form& form_;
  Boxes boxes_;
  HWND list_ = nullptr;
  HWND tip_ = nullptr;
  UniqueHfont font_;
  std::vector<Column> columns_;
  std::vector<ColumnNeeds> needs_;  // by column: the pixels its header and each of its cells need
  int hotItem_ = -1;                // the item under the mouse
  bool fitPending_ = false;         // a fitting is posted
  std::wstring tipText_;            // the text the tooltip shows, kept while it shows
};

}  // namespace flinkolo::os::win
