#pragma once
// The program's windows and labels as the portable code drives them. Positions and
// sizes are in twips (1440 to the inch); a window converts them for its screen.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace flinkolo::os {

struct TwipRect {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
};

class Form {
 public:
  virtual ~Form() = default;
  // Creates the window and runs its load handler, once.
  virtual void Load() = 0;
  virtual bool IsLoaded() const = 0;
  virtual bool IsVisible() const = 0;
  // Shows the window non-modal; owner may be null.
  virtual void Show(Form* owner) = 0;
  virtual void Hide() = 0;
  // A close request: the window's close handlers run and may refuse it.
  virtual void Close() = 0;
  virtual TwipRect Bounds() const = 0;
  virtual void MoveTo(std::int32_t left, std::int32_t top) = 0;
  // Window alpha, 0 (clear) to 255 (opaque).
  virtual void SetAlpha(int alpha) = 0;
  virtual std::string Caption() const = 0;
  virtual void SetCaption(const std::string& caption) = 0;
  // Shows the help of the page the window is on, as its own help button does; false for a window
  // that has no page help.
  virtual bool ShowPageHelp() { return false; }
};

class Label {
 public:
  virtual ~Label() = default;
  // Width of the label and of a text in the label's font, in the same unit.
  virtual int Width() const = 0;
  virtual int TextWidth(const std::string& text) const = 0;
  virtual std::string Caption() const = 0;
  virtual void SetCaption(const std::string& caption) = 0;
};

// A report-style list with a check box in front of each row. The program names each row by the
// number it gave the row when it added it (the index of the row in its own data), never by a
// text the list shows; check marks stay with their rows when the order changes.
class CheckList {
 public:
  struct Column {
    std::string header;
    int width = 0;  // twips; 0 hides the column
  };
  virtual ~CheckList() = default;
  // The columns (replacing any), report view and check boxes; every row removed.
  virtual void Reset(const std::vector<Column>& columns) = 0;
  virtual void AddRow(std::size_t row, const std::vector<std::string>& cells) = 0;
  virtual std::size_t RowCount() const = 0;
  virtual bool IsChecked(std::size_t row) const = 0;
  virtual void SetChecked(std::size_t row, bool checked) = 0;
  // The rows in the order the list shows them.
  virtual std::vector<std::size_t> Order() const = 0;
  // Shows the rows in this order, e.g. after the program sorted them.
  virtual void ShowInOrder(const std::vector<std::size_t>& order) = 0;
};

}  // namespace flinkolo::os
