#pragma once
// The about box: the program's name, version and maker, the maker's web address, and the way to
// the system information.
#include "os/win/form_win.h"

namespace flinkolo {

class frmAbout : public os::win::Win32Form {
 public:
  frmAbout();

  // The controls by their names, for tests.
  HWND lblVersion() const { return lblVersion_; }
  HWND lblURL() const { return lblURL_; }
  HWND cmdOK() const { return cmdOK_; }
  HWND cmdSysInfo() const { return cmdSysInfo_; }

  // The control ids, which the tests of the whole program press.
  enum ControlId { kIdOk = 4001, kIdSysInfo, kIdUrl };

 protected:
  void OnLoad() override;
  bool OnQueryClose() override;
  LRESULT OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
  DWORD FrameStyle() const override { return WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME; }
  HWND DefaultButton() const override { return cmdOK_; }

 private:
  HWND Label(int x, int y, int width, int height, const std::string& text, HFONT font, DWORD style = 0);
  // The logo and the background picture.
  void DoTheme();

  HWND picLogo_ = nullptr;
  HWND lblVersion_ = nullptr;
  HWND lblURL_ = nullptr;
  HWND cmdOK_ = nullptr;
  HWND cmdSysInfo_ = nullptr;
  os::win::UniqueHfont font_, titleFont_, linkFont_;
  os::win::UniqueHicon logo_;
};

}  // namespace flinkolo
