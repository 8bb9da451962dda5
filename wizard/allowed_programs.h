#pragma once
// Page 130 of the optimization wizard, "Erlaubte Hintergrundprozesse": everything the program
// has switched off so far, read back from the change log and the quarantine folders, with a
// tick for each element the user allows to run in the background. The ticked elements are
// switched on again when the wizard closes, and their keys are kept in the setting GreenList,
// so that the next run ticks them in advance.
#include <functional>
#include <string>
#include <unordered_set>
#include <vector>

#include "core/list_sort.h"
#include "core/texts.h"
#include "os/forms.h"

namespace flinkolo {

// The text between the first occurrence of the start marker and the next occurrence of the
// end marker after it; up to the end of the text when no end marker follows (or it is empty);
// empty when the start marker does not occur.
std::string GetTextBetween(const std::string& text, const std::string& startMarker,
                           const std::string& endMarker, Compare compare);

// One item of the list lvProgramme: a switched-off element.
struct SwitchedOffElement {
  // Its identity, unique in the list: the command line of a Run entry, the key name of a
  // service, the name of a scheduled task, or the file name of a quarantined shortcut.
  std::string key;
  std::string program;   // the display name
  std::string provider;  // the publisher, may be empty
  std::string element;   // a Run entry's value name or a shortcut's file name; empty otherwise
  // How to switch it on again: "Service=<name>;OriginalValue=<start>", "SchedTask=<name>",
  // the Run key of the current user, "CommonStartup" or "Startup".
  std::string tag;
  friend bool operator==(const SwitchedOffElement&, const SwitchedOffElement&) = default;
};

// The controls of page 130 as the window shows them.
class AllowedProgramsView {
 public:
  virtual ~AllowedProgramsView() = default;
  // lvProgramme; each row is numbered by the index of its element.
  virtual os::CheckList& lvProgramme() = 0;
  // Whether optAdjustPrograms, "Ja, diese Programme:", is selected (else "Nein, keine").
  virtual bool IsProgramsOptionSelected() = 0;
  virtual void SelectProgramsOption() = 0;
  // The list's background: the system's window colour, or its button-face colour.
  virtual void SetListBackground(bool windowColour) = 0;
  // The screen's mouse pointer: the hourglass or the default.
  virtual void SetBusyPointer(bool busy) = 0;
};

class AllowedPrograms {
 public:
  explicit AllowedPrograms(AllowedProgramsView& view) : view_(view) {}

  // The three columns of lvProgramme: program, provider, element.
  static std::vector<os::CheckList::Column> Columns();

  // Builds the list: the elements of the change log in log order, then the quarantined
  // shortcuts of all users, then those of the current user, each key once; the keys found in
  // GreenList ticked. Ends the appending of the current run's change log.
  void subAutoStartProgrammListeAufbereiten();
  // Adds the key of every ticked element that GreenList does not hold yet.
  void subSaveGreenList();
  // Switches every ticked element on again, in the list's order; the first failure is
  // reported and ends the work.
  void subGetTheProgramsBack();

  // The page's part of subArrangeStep.
  void ArrangeList();
  // Got-focus of the list; `arrangeStep` is the wizard's subArrangeStep.
  void ListGotFocus(const std::function<void()>& arrangeStep);
  // A click on a column header sorts by that column, or reverses the order of the sort column.
  void HeaderClicked(int column);

  // The elements of the list by row number.
  const std::vector<SwitchedOffElement>& elements() const { return elements_; }

 private:
  bool Has(const std::string& key) const;
  void Add(SwitchedOffElement element);
  void AddLogged(const std::vector<std::string>& fields);
  void AddQuarantined(const std::string& quarantineName);

  AllowedProgramsView& view_;
  std::vector<SwitchedOffElement> elements_;
  std::unordered_set<std::string> keys_;  // the elements' keys in lower case: Windows ignores case in them
  ListSortState sort_;
};

}  // namespace flinkolo
