#pragma once
// The program's windows and labels as the portable code drives them. Positions and
// sizes are in twips (1440 to the inch); a window converts them for its screen.
#include <cstdint>
#include <string>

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

}  // namespace flinkolo::os
