#pragma once
// Page 120 of the optimization wizard: four Windows functions that cost speed, each with one
// button that switches its services off or on again. The registry is the page's only state.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "core/click_guard.h"

namespace flinkolo {

enum class WindowsFunction { Aero, Jugendschutz, IndexedSearch, TimeSynchronisation };

struct WindowsFunctionServices {
  WindowsFunction function;
  const char* button;                    // the button's name
  const char* stateService;              // its start value decides the caption and what a click does
  std::vector<std::string> switchedOff;  // set to 4, in this order
  std::vector<std::string> switchedOn;   // set to 2, in this order
};
// The four rows of the page, top to bottom.
extern const std::array<WindowsFunctionServices, 4> kWindowsFunctions;

// The page's buttons as the window shows them.
class WindowsFunctionsView {
 public:
  virtual ~WindowsFunctionsView() = default;
  virtual void SetFunctionCaption(WindowsFunction function, const std::string& caption) = 0;
  virtual void EnableFunctionButton(WindowsFunction function, bool enabled) = 0;
  // The screen's mouse pointer: the hourglass or the default.
  virtual void SetBusyPointer(bool busy) = 0;
};

// The page's part of subArrangeStep: each button says what a click on it will do.
void ArrangeWindowsFunctionButtons(WindowsFunctionsView& view);
// The click of a function's button. Switching off is recorded in the change log so that it
// can be undone; switching on is not. `arrangeStep` is the wizard's subArrangeStep, which
// refreshes the captions. `jobEnded` is the button's own guard: a button takes one click per
// job, and the second click of a double-click, which comes when the button already says the
// opposite, does not switch the function straight back.
void WindowsFunctionClicked(WindowsFunctionsView& view, WindowsFunction function,
                            const std::function<void()>& arrangeStep, ClickGuard& jobEnded);

}  // namespace flinkolo
