#pragma once
// The bar chart of the main window and of the statistics window: two bars standing on a base line,
// each with its number on it, in the colours of the program's theme.
#include <windows.h>

#include <array>
#include <cstdint>

#include "os/win/form_win.h"
#include "windows/theme.h"

namespace flinkolo {

// The colours of a window with a chart: the theme's where it names them, else the standard look.
struct ChartColours {
  COLORREF background, text, title, bar, barText, line;
};
ChartColours ChartColoursOf(const ThemeColours& theme);
// The theme's colours for the form: its plain background and its labels' text take them now.
ChartColours ApplyChartTheme(os::win::Win32Form& form);

class BarChart {
 public:
  // The bars and their numbers on the form: `width` twips wide at the two `lefts`, standing on the
  // base line `baseLine` twips below the top of the client area; the numbers in `font`.
  void Create(os::win::Win32Form& form, const ChartColours& colours, int baseLine, std::array<int, 2> lefts,
              int width, HFONT font);
  // The window's heading, which stands on the background in the theme's title colour.
  void SetTitle(HWND title) { title_ = title; }
  // Bar n (0 or 1) `height` twips high with its number on it, which shows only where the bar has room
  // for it. A height that cannot be applied (below 0) leaves the bar as it was; its number is still shown.
  void Place(int n, int height, std::int32_t number);
  HWND bar(int n) const { return bars_[n]; }
  HWND number(int n) const { return numbers_[n]; }
  // The brush for WM_CTLCOLORSTATIC of a number, which stands on its bar in the bar's colours, or of the
  // heading. Null for any other control.
  HBRUSH LabelBrush(HWND control, HDC dc) const;

 private:
  os::win::Win32Form* form_ = nullptr;
  int baseLine_ = 0, width_ = 0;
  std::array<int, 2> lefts_{}, shown_{};  // twips
  std::array<HWND, 2> bars_{}, numbers_{};
  HWND title_ = nullptr;
  COLORREF bar_ = 0, barText_ = 0, titleText_ = 0;
  os::win::UniqueHbrush barBrush_;
};

}  // namespace flinkolo
