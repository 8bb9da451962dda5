#pragma once
// The statistics window (frmStatistics): the result of the last optimization after the restart
// that follows it, as two bars of the running processes before the run and now, and the counts
// of removed processes, other changed elements and their total. It follows the running
// processes while it is open.
#include <windows.h>

#include <cstdint>

#include "os/win/form_win.h"
#include "restore/changes_viewer_win.h"
#include "windows/bar_chart_win.h"

namespace flinkolo {

class frmStatistics : public os::win::Win32Form {
 public:
  frmStatistics();

  // The chart and the three counts, from the settings and the processes running now.
  void subLoadBalken();
  // The refresh of the 5-second timer.
  void timProcessCount_Timer() { subLoadBalken(); }
  // Shows the past changes; this window waits, disabled, until they are closed.
  void cmdAnsicht_Click();

  frmChangements& changesViewer() { return viewer_; }

  // The controls by their names, for tests: bar n (1 or 2) and its number.
  HWND imgBalken(int n) const { return chart_.bar(n - 1); }
  HWND lblBalken(int n) const { return chart_.number(n - 1); }
  HWND lblRemovedProcesses() const { return lblRemovedProcesses_; }
  HWND lblSonstiges() const { return lblSonstiges_; }
  HWND lblGesamt() const { return lblGesamt_; }
  HWND cmdAnsicht() const { return cmdAnsicht_; }
  HWND cmdOk() const { return cmdOk_; }
  // The chart's base line and full scale, in twips from the top of the client area.
  static constexpr int kGraphTop = 1080, kGraphBottom = 2640;

  enum ControlId { kIdAnsicht = 3201, kIdOk };

 protected:
  void OnLoad() override;
  void OnUnload() override;
  LRESULT OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
  // Sizable, without a maximize button.
  DWORD FrameStyle() const override {
    return WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
  }
  HWND DefaultButton() const override { return cmdOk_; }

 private:
  // The background picture.
  void DoTheme();
  HWND Label(int x, int y, int width, int height, const std::string& text, HFONT font, DWORD style = SS_LEFT);

  frmChangements viewer_;
  std::int32_t mlMaxProcesses = 0;
  BarChart chart_;
  HWND lblRemovedProcesses_ = nullptr, lblSonstiges_ = nullptr, lblGesamt_ = nullptr;
  HWND cmdAnsicht_ = nullptr, cmdOk_ = nullptr;
  os::win::UniqueHfont titleFont_, bodyFont_, smallFont_;
  HWND lblTitle_ = nullptr;
  ChartColours colours_{};
};

}  // namespace flinkolo
