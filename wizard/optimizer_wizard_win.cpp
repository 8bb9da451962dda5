/*
 * Builds the optimization wizard's Win32 window: one panel per wizard page, a row with the help,
 * Close, Back and Next buttons, and the controls of the step-selection, quick, end-processes,
 * finished and progress pages. The Windows-functions, defrag, allowed-programs and uninstall page
 * objects create their own controls on their panels. OnLoad must run before any WizardView method,
 * since those use the handles and objects it creates. OptimizerWizard (logic_) drives the window
 * through the view methods. OnMessage offers each message to the four page objects first, then
 * sends button and list-header clicks to logic_ and work_, while closeSource_ tells QueryUnload
 * who asked to close.
 */
#include "wizard/optimizer_wizard_win.h"

#include <commctrl.h>

#include <algorithm>
#include <initializer_list>

#include "core/list_sort.h"
#include "core/program.h"
#include "core/text_units.h"
#include "core/texts.h"
#include "os/win/text_win.h"

namespace flinkolo {
namespace {

// The ids count up from 1001, so kIdBack is 1002 and kIdNoProcesses is 1007; the WM_COMMAND
// handler tells clicks apart only by these.
enum ControlId { kIdClose = 1001, kIdBack, kIdNext, kIdInfo, kIdSteps, kIdEndProcesses, kIdNoProcesses };

// Every page panel gets this one rectangle in twips. Its height of 4335 ends above the button row
// at 4440, and its left edge of 960 lies right of the picture holder, which spans 120 to 735.
constexpr int kPanelLeft = 960, kPanelWidth = 7335, kPanelHeight = 4335;


// The index is also the step's row number in lvSteps_, because FillStepList numbers its rows the
// same way.
int StepIndex(const std::string& code) {
  for (std::size_t i = 0; i < kStepCodes.size(); ++i)
    if (code == kStepCodes[i].code) return static_cast<int>(i);
  return -1;
}

const char* kQuickText =
    "Unnötige Windows-Dienste werden aufgespürt und deaktiviert. Wählen Sie dann aus, welche Programme und "
    "Hintergrund-Prozesse aktiviert bleiben dürfen. Nicht standardmässige Internet Explorer-Add-Ons werden erst "
    "einmal deaktiviert. Der temporäre Ordner wird entleert. Am Schluss haben Sie die Möglichkeit, Toolbars und "
    "Programme zu deinstallieren. Und am Ende können Sie noch die Festplatten defragmentieren lassen. Geniessen Sie "
    "nach einem Neustart Ihr schnelleres System. Auf Wunsch lassen sich die Optimierungen wieder rückgängig machen.";

}  // namespace

// logic_ gets this window twice, once as the view and once as the progress host. It can take work_
// because work_ is declared before logic_ and members are initialised in declaration order.
frmAssistentOptimizer::frmAssistentOptimizer(WizardWork& work)
    : Win32Form(L"PCFlinkoloOptimizer", "%Productname%", {0, 0, 8388, 4944}), work_(work), logic_(*this, work, *this) {}

// SS_NOPREFIX makes an & in the text show as written, and the text passes through FormatText like
// every other text the window shows.
HWND frmAssistentOptimizer::Label(HWND parent, int x, int y, int width, int height, const std::string& text,
                                  HFONT font) const {
  return CreateControl(parent, L"STATIC", FormatText(text), WS_VISIBLE | SS_LEFT | SS_NOPREFIX, {x, y, width, height},
                       0, font);
}

// The fonts come first because every later control takes one. DoTheme and logic_.Load come last,
// since Load can already show pages and set buttons through the view methods.
void frmAssistentOptimizer::OnLoad() {
  const HWND window = hwnd();
  titleFont_ = os::win::MakeFont(window, L"Tahoma", 15.6, false);
  bodyFont_ = os::win::MakeFont(window, L"Tahoma", 12, false);
  boldFont_ = os::win::MakeFont(window, L"Tahoma", 12, true);
  // The design's 8388 x 4944 twips are the client area: the button row lies at 4440 + 375.
  SizeClientArea(8388, 4944);
  os::win::SetWindowIcons(window, "AAA", false);

  // The picture holder stays hidden until the window's decoration gives it its picture.
  sftIcon_ = CreateControl(window, L"STATIC", "", SS_ICON | SS_CENTERIMAGE | SS_REALSIZEIMAGE, {120, 240, 615, 735});
  // All four buttons share the row at 4440 twips, 375 high; the id is what OnMessage switches on.
  const auto makeButton = [&](int id, int x, int width, const char* caption) {
    return CreateControl(window, L"BUTTON", caption, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, {x, 4440, width, 375}, id);
  };
  cmdInfo_ = makeButton(kIdInfo, 120, 615, "?");
  buttons_[static_cast<int>(WizardButton::Close)] = makeButton(kIdClose, 960, 1695, "&Schliessen");
  buttons_[static_cast<int>(WizardButton::Back)] = makeButton(kIdBack, 3240, 2055, "<< Zurück");
  buttons_[static_cast<int>(WizardButton::Next)] = makeButton(kIdNext, 5400, 2895, ">> Weiter");

  // Each page's panel is stored under its page number, so frames_[page] and ShowOnly find it. A
  // page with an empty title gets no title label.
  for (int page : kWizardPages) {
    const HWND panel = os::win::CreatePanel(window, TwipsToPixels(kPanelLeft), 0, TwipsToPixels(kPanelWidth),
                                            TwipsToPixels(kPanelHeight), os::win::kSeeThrough);
    frames_.Add(page, panel);
    if (!PageTitle(page).empty()) Label(panel, 0, 120, 7245, 480, PageTitle(page), titleFont_.get());
  }
  Label(frames_[kPageSelectSteps], 0, 720, 7335, 360, "Bitte wählen Sie die gewünschten Optimierungsschritte aus.",
        bodyFont_.get());
  // The list is 7335 twips wide, the width from which FillStepList takes 50 for its single column.
  lvSteps_ = std::make_unique<os::win::Win32CheckList>(*this, frames_[kPageSelectSteps], os::TwipRect{0, 1080, 7335, 3255},
                                                        kIdSteps, bodyFont_.get());
  Label(frames_[kPageQuick], 0, 960, 7335, 420, "Was hier geschieht:", boldFont_.get());
  Label(frames_[kPageQuick], 0, 1440, 7335, 2655, kQuickText, bodyFont_.get());
  Label(frames_[kPageEndProcesses], 0, 720, 7215, 1215,
        "Damit %Productname% mögliche Schad-Software und Spyware entfernt, sollten jetzt die laufenden Prozesse "
        "beendet werden. Schliessen Sie bevor Sie fortfahren alle offenen Anwendungen.",
        bodyFont_.get());
  // The two radio buttons get a nested panel of their own. The WS_GROUP on the first one starts a
  // group that holds just these two.
  const HWND options = os::win::CreatePanel(frames_[kPageEndProcesses], 0, TwipsToPixels(1800), TwipsToPixels(7215),
                                            TwipsToPixels(1335), os::win::kSeeThrough);
  ShowWindow(options, SW_SHOW);
  const auto makeOption = [&](int id, int y, int height, const char* caption, DWORD group) {
    return CreateControl(options, L"BUTTON", caption, WS_VISIBLE | WS_TABSTOP | BS_AUTORADIOBUTTON | group,
                         {120, y, 6255, height}, id, bodyFont_.get());
  };
  optEndProcesses_ = makeOption(kIdEndProcesses, 120, 375, "Prozesse beenden (empfohlen)", WS_GROUP);
  optNoProcesses_ = makeOption(kIdNoProcesses, 480, 495, "Prozesse nicht beenden", 0);
  // Not ending processes is the preset choice; SelectNoProcesses later returns to this same state.
  SendMessageW(optNoProcesses_, BM_SETCHECK, BST_CHECKED, 0);
  Label(frames_[kPageFinished], 0, 960, 7335, 840,
        "Bitte starten Sie den Computer jetzt neu, damit die Änderungen wirksam werden.", bodyFont_.get());
  progress_ = std::make_unique<Win32ProgressPage>(*this, frames_[kPageProgress], bodyFont_.get(), "Beenden: ",
                                                  "Laufende Prozesse beenden.");
  // The Windows-functions, defrag and allowed-programs pages each get logic_.subArrangeStep as the
  // callback they run after their own work.
  windowsFunctions_.Create(*this, frames_[kPageWindowsFunctions], bodyFont_.get(),
                           [this] { logic_.subArrangeStep(); });
  defragPages_.Create(*this, frames_[kPageDefrag], frames_[kPageDefragRunning], bodyFont_.get(),
                      [this] { logic_.subArrangeStep(); });
  allowedPrograms_.Create(*this, frames_[kPageAllowedPrograms], bodyFont_.get(),
                          [this] { logic_.subArrangeStep(); });
  uninstall_.Create(*this, frames_[kPageUninstall], bodyFont_.get());
  DoTheme();
  logic_.Load();
}

void frmAssistentOptimizer::DoTheme() {
  // The pictures that lie in the program's pictures folder; a missing one leaves its place as it is.
  SetBackgroundPicture(PicturePath("bg-window.bmp"));
  // The picture holder is shown only when its picture loads. icon_ and helpPicture_ keep the
  // loaded images for the window's lifetime.
  if (os::win::LoadButtonPicture(sftIcon_, PicturePath("optimize.png"), icon_)) ShowWindow(sftIcon_, SW_SHOW);
  os::win::LoadButtonPicture(cmdInfo_, PicturePath("balloonhelp.png"), helpPicture_);
}

HWND frmAssistentOptimizer::frameStep(int page) const { return frames_[page]; }

void frmAssistentOptimizer::ShowPage(int page) { frames_.ShowOnly(page); }

void frmAssistentOptimizer::SetButton(WizardButton which, const ButtonState& state) {
  os::win::SetButtonState(button(which), state.caption, state.enabled);
}

void frmAssistentOptimizer::SetBusyPointer(bool busy) { os::win::SetBusyCursor(busy); }

void frmAssistentOptimizer::FillStepList() {
  // The column is the list's width less 50 twips; the list keeps it inside its borders.
  lvSteps_->Reset({{FormatText("Vorgang"), 7335 - 50}});
  // Row i is kStepCodes[i], which StepIndex and SortSteps rely on.
  for (std::size_t i = 0; i < kStepCodes.size(); ++i) lvSteps_->AddRow(i, {FormatText(kStepCodes[i].text)});
}

bool frmAssistentOptimizer::IsStepTicked(const std::string& code) {
  const int index = StepIndex(code);
  // A code that is not in kStepCodes counts as not ticked.
  return index >= 0 && lvSteps_->IsChecked(static_cast<std::size_t>(index));
}

void frmAssistentOptimizer::FocusNextButton() { SetFocus(button(WizardButton::Next)); }

void frmAssistentOptimizer::FocusEndProcessesOption() {
  // A control of a hidden page cannot take the focus.
  if (!IsWindowVisible(frameStep(kPageEndProcesses))) return;
  SetFocus(IsEndProcessesSelected() ? optEndProcesses_ : optNoProcesses_);
}

bool frmAssistentOptimizer::IsEndProcessesSelected() {
  return SendMessageW(optEndProcesses_, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

// Both buttons are set because BM_SETCHECK does not clear the other radio button of the group.
void frmAssistentOptimizer::SelectNoProcesses() {
  SendMessageW(optEndProcesses_, BM_SETCHECK, BST_UNCHECKED, 0);
  SendMessageW(optNoProcesses_, BM_SETCHECK, BST_CHECKED, 0);
}

// The sort starts from the current display order, and the key is always the step's text, whichever
// header was clicked. The direction comes from logic_.stepsSort.
void frmAssistentOptimizer::SortSteps() {
  lvSteps_->ShowInOrder(SortedRows(
      lvSteps_->Order(), [](std::size_t row) { return FormatText(kStepCodes[row].text); },
      logic_.stepsSort.descending()));
}

// For the length of the base Close, OnQueryClose passes CloseSource::Program to QueryUnload. The
// default is then restored, so a later close from the title bar counts as CloseBox.
void frmAssistentOptimizer::Close() {
  closeSource_ = CloseSource::Program;
  Win32Form::Close();
  closeSource_ = CloseSource::CloseBox;
}

bool frmAssistentOptimizer::OnQueryClose() { return logic_.QueryUnload(closeSource_); }

void frmAssistentOptimizer::OnUnload() { logic_.Unload(); }

// Every key goes to logic_ first. Only F1 is reported as handled, so all other keys keep their
// normal processing.
bool frmAssistentOptimizer::PreviewKey(int keyCode) {
  logic_.KeyDown(keyCode);
  return keyCode == VK_F1;
}

LRESULT frmAssistentOptimizer::OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // The first page object that claims the message supplies the result and ends the search.
  if (LRESULT result = 0; windowsFunctions_.HandleMessage(message, wParam, lParam, result) ||
                          defragPages_.HandleMessage(message, wParam, lParam, result) ||
                          allowedPrograms_.HandleMessage(message, wParam, lParam, result) ||
                          uninstall_.HandleMessage(message, wParam, lParam, result))
    return result;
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
          // Only this option reports its click to work_; the other option's state is read later
          // through IsEndProcessesSelected.
          case kIdEndProcesses:
            work_.EndProcessesOptionSelected();
            return 0;
          // SendMessageW runs the close synchronously, so closeSource_ reads CloseButton
          // throughout OnQueryClose and goes back to CloseBox afterwards.
          case kIdClose:
            closeSource_ = CloseSource::CloseButton;
            SendMessageW(window, WM_CLOSE, 0, 0);
            closeSource_ = CloseSource::CloseBox;
            return 0;
          default:
            break;
        }
      }
      break;
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      // A column of 0 or more means a header click on the step list, which flips or sets the sort
      // and re-sorts; anything else goes on to the base form.
      const int column = lvSteps_->HandleNotify(*header);
      if (column >= 0) {
        logic_.stepsSort.HeaderClicked(column);
        SortSteps();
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
