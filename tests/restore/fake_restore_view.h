/*
 * Stands in for the restore wizard's window, recording each call in a public field the tests read.
 * It keeps the pages shown and the controls focused in call order, each button's last state, the
 * busy pointer, the count of theme calls and the results. IsEverythingSelected returns everything,
 * and lvRestore hands out the fake check list the wizard fills.
 */
#pragma once
// A restore view that keeps what the restore wizard shows, with its list in memory.
#include <vector>

#include "os/fake/fake_platform.h"
#include "restore/restore_wizard.h"

namespace flinkolo {

class FakeRestoreView : public RestoreView {
 public:
  void ShowPage(int page) override { shown.push_back(page); }
  void SetButton(RestoreButton b, const RestoreButtonState& state) override {
    // Indexed by the button's enum value; only the latest state of each button is kept.
    buttons[static_cast<int>(b)] = state;
  }
  void SetBusyPointer(bool busy) override { pointerBusy = busy; }
  bool IsEverythingSelected() override { return everything; }
  os::CheckList& lvRestore() override { return list; }
  void Focus(RestoreFocus control) override { focus.push_back(control); }
  void DoTheme() override { ++themes; }
  void ShowResults(const std::string& text, const std::vector<std::string>& rows) override {
    summary = text;
    notBack = rows;
  }

  std::vector<int> shown;
  RestoreButtonState buttons[3];
  bool pointerBusy = false;
  bool everything = false;
  os::fake::FakeCheckList list;
  std::vector<RestoreFocus> focus;
  int themes = 0;
  std::string summary;
  std::vector<std::string> notBack;
};

}  // namespace flinkolo
