/*
 * Builds the controls of the wizard's pages 140 and 150 and answers DefragView's questions from
 * them. Create makes page 140's question, its three options and a panel with the date and time
 * pickers, which stays hidden at first. It then makes page 150's notes, a moving bar that stays
 * hidden until ShowMovingBar, and the switch-off tick box, and it ends by presetting the pickers
 * through PresetDefragPickers. HandleMessage takes a click on any of the three options and runs
 * the wizard's arrange step. The other methods read or set the controls that Create made, so they
 * need Create to have run first.
 */
#include "wizard/defrag_win.h"

#include <commctrl.h>

#include "core/file_system.h"
#include "core/program.h"
#include "os/win/decoration_win.h"

namespace flinkolo {
namespace {

// The ids count up from 1401 in this order; HandleMessage treats only the first three as option
// clicks.
enum ControlId { kIdNow = 1401, kIdNotNow, kIdLater, kIdDate, kIdTime, kIdRestart };


// NotNow, and any value outside the three named ones, leave the switch and map to kIdNotNow.
int IdOf(DefragChoice choice) {
  switch (choice) {
    case DefragChoice::Now:
      return kIdNow;
    case DefragChoice::Later:
      return kIdLater;
    case DefragChoice::NotNow:
      break;
  }
  return kIdNotNow;
}

bool IsChecked(HWND button) { return SendMessageW(button, BM_GETCHECK, 0, 0) == BST_CHECKED; }

// Only the date and time-of-day fields are filled; the day of the week and the milliseconds stay
// zero.
SYSTEMTIME SystemTimeOf(const CivilDate& date, int hour, int minute, int second) {
  SYSTEMTIME time{};
  time.wYear = static_cast<WORD>(date.year);
  time.wMonth = static_cast<WORD>(date.month);
  time.wDay = static_cast<WORD>(date.day);
  time.wHour = static_cast<WORD>(hour);
  time.wMinute = static_cast<WORD>(minute);
  time.wSecond = static_cast<WORD>(second);
  return time;
}

}  // namespace

void DefragPagesWin::Create(const os::win::Win32Form& form, HWND page140, HWND page150, HFONT textFont,
                            std::function<void()> arrangeStep) {
  arrangeStep_ = std::move(arrangeStep);
  // The date and time picker class has to be registered before any control is made with
  // DATETIMEPICK_CLASSW.
  INITCOMMONCONTROLSEX pickers{sizeof pickers, ICC_DATE_CLASSES};
  InitCommonControlsEx(&pickers);
  const auto text = [&](HWND panel, int x, int y, int width, int height, const char* caption) {
    return form.CreateControl(panel, L"STATIC", caption, WS_VISIBLE | SS_LEFT | SS_NOPREFIX,
                              {x, y, width, height}, 0, textFont);
  };

  text(page140, 0, 720, 7215, 1575,
       "Möchten Sie jetzt die Festplatten defragmentieren? Dank der Defragmentierung kann Ihr Computer unter "
       "Umständen schneller werden. Die vollständige Defragmentierung kann aber einige Stunden dauern.");
  const HWND container = os::win::CreatePanel(page140, form.TwipsToPixels(120), form.TwipsToPixels(2160),
                                              form.TwipsToPixels(7215), form.TwipsToPixels(1335),
                                              os::win::kSeeThrough);
  ShowWindow(container, SW_SHOW);
  // options_ is indexed by the enum's value, which lets option(choice) find the button. Only the
  // first option gets WS_GROUP, so that the three auto radio buttons exclude each other.
  const auto makeOption = [&](DefragChoice choice, int y, int height, const char* caption, DWORD group) {
    options_[static_cast<int>(choice)] = form.CreateControl(
        container, L"BUTTON", caption, WS_VISIBLE | WS_TABSTOP | WS_CLIPSIBLINGS | BS_AUTORADIOBUTTON | group,
        {0, y, 6975, height}, IdOf(choice), textFont);
  };
  makeOption(DefragChoice::NotNow, 0, 375, "Nein, jetzt nicht defragmentieren", WS_GROUP);
  makeOption(DefragChoice::Now, 390, 495, "Ja, jetzt defragmentieren", 0);
  makeOption(DefragChoice::Later, 840, 495, "Später defragmentieren", 0);
  // SelectedChoice gives NotNow until the user picks another option.
  SendMessageW(option(DefragChoice::NotNow), BM_SETCHECK, BST_CHECKED, 0);

  // Shown while "later" is selected, which it is not at first.
  later_ = os::win::CreatePanel(page140, form.TwipsToPixels(720), form.TwipsToPixels(3600),
                                form.TwipsToPixels(6615), form.TwipsToPixels(495), os::win::kSeeThrough);
  // Unlike the options' container, later_ is not shown here, so the pickers appear only once
  // ShowLaterPickers shows them.
  date_ = form.CreateControl(later_, DATETIMEPICK_CLASSW, "", WS_VISIBLE | WS_TABSTOP, {0, 0, 3735, 375},
                             kIdDate, textFont);
  text(later_, 3840, 0, 615, 375, "um");
  time_ = form.CreateControl(later_, DATETIMEPICK_CLASSW, "", WS_VISIBLE | WS_TABSTOP | DTS_TIMEFORMAT,
                             {4440, 0, 1335, 375}, kIdTime, textFont);
  // Date and time as the program's German texts around them read them, whatever the system's
  // own formats: "15.03.2011 um 09:05 Uhr".
  SendMessageW(date_, DTM_SETFORMATW, 0, reinterpret_cast<LPARAM>(L"dd.MM.yyyy"));
  // HH is the 24-hour clock, so half past nine in the evening reads 21:30.
  SendMessageW(time_, DTM_SETFORMATW, 0, reinterpret_cast<LPARAM>(L"HH:mm"));
  text(later_, 5880, 0, 615, 375, "Uhr");

  text(page150, 0, 720, 7215, 495, "Die Festplatten werden jetzt defragmentiert.");
  text(page150, 0, 1440, 7215, 495, "Beachten Sie:");
  const HWND picImportant = form.CreateControl(page150, L"STATIC", "",
                                               WS_VISIBLE | SS_ICON | SS_CENTERIMAGE | SS_REALSIZEIMAGE,
                                               {0, 1920, 735, 735});
  os::win::LoadButtonPicture(picImportant, PicturePath("important.png"), important_);
  text(page150, 840, 1920, 6375, 1215,
       "Dieser Vorgang dauert mehrere Stunden. Während der Defragmentierung sollten Sie keine anderen "
       "Arbeiten am Computer ausführen. Sie können den Vorgang jedoch jederzeit abbrechen.");
  // The bar is made without WS_VISIBLE and stays hidden until ShowMovingBar.
  bar_ = form.CreateControl(page150, PROGRESS_CLASSW, "", PBS_MARQUEE, {120, 3240, 7095, 615});
  // The box is unticked at first; RunDefragmenter reads it once the defragmenter has ended, to
  // decide whether to switch off.
  restart_ = form.CreateControl(page150, L"BUTTON", "Nach dem Vorgang den Computer ausschalten",
                                WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, {240, 3960, 7095, 375}, kIdRestart,
                                textFont);

  // This comes last because SetPickers needs date_ and time_ to exist.
  PresetDefragPickers(*this);
}

// Clicks of the pickers or of the tick box, and every other message, give false.
bool DefragPagesWin::HandleMessage(UINT message, WPARAM wParam, LPARAM, LRESULT& result) {
  if (message != WM_COMMAND || HIWORD(wParam) != BN_CLICKED) return false;
  const int id = LOWORD(wParam);
  if (id != kIdNow && id != kIdNotNow && id != kIdLater) return false;
  // With no arrange step given, the click is still taken as the page's own.
  if (arrangeStep_) arrangeStep_();
  result = 0;
  return true;
}

// Now is checked first, then Later; when neither is ticked, the choice is NotNow.
DefragChoice DefragPagesWin::SelectedChoice() {
  if (IsChecked(option(DefragChoice::Now))) return DefragChoice::Now;
  if (IsChecked(option(DefragChoice::Later))) return DefragChoice::Later;
  return DefragChoice::NotNow;
}

// Hiding the option does not untick it.
void DefragPagesWin::ShowLaterOption(bool visible) {
  ShowWindow(option(DefragChoice::Later), visible ? SW_SHOW : SW_HIDE);
}

void DefragPagesWin::ShowLaterPickers(bool visible) { ShowWindow(later_, visible ? SW_SHOW : SW_HIDE); }

void DefragPagesWin::SetPickers(const PickedTime& time) {
  // For a proposal of 16.03.2011 at 00:05, the date picker gets 00:00:00 of that day and the time
  // picker gets 00:05:00 of that same day; each picker shows only its own part.
  SYSTEMTIME date = SystemTimeOf(time.date, 0, 0, 0);
  SYSTEMTIME clock = SystemTimeOf(time.date, time.hour, time.minute, time.second);
  SendMessageW(date_, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&date));
  SendMessageW(time_, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&clock));
}

PickedTime DefragPagesWin::Pickers() {
  SYSTEMTIME date{}, clock{};
  SendMessageW(date_, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&date));
  SendMessageW(time_, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&clock));
  // The time picker's own date is dropped here. Its seconds are whatever SetPickers gave it,
  // because the HH:mm format does not show them.
  return {{date.wYear, date.wMonth, date.wDay}, clock.wHour, clock.wMinute, clock.wSecond};
}

void DefragPagesWin::ShowMovingBar() {
  // PBM_SETMARQUEE animates only a bar with the PBS_MARQUEE style, so the style is made sure of
  // before the marquee starts.
  SetWindowLongPtrW(bar_, GWL_STYLE, GetWindowLongPtrW(bar_, GWL_STYLE) | PBS_MARQUEE);
  SendMessageW(bar_, PBM_SETMARQUEE, TRUE, 0);
  ShowWindow(bar_, SW_SHOW);
}

bool DefragPagesWin::IsRestartTicked() { return IsChecked(restart_); }

}  // namespace flinkolo
