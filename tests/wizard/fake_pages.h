/*
 * Four fake page views implement the wizard's page interfaces by storing whatever the page logic
 * sets in public fields, and by returning values that a test has put in other fields. A test first
 * sets inputs such as the selected defragmentation choice, the programs option or the restart
 * tick. It then drives the page logic and reads back captions, enabled flags, busy pointers, the
 * list background and which later-defragmentation controls are visible.
 */
#pragma once
// The controls of the wizard pages that have work behind them, kept in memory for the tests.
#include <map>
#include <string>
#include <vector>

#include "os/fake/fake_platform.h"
#include "wizard/allowed_programs.h"
#include "wizard/defrag.h"
#include "wizard/program_uninstall.h"
#include "wizard/windows_functions.h"

namespace flinkolo {

// Page 120's four buttons.
class FakeFunctionsView : public WindowsFunctionsView {
 public:
  void SetFunctionCaption(WindowsFunction function, const std::string& caption) override {
    captions[function] = caption;
  }
  void EnableFunctionButton(WindowsFunction function, bool enabled) override {
    this->enabled[function] = enabled;
  }
  void SetBusyPointer(bool busy) override { this->busy = busy; }

  std::map<WindowsFunction, std::string> captions;
  std::map<WindowsFunction, bool> enabled;
  bool busy = false;
};

// Page 130's controls as the page logic drives them.
class FakeProgramsView : public AllowedProgramsView {
 public:
  os::CheckList& lvProgramme() override { return list; }
  bool IsProgramsOptionSelected() override { return programsOption; }
  void SelectProgramsOption() override { programsOption = true; }
  // The colour is stored as a word, so a test compares a string: true gives "window" and false
  // gives "button face".
  void SetListBackground(bool windowColour) override { background = windowColour ? "window" : "button face"; }
  // Every call is appended rather than overwritten, so a test can check that the pointer was
  // turned on and then off again, in that order.
  void SetBusyPointer(bool busy) override { busyCalls.push_back(busy); }

  os::fake::FakeCheckList list;
  bool programsOption = false;  // "Nein, keine" at start
  std::string background;
  std::vector<bool> busyCalls;
};

// Page 132's list.
class FakeUninstallView : public UninstallView {
 public:
  os::CheckList& lvUninstall() override { return list; }
  void SetBusyPointer(bool busy) override { busy_ = busy; }
  os::fake::FakeCheckList list;
  bool busy_ = false;
};

// Pages 140 and 150.
class FakeDefragView : public DefragView {
 public:
  DefragChoice SelectedChoice() override { return choice; }
  void ShowLaterOption(bool visible) override { laterOption = visible; }
  void ShowLaterPickers(bool visible) override { laterPickers = visible; }
  // Pickers hands back exactly what SetPickers stored last, so a proposed time reads back
  // unchanged unless the test edits the field.
  void SetPickers(const PickedTime& time) override { pickers = time; }
  PickedTime Pickers() override { return pickers; }
  void ShowMovingBar() override { movingBar = true; }
  bool IsRestartTicked() override { return restartTicked; }

  DefragChoice choice = DefragChoice::NotNow;
  // Both later-defragmentation controls start visible, so a false seen by a test can only come
  // from the page logic hiding them.
  bool laterOption = true;
  bool laterPickers = true;
  PickedTime pickers;
  bool movingBar = false;
  bool restartTicked = false;
};

}  // namespace flinkolo
