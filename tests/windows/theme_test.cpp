#include <gtest/gtest.h>

#include "os/fake/fake_platform.h"
#include "windows/theme.h"

namespace flinkolo {
namespace {

TEST(Theme, ColoursOfTheProgramsSectionOnly) {
  const char* text =
      "; PC Flinkolo theme\n"
      "[Other.ini]\n"
      "Background=#000000\n"
      "[ normalblue.INI ]\r\n"
      "Background = #EEF3FA ; behind the controls\r\n"
      "text=#1e2838\n"
      "Title=#1F4E8C\n"
      "Bar=3C8CDC\n"        // no "#": not a colour
      "BarText=#FFFFFFF\n"  // seven digits
      "Line=#80808G\n"      // no hex digit
      "Unknown=#123456\n"
      "[Later.ini]\n"
      "Bar=#010203\n";
  ThemeColours expected;
  expected.background = 0xFAF3EE;
  expected.text = 0x38281E;
  expected.title = 0x8C4E1F;
  EXPECT_EQ(ParseTheme(text, kThemeSection), expected);
  EXPECT_EQ(ParseTheme(text, "Missing.ini"), ThemeColours{});
}

TEST(Theme, TheProgramReadsItsFileOrKeepsTheStandardLook) {
  os::fake::FakePlatform platform;
  const std::string file = "C:\\Program Files\\Kestrow Software\\PC Flinkolo\\Styles\\Office2007.cjstyles";
  EXPECT_EQ(LoadProgramTheme(), ThemeColours{});

  platform.files.AddFile(file, os::kAttrNormal, "[NormalBlue.ini]\nBar=#3C8CDC\n");
  ThemeColours bar;
  bar.bar = 0xDC8C3C;
  EXPECT_EQ(LoadProgramTheme(), bar);

  // A file of that name that is no theme of ours (far too large) is not read as one.
  platform.files.AddFile(file, os::kAttrNormal, "[NormalBlue.ini]\nBar=#3C8CDC\n" + std::string(70000, ';'));
  EXPECT_EQ(LoadProgramTheme(), ThemeColours{});
}

}  // namespace
}  // namespace flinkolo
