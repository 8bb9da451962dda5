#pragma once
// A top-level window of the program as a Form: positions in twips at the window's
// DPI, alpha through the layered style, close requests through the close handlers.
#include <windows.h>

#include <map>
#include <string>
#include <vector>

#include "os/forms.h"
#include "os/win/decoration_win.h"
#include "os/win/unique_handle.h"

namespace flinkolo::os::win {

// Dots per inch of a window, or of the screen where the system cannot tell per window.
int DpiOf(HWND window);

class Win32Form : public Form {
 public:
  Win32Form(std::wstring className, std::string caption, TwipRect designBounds);
  ~Win32Form() override;

  void Load() override;
  bool IsLoaded() const override { return static_cast<bool>(window_); }
  bool IsVisible() const override;
  void Show(Form* owner) override;
  void Hide() override;
  void Close() override;
  TwipRect Bounds() const override;
  void MoveTo(std::int32_t left, std::int32_t top) override;
  void SetAlpha(int alpha) override;
  std::string Caption() const override;
  void SetCaption(const std::string& caption) override;

  HWND hwnd() const { return window_.get(); }
  int TwipsToPixels(int twips) const;
  // A control on this window or one of its panels, at a place in twips (WS_CHILD is added);
  // without a font it gets the system's dialog font.
  HWND CreateControl(HWND parent, const wchar_t* cls, const std::string& text, DWORD style, const TwipRect& place,
                     int id = 0, HFONT font = nullptr, DWORD exStyle = 0) const;
  // The form a top-level window belongs to, or null.
  static Win32Form* FromHwnd(HWND window);
  // Keys reach the form before the focused control; true when the form handled the key.
  virtual bool PreviewKey(int /*keyCode*/) { return false; }
  // The keyboard of the window, as in a dialog: the focus moves with Tab and Shift+Tab through the
  // controls in their order (hidden pages skipped), the arrows move within an option group, Enter
  // presses the focused push button or else the default button, Esc does what the close box does,
  // and Alt with a letter presses the control whose caption marks that letter with "&".
  // The button Enter presses when the focus is on no other push button, and which looks so; null:
  // none.
  virtual HWND DefaultButton() const { return nullptr; }
  // The control that takes the focus when the window is first activated; the default button when
  // it can take it, else the first control of the Tab order.
  virtual HWND InitialFocus() const;
  // The default look goes to the push button that has the focus, or else back to the default
  // button: the button that Enter presses.
  void ShowDefaultButton();
  // A control that is disabled or hidden while it has the focus takes the keyboard with it (Back
  // on the page it leads to, a page that is left): the focus goes on to the control that takes it
  // first, while the window is the active one. Then the default look follows.
  void KeepFocus();
  // Where a static text does not fit its control in the control's font (a font wider than the
  // design's), a smaller size of that font is chosen, so that every word stays whole and every
  // line shows. Load does this for every text of the window; a window calls it again for a
  // text it changes later.
  void FitText(HWND control);
  // Makes the window's client area the size given in twips (the design sizes of the wizards are
  // their client areas: as outer sizes, the caption bar would leave no room for the button row).
  void SizeClientArea(int widthTwips, int heightTwips);
  // The window's background: its picture, stretched over the client area whenever that changes size,
  // shows through the labels, option buttons and see-through panels on it.
  WindowBackground& background() { return background_; }
  // Sets the background picture (a bitmap file) and shows it; a missing file leaves the plain colour.
  void SetBackgroundPicture(const std::string& path);

 protected:
  // The load handler: controls are made here.
  virtual void OnLoad() {}
  // A close request; false keeps the window open.
  virtual bool OnQueryClose() { return true; }
  virtual void OnUnload() {}
  // Every other message; the default goes to DefWindowProc. The window handle is
  // passed because messages arrive before CreateWindowEx has returned it.
  virtual LRESULT OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  // Window styles of the frame; a fixed dialog frame by default.
  virtual DWORD FrameStyle() const { return WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN; }
  // The whole close request: the forms this window owns are asked first, then its own handler;
  // true when the window goes.
  virtual bool QueryCloseWithOwnedForms() { return CloseOwnedForms() && OnQueryClose(); }
  // Asks every loaded form that this window owns to close; false when one of them stays.
  bool CloseOwnedForms();
  // A form that this window owns has closed.
  virtual void OnOwnedFormClosed() {}

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept;
  // The focus to the control that had it last, or to the first one; false when none can take it.
  bool FocusControl();
  void Unload();

  std::wstring className_;
  std::string caption_;
  TwipRect designBounds_;
  std::vector<UniqueHfont> fittedFonts_;  // outlive the window, whose controls use them
  WindowBackground background_;
  UniqueHwnd window_;
  HWND lastFocus_ = nullptr;     // the control that had the focus when the window was deactivated
  HWND defaultShown_ = nullptr;  // the push button that looks like the default button
};

// Runs a message of one of the program's windows through the dialog manager of its window (the
// keyboard described at Win32Form); true when it was handled there, which also dispatched it.
// Every message loop of the program calls it before it dispatches a message itself.
bool HandleDialogMessage(MSG& message);

// A static text control as a Label, measured in its own font.
class Win32Label : public Label {
 public:
  explicit Win32Label(HWND control) : control_(control) {}
  int Width() const override;
  int TextWidth(const std::string& text) const override;
  std::string Caption() const override;
  void SetCaption(const std::string& caption) override;

 private:
  HWND control_;
};

std::string WindowText(HWND window);

// A font of the given face and size in points, at the window's DPI.
UniqueHfont MakeFont(HWND window, const wchar_t* face, double points, bool bold);

// The program's icon from its own module, in the system's big and small sizes, on the window
// and, with `onTopOwner`, also on the window's top-most owner (the window itself when it has none).
void SetWindowIcons(HWND window, const std::string& iconName, bool onTopOwner);

// A borderless child window that groups controls (a page of a wizard): it paints its
// background in the given colour, or with kSeeThrough the part of its window's background that lies
// behind it, and hands every notification of its controls on to the top-level window.
HWND CreatePanel(HWND parent, int x, int y, int width, int height, COLORREF background);

// The panels of a wizard's pages by page number: one of them is shown at a time, in front.
class PagePanels {
 public:
  void Add(int page, HWND panel) { panels_[page] = panel; }
  // The panel of the page, or null.
  HWND operator[](int page) const;
  // Hides every other panel and shows this page's panel in front.
  void ShowOnly(int page) const;

 private:
  std::map<int, HWND> panels_;
};

// The screen's mouse pointer: the hourglass or the default arrow.
void SetBusyCursor(bool busy);
// A push button's caption and whether it can be clicked.
void SetButtonState(HWND button, const std::string& caption, bool enabled);

}  // namespace flinkolo::os::win
