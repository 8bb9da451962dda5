#pragma once
// The program's theme: the colours of the main window and the statistics window, read from the
// theme file in the program's Styles folder. A file that is missing, or a colour it does not name or
// names wrongly, leaves the standard look of that colour.
//
// The file is text in sections of "Name=#RRGGBB" lines:
//   [NormalBlue.ini]
//   Background=#EEF3FA   ; where no background picture lies
//   Text=#1E2838         ; labels
//   Title=#1F4E8C        ; the windows' headings
//   Bar=#3C8CDC          ; the bars of the charts
//   BarText=#FFFFFF      ; the numbers on them
//   Line=#808080         ; the chart's lines
// Lines starting with ";" or "#" and text after " ;" are comments; names are matched without regard
// to letter case.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace flinkolo {

inline constexpr const char* kThemeFile = "Styles\\Office2007.cjstyles";
inline constexpr const char* kThemeSection = "NormalBlue.ini";

// Colours as Windows keeps them: 0x00BBGGRR.
struct ThemeColours {
  std::optional<std::uint32_t> background, text, title, bar, barText, line;
  friend bool operator==(const ThemeColours&, const ThemeColours&) = default;
};

ThemeColours ParseTheme(std::string_view fileText, std::string_view section);

// The theme of the file next to the program, in its section for the program's windows.
ThemeColours LoadProgramTheme();

}  // namespace flinkolo
