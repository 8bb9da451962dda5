#pragma once
// The main window: the process gauge, the date of the last optimization, and the
// buttons that start the optimizations and the undo.
#include <memory>

#include "os/win/form_win.h"
#include "restore/changes_viewer_win.h"
#include "restore/restore_wizard_win.h"
#include "windows/about_win.h"
#include "windows/bar_chart_win.h"
#include "windows/main_window.h"
#include "windows/popup_menus_win.h"
#include "wizard/optimization_run.h"
#include "wizard/optimizer_wizard_win.h"

namespace flinkolo {

class frmMain : public os::win::Win32Form, public MainWindowView {
 public:
  frmMain();
  frmAssistentOptimizer& wizard() { return wizard_; }
  frmRestore& restore() { return restore_; }
  frmAbout& about() { return about_; }
  frmChangements& changes() { return changes_; }

  MainWindowButtons& buttons() { return buttons_; }
  // The gauge refresh of the 5-second timer.
  void timProcessCount_Timer();
  // The controls of the gauge, for tests: bar n (1 or 2) and its number.
  HWND imgBalken(int n) const { return chart_.bar(n - 1); }
  HWND lblBalken(int n) const { return chart_.number(n - 1); }
  HWND lblLastOptimized() const { return lblLastOptimized_; }

  // MainWindowView
  void SetLastOptimized(const std::string& caption) override;

 protected:
  void OnLoad() override;
  bool OnQueryClose() override;
  bool QueryCloseWithOwnedForms() override;
  void OnOwnedFormClosed() override { buttons_.ChildWindowClosed(); }
  LRESULT OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
  DWORD FrameStyle() const override { return WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN; }
  bool PreviewKey(int keyCode) override;
  // The quick optimization, which the window is there for.
  HWND InitialFocus() const override { return cmdFlinkolo_; }

 private:
  // The logo, the gauge's symbols and the background picture.
  void DoTheme();
  HWND Label(int x, int y, int width, int height, const std::string& text, HFONT font, DWORD style = SS_LEFT);

  RunStages stages_;
  OptimizationWork work_{stages_};
  frmAssistentOptimizer wizard_{work_};
  frmRestore restore_;
  frmPopupMenus popupMenus_;
  frmAbout about_;
  frmChangements changes_;
  MainWindowButtons buttons_{wizard_.logic(), wizard_, restore_.logic(), restore_, this};
  std::int32_t mlMaxProcesses = 0;
  HWND cmdFlinkolo_ = nullptr;
  HWND lblLastOptimized_ = nullptr;
  HWND sftHappyness_ = nullptr;
  BarChart chart_;
  os::win::UniqueHfont titleFont_, bodyFont_, smallFont_;
  os::win::UniqueHicon living_, sleeping_;
  ChartColours colours_{};
  HWND picLogo_ = nullptr;
  HWND lblTitle_ = nullptr;
  os::win::UniqueHicon logo_;
};

}  // namespace flinkolo
