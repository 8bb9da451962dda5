/*
 * A fake wizard view keeps the list of pages shown, the last state of each of the three buttons,
 * the busy pointer and a count of step-list fills. It answers questions about ticked step codes
 * and the end-processes option from fields that the test sets.
 */
#pragma once
// A wizard view that keeps what the wizard shows, for the wizard's tests.
#include <set>
#include <string>
#include <vector>

#include "wizard/optimizer_wizard.h"

namespace flinkolo {

class FakeView : public WizardView {
 public:
  void ShowPage(int page) override { shown.push_back(page); }
  void SetButton(WizardButton b, const ButtonState& state) override { buttons[static_cast<int>(b)] = state; }
  void SetBusyPointer(bool busy) override { pointerBusy = busy; }
  void FillStepList() override { ++fills; }
  bool IsStepTicked(const std::string& code) override { return ticked.count(code) != 0; }
  void FocusNextButton() override { focus = "cmdNext"; }
  void FocusEndProcessesOption() override {
    // Focus moves only if the page that owns the option was the last one shown, so a test can tell
    // whether focus was set after the page change.
    if (shown.back() == kPageEndProcesses) focus = "optProcesses";
  }
  void FocusAllowedProgramsOption() override {
    if (shown.back() == kPageAllowedPrograms) focus = "optPrograms";
  }
  bool IsEndProcessesSelected() override { return endProcesses; }
  void SelectNoProcesses() override { endProcesses = false; }
  bool endProcesses = false;

  std::vector<int> shown;
  ButtonState buttons[3];
  bool pointerBusy = false;
  int fills = 0;
  std::set<std::string> ticked;
  std::string focus;
};

}  // namespace flinkolo
