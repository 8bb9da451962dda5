#pragma once
// The restore wizard's logic: its four pages, the buttons per page, the restore list and the
// restore run. The window (frmRestore) is a view over it.
#include <array>
#include <string>
#include <vector>

#include "core/click_guard.h"
#include "core/list_sort.h"
#include "os/forms.h"
#include "restore/restore_list.h"
#include "restore/restore_run.h"

namespace flinkolo {

inline constexpr int kRestorePageChoice = 10;
inline constexpr int kRestorePageList = 20;
inline constexpr int kRestorePageProgress = 100;
inline constexpr int kRestorePageFinished = 200;
inline constexpr std::array<int, 4> kRestorePages = {10, 20, 100, 200};

// The title of each page.
std::string RestorePageTitle(int page);

enum class RestoreButton { Close, Back, Next };
struct RestoreButtonState {
  std::string caption;
  bool enabled = true;
};

// The controls that take the keyboard focus after Next.
enum class RestoreFocus { RestoreSomeOption, List, NextButton };

// What the window shows; the logic decides.
class RestoreView {
 public:
  virtual ~RestoreView() = default;
  // Hides every page panel and shows frameStep(page) in front.
  virtual void ShowPage(int page) = 0;
  virtual void SetButton(RestoreButton button, const RestoreButtonState& state) = 0;
  virtual void SetBusyPointer(bool busy) = 0;
  // Whether "Alles rückgängig machen" (optRestoreEverything) is selected.
  virtual bool IsEverythingSelected() = 0;
  virtual os::CheckList& lvRestore() = 0;
  virtual void Focus(RestoreFocus control) = 0;
  // The window's pictures.
  virtual void DoTheme() = 0;
  // The last page's account of the run: a summary, and the rows that are not back, one a line.
  virtual void ShowResults(const std::string& summary, const std::vector<std::string>& notBack) = 0;
};

class RestoreWizard {
 public:
  RestoreWizard(RestoreView& view, os::Form& window);

  // The load handler: caption, list, page 10, pictures.
  void Load();
  void subLoadRestoreList();
  void SubShowStep();
  void subArrangeStep();

  void cmdNext_Click();
  void cmdBack_Click();
  // The close request: true when the window may close.
  bool QueryUnload();
  void cmdInfo_Click();
  void KeyDown(int keyCode);
  // A click on a column header of lvRestore (columns from 0).
  void ColumnClick(int column);
  // The restore run.
  void subExecuteWork();

  // The rows as the list was built, by the numbers the list knows them by.
  const std::vector<RestoreRow>& rows() const { return rows_; }
  // What the last run came to, row by row.
  const std::vector<RowUndoResult>& results() const { return results_; }
  RestoreButtonState button(RestoreButton which) const { return buttons_[static_cast<int>(which)]; }

  int miAktStep = kRestorePageChoice;
  bool mblnWorkInProgress = false;
  // Set when the run closed the window; the Next handler then ends.
  bool closedByRun = false;
  ListSortState sort;

 private:
  void Set(RestoreButton which, const std::string* caption, int enabled);
  void SortList();
  void StartRun();

  RestoreView& view_;
  os::Form& window_;
  std::vector<RestoreRow> rows_;
  std::vector<RowUndoResult> results_;
  int shownPage_ = 0;  // the page SubShowStep showed last
  // The page changes under the pointer: Next and Back take no click that comes too soon after.
  ClickGuard pageChange_;
  // The close button's access key is Alt+S.
  static constexpr std::array<const char*, 3> kDesignCaptions{"&Schliessen", "<< Zurück", ">> Weiter"};
  std::array<RestoreButtonState, 3> buttons_{
      {{kDesignCaptions[0], true}, {kDesignCaptions[1], true}, {kDesignCaptions[2], true}}};
};

}  // namespace flinkolo
