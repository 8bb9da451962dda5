#pragma once
// Page 132 of the optimization wizard, "Programme deinstallieren": the installed programs that
// can be uninstalled, and the batch that runs the uninstallers of the ticked ones one after
// the other. The programs still to do are kept in the setting DeinstallPrograms after every
// program, so that a batch cut short by a restart goes on at the next "/stat" start.
#include <string>
#include <vector>

#include "core/list_sort.h"
#include "os/forms.h"

namespace flinkolo {

class OptimizerWizard;

// The controls of page 132 as the window shows them.
class UninstallView {
 public:
  virtual ~UninstallView() = default;
  // lvUninstall; each row is numbered by the index of its program in the page's key list.
  virtual os::CheckList& lvUninstall() = 0;
  // The screen's mouse pointer: the hourglass or the default.
  virtual void SetBusyPointer(bool busy) = 0;
};

// Starts the command line with a normal window and waits until its process and the processes
// it started have ended, or gblnCancel is set; the process is never stopped. Returns false at
// once when it cannot be started.
bool ShellAndWait(const std::string& commandLine, const std::string& text);

// Told after a batch in which uninstallers could not be started; %1 lists their programs.
inline constexpr const char* kNotUninstalledMessage =
    "Folgende Programme wurden nicht deinstalliert, weil ihr Deinstallationsprogramm nicht gestartet werden "
    "konnte:[newline][newline]%1";

// How a program's key stands in DeinstallPrograms.
std::string RecordedKey(const std::string& key);
// The record without the program of that key; the two TABs around it stay.
std::string WithoutRecordedKey(std::string record, const std::string& key);

class ProgramUninstall {
 public:
  explicit ProgramUninstall(UninstallView& view) : view_(view) {}

  // The two columns of lvUninstall: program and provider.
  static std::vector<os::CheckList::Column> Columns();

  // Builds the list from the installed-program collection as last loaded: every program with an
  // uninstaller, not an update of another, with a name or a provider, and not this program.
  void subLoadUninstallList();
  // Runs the uninstallers of the ticked programs (or, from the registry, of those that
  // DeinstallPrograms names) on the wizard's progress page. From before the first uninstaller
  // until the record is deleted, the program is registered to start with "/stat" at the next
  // logon, so that a batch cut short goes on; programs whose uninstaller could not be started
  // are named in one message at the end.
  void subUninstallPrograms(bool p_blnFromRegistry, OptimizerWizard& wizard);

  // A click on a column header sorts by that column, or reverses the order of the sort column.
  void HeaderClicked(int column);

  // One row of the list: the program's collection key and what the row shows.
  struct Item {
    std::string key;
    std::string name;
    std::string publisher;
  };
  // The list's programs by row number.
  const std::vector<Item>& items() const { return items_; }

 private:
  UninstallView& view_;
  std::vector<Item> items_;
  ListSortState sort_;
};

// The "/stat" start's continuation of a batch that a restart cut short: the wizard loaded
// hidden, the installed programs and the list read, the wizard shown, the recorded programs
// uninstalled, the wizard closed.
void UninstallPendingPrograms(os::Form& wizardWindow, OptimizerWizard& wizard, ProgramUninstall& uninstall);

}  // namespace flinkolo
