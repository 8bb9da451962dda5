#pragma once
// The main window. For now it carries the product's name and closes the program;
// the process gauge and the buttons join it later.
#include "os/win/form_win.h"

namespace flinkolo {

class frmMain : public os::win::Win32Form {
 public:
  frmMain();

 protected:
  void OnLoad() override;
  bool OnQueryClose() override;

 private:
  HWND lblTitle_ = nullptr;
  os::win::UniqueHfont titleFont_;
};

}  // namespace flinkolo
