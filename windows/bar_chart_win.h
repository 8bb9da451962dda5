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

class BarChart {
 public:
  // The bars and their numbers on the form: `width` twips wide at the two `lefts`, standing on the
  // base line `baseLine` twips below the top of the client area; the numbers in `font`.
  void Create(os::win::Win32Form& form, const ChartColours& colours, int baseLine, std::array<int, 2> lefts,
              int width, HFONT font);
  // Bar n (0 or 1) `height` twips high with its number on it, which shows only where the bar has room
  // for it. A height that cannot be applied (below 0) leaves the bar as it was; its number is still shown.
  void Place(int n, int height, std::int32_t number);
  HWND bar(int n) const { return bars_[n]; }
  HWND number(int n) const { return numbers_[n]; }
  // The brush of a number for WM_CTLCOLORSTATIC: it stands on its bar, in the bar's colours. Null for
  // any other control.
  HBRUSH NumberBrush(HWND control, HDC dc) const;

 private:
  os::win::Win32Form* form_ = nullptr;
  int baseLine_ = 0, width_ = 0;
  std::array<int, 2> lefts_{}, shown_{};  // twips
  std::array<HWND, 2> bars_{}, numbers_{};
  COLORREF bar_ = 0, barText_ = 0;
  os::win::UniqueHbrush barBrush_;
};

}  // namespace flinkolo
