/*
 * Builds the restore wizard's Win32 window and passes its events to RestoreWizard, which decides
 * what the window shows. OnLoad creates the fonts and the buttons, then one see-through panel per
 * entry of kRestorePages with its title, then each page's own controls. It ends by calling
 * logic_.Load(), which needs all of these to exist because it sets the buttons, fills lvRestore
 * and shows page 10. The RestoreView methods turn the logic's decisions into window calls, and
 * OnMessage routes button clicks and list header clicks back into the logic.
 */
#include "restore/restore_wizard_win.h"

#include <commctrl.h>

#include "core/file_system.h"
#include "core/program.h"
#include "core/texts.h"
#include "os/win/decoration_win.h"
#include "os/win/text_win.h"

namespace flinkolo {
namespace {
// Panel measures are in twips and become pixels through TwipsToPixels when the panels are made;
// the panels start right of the picture column, whose holder spans 120 to 735.
constexpr int kPanelLeft = 960, kPanelWidth = 7335, kPanelHeight = 4335;
}  // namespace

// The logic gets this object twice, once as its RestoreView and once as its os::Form; it does
// nothing with them until OnLoad calls Load.
frmRestore::frmRestore()
    : Win32Form(L"PCFlinkoloRestore", "%Productname%", {0, 0, 8388, 4944}), logic_(*this, *this) {}

HWND frmRestore::Label(HWND parent, int x, int y, int width, int height, const std::string& text,
                       HFONT font) const {
  // SS_NOPREFIX shows an ampersand as it stands instead of underlining the next letter; the text
  // goes through FormatText first.
  return CreateControl(parent, L"STATIC", FormatText(text), WS_VISIBLE | SS_LEFT | SS_NOPREFIX,
                       {x, y, width, height}, 0, font);
}

void frmRestore::OnLoad() {
  const HWND window = hwnd();
  titleFont_ = os::win::MakeFont(window, L"Tahoma", 15.6, false);
  bodyFont_ = os::win::MakeFont(window, L"Tahoma", 12, false);
  boldFont_ = os::win::MakeFont(window, L"Tahoma", 12, true);
  // The design's 8388 x 4944 twips are the client area, as in the optimization wizard.
  SizeClientArea(8388, 4944);
  os::win::SetWindowIcons(window, "AAA", false);

  // The picture holder stays hidden until the decoration gives it its picture.
  sftIcon_ =
      CreateControl(window, L"STATIC", "", SS_ICON | SS_CENTERIMAGE | SS_REALSIZEIMAGE, {120, 120, 615, 735});
  const auto makeButton = [&](int id, int x, int width, const char* caption) {
    return CreateControl(window, L"BUTTON", caption, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON,
                         {x, 4440, width, 375}, id);
  };
  cmdInfo_ = makeButton(kIdInfo, 120, 615, "?");
  buttons_[static_cast<int>(RestoreButton::Close)] = makeButton(kIdClose, 960, 1695, "&Schliessen");
  buttons_[static_cast<int>(RestoreButton::Back)] = makeButton(kIdBack, 3240, 2055, "<< Zurück");
  buttons_[static_cast<int>(RestoreButton::Next)] = makeButton(kIdNext, 5400, 2895, ">> Weiter");

  // Each panel is stored under its page number, so frames_[kRestorePageChoice] finds page 10's
  // panel; ShowPage later shows one of them at a time.
  for (int page : kRestorePages) {
    const HWND panel = os::win::CreatePanel(window, TwipsToPixels(kPanelLeft), 0, TwipsToPixels(kPanelWidth),
                                            TwipsToPixels(kPanelHeight), os::win::kSeeThrough);
    frames_.Add(page, panel);
    Label(panel, 0, 120, 7245, 480, RestorePageTitle(page), titleFont_.get());
  }

  Label(frames_[kRestorePageChoice], 0, 1080, 7215, 375, "Wählen Sie:", boldFont_.get());
  const HWND options =
      os::win::CreatePanel(frames_[kRestorePageChoice], TwipsToPixels(240), TwipsToPixels(1680),
                           TwipsToPixels(6975), TwipsToPixels(1335), os::win::kSeeThrough);
  // ShowOnly switches only the page panels, so the inner options panel is made visible here once.
  ShowWindow(options, SW_SHOW);
  // WS_GROUP starts the radio group, so the two auto radio buttons clear each other and the arrow
  // keys move between them.
  optRestoreSome_ = CreateControl(options, L"BUTTON", "Einzelne Änderungen rückgängig machen (empfohlen)",
                                  WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON, {0, 0, 6975, 375},
                                  kIdRestoreSome, bodyFont_.get());
  optRestoreEverything_ = CreateControl(options, L"BUTTON", "Alles rückgängig machen",
                                        WS_VISIBLE | WS_TABSTOP | BS_AUTORADIOBUTTON, {0, 390, 6975, 495},
                                        kIdRestoreEverything, bodyFont_.get());
  // "Some" starts checked, so IsEverythingSelected stays false until the user picks the other
  // option.
  SendMessageW(optRestoreSome_, BM_SETCHECK, BST_CHECKED, 0);

  Label(frames_[kRestorePageList], 0, 720, 7215, 375,
        "Wählen Sie aus, was Sie rückgängig machen wollen:", bodyFont_.get());
  // The list lives on page 20's panel; the run still reads it when "everything" skips that page,
  // since subExecuteWork then ticks every shown row.
  lvRestore_ = std::make_unique<os::win::Win32CheckList>(
      *this, frames_[kRestorePageList], os::TwipRect{0, 1200, 7335, 3135}, kIdList, bodyFont_.get());
  progress_ =
      std::make_unique<Win32ProgressPage>(*this, frames_[kRestorePageProgress], bodyFont_.get(), "", "");
  Label(frames_[kRestorePageFinished], 0, 960, 7335, 855,
        "Bitte starten Sie den Computer jetzt neu, damit die Änderungen wirksam werden.", bodyFont_.get());
  resultSummary_ = Label(frames_[kRestorePageFinished], 0, 1860, 7335, 375, "", boldFont_.get());
  // Without WS_VISIBLE the edit stays hidden until ShowResults has rows that are not back.
  resultRows_ =
      CreateControl(frames_[kRestorePageFinished], L"EDIT", "",
                    WS_TABSTOP | WS_BORDER | WS_VSCROLL | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL,
                    {0, 2280, 7335, 1935}, kIdResultRows, bodyFont_.get());
  logic_.Load();
}

void frmRestore::DoTheme() {
  // The pictures that lie in the program's pictures folder; a missing one leaves its place as it is.
  SetBackgroundPicture(PicturePath("bg-window.bmp"));
  // The holder stays hidden unless its picture loads.
  if (os::win::LoadButtonPicture(sftIcon_, PicturePath("restore.png"), icon_)) ShowWindow(sftIcon_, SW_SHOW);
  os::win::LoadButtonPicture(cmdInfo_, PicturePath("balloonhelp.png"), helpPicture_);
}

void frmRestore::ShowResults(const std::string& summary, const std::vector<std::string>& notBack) {
  SetWindowTextW(resultSummary_, os::win::Widen(summary).c_str());
  std::string rows;
  // Rows are joined with CR LF, which a multiline edit needs: "a" and "b" become "a\r\nb", with no
  // break after the last.
  for (const std::string& row : notBack) rows += (rows.empty() ? "" : "\r\n") + row;
  SetWindowTextW(resultRows_, os::win::Widen(rows).c_str());
  ShowWindow(resultRows_, notBack.empty() ? SW_HIDE : SW_SHOW);
}

HWND frmRestore::frameStep(int page) const { return frames_[page]; }

void frmRestore::ShowPage(int page) { frames_.ShowOnly(page); }

void frmRestore::SetButton(RestoreButton which, const RestoreButtonState& state) {
  os::win::SetButtonState(button(which), state.caption, state.enabled);
}

void frmRestore::SetBusyPointer(bool busy) { os::win::SetBusyCursor(busy); }

bool frmRestore::IsEverythingSelected() {
  return SendMessageW(optRestoreEverything_, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void frmRestore::Focus(RestoreFocus control) {
  switch (control) {
    case RestoreFocus::RestoreSomeOption:
      SetFocus(optRestoreSome_);
      break;
    case RestoreFocus::List:
      SetFocus(lvRestore_->hwnd());
      break;
    case RestoreFocus::NextButton:
      SetFocus(button(RestoreButton::Next));
      break;
  }
}

// While a run is working this returns false, so the window stays open even when the user confirms
// the cancel.
bool frmRestore::OnQueryClose() { return logic_.QueryUnload(); }

bool frmRestore::PreviewKey(int keyCode) {
  logic_.KeyDown(keyCode);
  // Every key reaches the logic first; only F1 is reported as taken.
  return keyCode == VK_F1;
}

LRESULT frmRestore::OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      if (HIWORD(wParam) == BN_CLICKED) {
        switch (LOWORD(wParam)) {
          case kIdNext:
            logic_.cmdNext_Click();
            return 0;
          case kIdBack:
            logic_.cmdBack_Click();
            return 0;
          case kIdInfo:
            logic_.cmdInfo_Click();
            return 0;
          case kIdClose:
            // Sends WM_CLOSE instead of destroying the window, the same path as the caption's
            // close box.
            SendMessageW(window, WM_CLOSE, 0, 0);
            return 0;
          default:
            break;
        }
      }
      break;
    case WM_NOTIFY: {
      // HandleNotify gives the clicked column, or a negative number for any other notification; a
      // notification before the list exists goes to the base class.
      const int column = lvRestore_ ? lvRestore_->HandleNotify(*reinterpret_cast<const NMHDR*>(lParam)) : -1;
      if (column >= 0) {
        logic_.ColumnClick(column);
        return 0;
      }
      break;
    }
    default:
      break;
  }
  return Win32Form::OnMessage(window, message, wParam, lParam);
}

}  // namespace flinkolo
