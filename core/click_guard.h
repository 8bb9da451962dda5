#pragma once
// Clicks that the user did not mean as clicks of their own. The second click of a double-click
// lands on whatever the first click put under the pointer: the button of the next page, or the
// button whose job has just ended and which now does the opposite. Such a click comes within the
// user's double-click time of that change, and is not taken.
#include <cstdint>

namespace flinkolo {

class ClickGuard {
 public:
  // What a click under the pointer does has just changed (a page was shown, a job ended).
  void Changed();
  // Nothing has changed lately: a window that opens takes its first click at once.
  void Clear() { changed_ = false; }
  // Whether a click now is one of its own: not within the double-click time of the change.
  bool TakesClick() const;

 private:
  bool changed_ = false;
  std::uint32_t changedAt_ = 0;  // the clock's tick count, which wraps
};

}  // namespace flinkolo
