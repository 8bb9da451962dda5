/*
 * Turns the program theme into chart colours, gives the form's plain background and label text
 * those colours, and lays out the two bars of a BarChart with their numbers. Create must run
 * before Place or LabelBrush, since both use the form pointer and the handles it stores. Place
 * moves a bar and its number whenever the gauge changes, and LabelBrush answers the form's
 * WM_CTLCOLORSTATIC for the numbers and the heading.
 */
#include "windows/bar_chart_win.h"

#include <string>

namespace flinkolo {

ChartColours ChartColoursOf(const ThemeColours& theme) {
  // The title falls back to the resolved text colour, so a theme that names only its text colour
  // gives the heading that colour too.
  const COLORREF text = theme.text.value_or(RGB(0, 0, 0));
  return {theme.background.value_or(RGB(0xF8, 0xFA, 0xFC)),
          text,
          theme.title.value_or(text),
          theme.bar.value_or(RGB(0x3C, 0x8C, 0xDC)),
          theme.barText.value_or(RGB(0xFF, 0xFF, 0xFF)),
          theme.line.value_or(RGB(0x80, 0x80, 0x80))};
}

ChartColours ApplyChartTheme(os::win::Win32Form& form) {
  const ChartColours colours = ChartColoursOf(LoadProgramTheme());
  form.background().SetPlainColour(colours.background);
  form.background().SetTextColour(colours.text);
  return colours;
}

void BarChart::Create(os::win::Win32Form& form, const ChartColours& colours, int baseLine,
                      std::array<int, 2> lefts, int width, HFONT font) {
  form_ = &form;
  baseLine_ = baseLine;
  width_ = width;
  lefts_ = lefts;
  bar_ = colours.bar;
  barText_ = colours.barText;
  titleText_ = colours.title;
  // The chart owns this brush and LabelBrush hands out the same one for both numbers, so callers
  // must not delete it.
  barBrush_.reset(CreateSolidBrush(colours.bar));
  for (int n = 0; n < 2; ++n) {
    bars_[n] = os::win::CreatePanel(form.hwnd(), form.TwipsToPixels(lefts[n]), form.TwipsToPixels(baseLine),
                                    form.TwipsToPixels(width), 0, colours.bar);
    // The numbers are as wide as their bars.
    numbers_[n] = form.CreateControl(form.hwnd(), L"STATIC", "", SS_CENTER | SS_NOPREFIX,
                                     {lefts[n], baseLine, width, 255}, 0, font);
  }
}

void BarChart::Place(int n, int height, std::int32_t number) {
  if (height >= 0) shown_[n] = height;
  // With a base line of 4515 and a height of 1200, the bar spans 3315 to 4515 and its number
  // starts at 3365. With a height of 40, the number would start at 4525, below the base line, so
  // it is hidden.
  const int top = baseLine_ - shown_[n];
  const auto px = [this](int twips) { return form_->TwipsToPixels(twips); };
  ShowWindow(bars_[n], SW_HIDE);
  SetWindowPos(bars_[n], nullptr, px(lefts_[n]), px(top), px(width_), px(shown_[n]),
               SWP_NOZORDER | SWP_NOACTIVATE);
  ShowWindow(bars_[n], SW_SHOW);
  SetWindowPos(numbers_[n], HWND_TOP, px(lefts_[n]), px(top + 50), 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
  SetWindowTextW(numbers_[n], std::to_wstring(number).c_str());
  ShowWindow(numbers_[n], top + 50 < baseLine_ ? SW_SHOW : SW_HIDE);
}

HBRUSH BarChart::LabelBrush(HWND control, HDC dc) const {
  // A null result sends the message on to the form's own handling.
  if (!control) return nullptr;
  if (control == title_) {
    const HWND window = form_->hwnd();
    const HBRUSH brush = form_->background().BrushFor(window, control, dc);
    SetTextColor(dc, titleText_);
    return brush;
  }
  if (control != numbers_[0] && control != numbers_[1]) return nullptr;
  SetBkColor(dc, bar_);
  SetTextColor(dc, barText_);
  return barBrush_.get();
}

}  // namespace flinkolo
