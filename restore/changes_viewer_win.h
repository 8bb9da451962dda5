#pragma once
// The window of past changes (frmChangements): a read-only list of what the undo store says was
// changed, with its publisher where a program's autostart was switched off.
#include <windows.h>

#include <memory>
#include <vector>

#include "os/win/check_list_win.h"
#include "os/win/form_win.h"
#include "restore/changes_viewer.h"

namespace flinkolo {

class frmChangements : public os::win::Win32Form {
 public:
  frmChangements();

  // Builds the list from the undo store as it is now; the load handler calls it.
  void subLoadRestoreList();
  // The rows as the list shows them, top to bottom.
  const std::vector<ChangeRow>& rows() const { return rows_; }

  // The controls by their names, for tests.
  HWND lblTitle() const { return lblTitle_; }
  HWND cmdOk() const { return cmdOk_; }
  HWND listWindow() const { return lvRestore_ ? lvRestore_->hwnd() : nullptr; }
  os::win::Win32CheckList& lvRestore() { return *lvRestore_; }

  enum ControlId { kIdList = 3101, kIdOk };

 protected:
  void OnLoad() override;
  bool OnQueryClose() override;
  LRESULT OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
  // Sizable, without minimize and maximize buttons.
  DWORD FrameStyle() const override {
    return WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_CLIPCHILDREN;
  }
  HWND DefaultButton() const override { return cmdOk_; }

 private:
  std::vector<ChangeRow> rows_;
  HWND lblTitle_ = nullptr;
  HWND cmdOk_ = nullptr;
  std::unique_ptr<os::win::Win32CheckList> lvRestore_;
  os::win::UniqueHfont titleFont_, bodyFont_;
};

}  // namespace flinkolo
