#include "wizard/windows_functions_win.h"

#include <algorithm>

#include "os/win/text_win.h"

namespace flinkolo {
namespace {

constexpr int kFirstButtonId = 1201;
constexpr int kBandWidth = 7335;
constexpr int kDescriptionLeft = 120, kDescriptionWidth = 4695;
constexpr int kButtonLeft = 5160, kButtonWidth = 2055, kButtonHeight = 375;

// Places in twips on the page, as designed.
struct Row {
  int bandTop, bandHeight;
  const char* description;
  int descriptionTop, descriptionHeight;
  int buttonTop;
  bool coloured;
};
constexpr std::array<Row, 4> kRows = {{
    {1365, 735, "Halbdurchsichtige Fensterrahmen, Animationen beim Minimieren und Maximieren der Fenster",
     1440, 735, 1560, true},
    {2040, 855, "Zwecks Jugendschutz eingeschränkte Benutzerkonten", 2160, 735, 2280, false},
    {2809, 735, "Schnelles Suchen von Dateien und Emails, Suche mit Indexfunktion", 2880, 735, 3000, true},
    {3360, 855, "Abgleich der Uhrzeit mit dem Internet", 3720, 375, 3720, false},
}};

// How much of a description shows: its band ends it, and so does a coloured band that lies
// over a white one. The text has to fit in what shows.
int ShownHeight(std::size_t row) {
  const Row& r = kRows[row];
  int bottom = std::min(r.descriptionTop + r.descriptionHeight, r.bandTop + r.bandHeight);
  for (const Row& other : kRows)
    if (!r.coloured && other.coloured && other.bandTop > r.descriptionTop)
      bottom = std::min(bottom, other.bandTop);
  return bottom - r.descriptionTop;
}

struct Span {
  int top, height;
};

// The part of a row's band that shows: a coloured band lies over the white ones next to it. The
// white band is only made as large as what shows of it, so that the bands do not overlap and can
// lie in reading order, which is the order in which Tab goes through their buttons.
Span BandSpan(std::size_t row) {
  const Row& r = kRows[row];
  int top = r.bandTop, bottom = r.bandTop + r.bandHeight;
  if (!r.coloured)
    for (const Row& other : kRows) {
      if (!other.coloured) continue;
      const int otherBottom = other.bandTop + other.bandHeight;
      if (other.bandTop <= top && otherBottom > top) top = otherBottom;
      if (other.bandTop > top && other.bandTop < bottom) bottom = other.bandTop;
    }
  return {top, bottom - top};
}

}  // namespace

void WindowsFunctionsPageWin::Create(const os::win::Win32Form& form, HWND panel, HFONT textFont,
                                     std::function<void()> arrangeStep) {
  arrangeStep_ = std::move(arrangeStep);
  descriptionFont_ = os::win::MakeFont(form.hwnd(), L"Tahoma", 11.4, false);
  bandBrush_.reset(CreateSolidBrush(kBandColour));
  // The text reaches down to where the first band begins, which lies over the rest of it.
  form.CreateControl(
      panel, L"STATIC",
      "Das Abschalten von unnötigen Windows-Funktionen kann den PC noch etwas schneller machen.",
      WS_VISIBLE | SS_LEFT | SS_NOPREFIX, {0, 720, 7215, std::min(975, kRows[0].bandTop - 720)}, 0, textFont);
  for (std::size_t i = 0; i < kRows.size(); ++i) {
    const Row& row = kRows[i];
    const Span span = BandSpan(i);
    const HWND band = os::win::CreatePanel(panel, 0, form.TwipsToPixels(span.top),
                                           form.TwipsToPixels(kBandWidth), form.TwipsToPixels(span.height),
                                           row.coloured ? kBandColour : os::win::kSeeThrough);
    ShowWindow(band, SW_SHOW);
    bands_[i] = band;
    descriptions_[i] = form.CreateControl(
        band, L"STATIC", row.description, WS_VISIBLE | SS_LEFT | SS_NOPREFIX,
        {kDescriptionLeft, row.descriptionTop - span.top, kDescriptionWidth, ShownHeight(i)}, 0,
        descriptionFont_.get());
    buttons_[i] = form.CreateControl(band, L"BUTTON", "Deaktivieren", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON,
                                     {kButtonLeft, row.buttonTop - span.top, kButtonWidth, kButtonHeight},
                                     kFirstButtonId + static_cast<int>(i));
  }
}

bool WindowsFunctionsPageWin::OnColouredBand(HWND control) const {
  const HWND parent = GetParent(control);
  for (std::size_t i = 0; i < kRows.size(); ++i)
    if (kRows[i].coloured && bands_[i] == parent) return true;
  return false;
}

bool WindowsFunctionsPageWin::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  switch (message) {
    case WM_COMMAND: {
      const int index = LOWORD(wParam) - kFirstButtonId;
      if (HIWORD(wParam) != BN_CLICKED || index < 0 || index >= static_cast<int>(kRows.size()) ||
          reinterpret_cast<HWND>(lParam) != buttons_[static_cast<std::size_t>(index)])
        return false;
      WindowsFunctionClicked(*this, kWindowsFunctions[static_cast<std::size_t>(index)].function, arrangeStep_,
                             jobEnded_[static_cast<std::size_t>(index)]);
      result = 0;
      return true;
    }
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
      if (!OnColouredBand(reinterpret_cast<HWND>(lParam))) return false;
      SetBkColor(reinterpret_cast<HDC>(wParam), kBandColour);
      result = reinterpret_cast<LRESULT>(bandBrush_.get());
      return true;
    default:
      return false;
  }
}

void WindowsFunctionsPageWin::SetFunctionCaption(WindowsFunction function, const std::string& caption) {
  SetWindowTextW(button(function), os::win::Widen(caption).c_str());
}

void WindowsFunctionsPageWin::EnableFunctionButton(WindowsFunction function, bool enabled) {
  const HWND control = button(function);
  // The button pressed by the keyboard keeps the focus over its job: disabled, it hands the focus on
  // to Next, and the user's next Enter, meant for the button again, would leave the page.
  if (!enabled) focusedBeforeJob_ = GetFocus() == control ? control : nullptr;
  EnableWindow(control, enabled);
  if (enabled && focusedBeforeJob_ == control) {
    focusedBeforeJob_ = nullptr;
    if (IsWindowVisible(control)) SetFocus(control);
  }
}

void WindowsFunctionsPageWin::SetBusyPointer(bool busy) { os::win::SetBusyCursor(busy); }

}  // namespace flinkolo
