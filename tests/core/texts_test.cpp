/*
 * Checks the text helpers. FormatText is tested for its numbered placeholders, the product-name
 * marker and the bracketed line markers, including a long text that must be handled in one walk.
 * The other tests cover the error report box, completing a form caption, counting occurrences and
 * capitalising words. Each test resets the program state; those that format text also hold a fake
 * platform for as long as the call runs.
 */
#include <gtest/gtest.h>

#include "core/program_state.h"
#include "core/texts.h"
#include "os/fake/fake_platform.h"

namespace flinkolo {
namespace {

// One FormatText row: the case name, the text, the arguments (texts or numbers) and the whole
// expected result.
struct FormatCase {
  const char* name;
  std::string text;
  std::vector<TextArg> args;
  std::string expected;
};
// Test names carry the case name, not the bytes of the case.
void PrintTo(const FormatCase& c, std::ostream* out) { *out << c.name; }


class FormatTextCases : public ::testing::TestWithParam<FormatCase> {
 protected:
  void SetUp() override { ResetProgramState(); }
};

// The fake platform lives only for this call; the comparison covers the full formatted text.
TEST_P(FormatTextCases, Formats) {
  os::fake::FakePlatform platform;
  EXPECT_EQ(FormatText(GetParam().text, GetParam().args), GetParam().expected);
}

// %0, numbers beyond the arguments and overlong numbers stay as written, and "%12" takes the
// twelfth argument. Placeholders are filled once, so a "%1" or "%2" inside an argument stays.
// Markers and the product name are expanded after the arguments are in, so "[t" from an argument
// joins "ab]" from the text into a tab.
INSTANTIATE_TEST_SUITE_P(
    Table, FormatTextCases,
    ::testing::Values(
        FormatCase{"NumberArgument", "vor %1 Tagen", {5}, "vor 5 Tagen"},
        FormatCase{"NoArguments", "Dienst '%1' deaktiviert", {}, "Dienst '%1' deaktiviert"},
        FormatCase{"PercentZeroStays", "100%0 und %0", {"x"}, "100%0 und %0"},
        FormatCase{"MissingArgumentStays", "%3 von %2", {"a", "b"}, "%3 von b"},
        FormatCase{"LeadingZeroReplacesOneDigit", "%01", {"x"}, "x1"},
        FormatCase{"DoublePercent", "%%1", {"a"}, "%a"},
        FormatCase{"TwoDigitNumber", "%12|%1", {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l"}, "l|a"},
        FormatCase{"HugeNumberStays", "%99999999999999999999999 ok", {"a"}, "%99999999999999999999999 ok"},
        FormatCase{"EmptyArgumentSideBySide", "%1%1", {""}, ""},
        FormatCase{"EmptyArgumentBeforeAnother", "%1%2 und %1", {"", "b"}, "b und "},
        FormatCase{"ProductName", "Startet %Productname%. %Productname% sorgt dafür.", {},
                   "Startet PC Flinkolo. PC Flinkolo sorgt dafür."},
        FormatCase{"ProductNameIsCaseSensitive", "%productname%", {}, "%productname%"},
        FormatCase{"LineMarkersInAnyCase", "a[NEWLINE]b[Tab]c[newline]", {}, "a\r\nb\tc\r\n"},
        FormatCase{"MarkersInsideArgumentsExpand", "%1|%2", {"[tab]", "%Productname%"}, "\t|PC Flinkolo"},
        FormatCase{"NumbersInDecimal", "%1 / %2", {-12, 4000000000u}, "-12 / 4000000000"},
        // An argument that holds its own placeholder is inserted once, not again and again.
        FormatCase{"ArgumentHoldingItsOwnPlaceholder", "Programm %1 entfernt", {"a%1b"}, "Programm a%1b entfernt"},
        FormatCase{"ArgumentHoldingAnotherPlaceholder", "%1 und %2", {"x%2", "y"}, "x%2 und y"},
        FormatCase{"MarkersInsideBrackets", "[[tab]][[NewLine]]", {}, "[\t][\r\n]"},
        FormatCase{"MarkerInsideAnUnfinishedOne", "[new[TAB]line] [tab", {}, "[new\tline] [tab"},
        FormatCase{"MarkersSideBySide", "[tab][newline][tab]", {}, "\t\r\n\t"},
        FormatCase{"UmlautIsNoMarkerLetter", "[täb][TÄB]", {}, "[täb][TÄB]"},
        FormatCase{"ProductNameSideBySide", "%Productname%%Productname%", {}, "PC FlinkoloPC Flinkolo"},
        FormatCase{"MarkersFromArgumentAndText", "%1ab]", {"[t"}, "\t"}),
    [](const auto& info) { return std::string(info.param.name); });

// A log line's text of 260 KB of markers: one walk over it, not one per marker.
TEST(FormatTextLength, ALongTextOfMarkersIsFormattedInOneWalk) {
  ResetProgramState();
  os::fake::FakePlatform platform;
  std::string text, expected;
  // Each 29-character round ends in a lone "[" followed by the next round's "[Tab]". The text thus
  // also checks that an open bracket does not swallow the marker after it.
  while (text.size() < 260 * 1024) {
    text += "[Tab]x[NEWLINE]%Productname%[";
    expected += "\tx\r\nPC Flinkolo[";
  }
  // The long text goes in as the argument, so its markers are expanded inside inserted text.
  EXPECT_EQ(FormatText("Geplanter Task '%1'", {text}), "Geplanter Task '" + expected + "'");
}

// The report is one OK box with the stop icon, the product name as caption and the text "Fehler in
// <routine>: [<number>] <text>". The fake's unlock and pointer reset are each called exactly once.
TEST(ShowErrorReport, ShowsTheOneErrorFormWithStopIconAfterReleasingLocks) {
  ResetProgramState();
  os::fake::FakePlatform platform;
  ShowErrorReport("LogRoutine", 61, "Datenträger voll");
  ASSERT_EQ(platform.ui.shown.size(), 1u);
  EXPECT_EQ(platform.ui.shown[0].text, "Fehler in LogRoutine: [61] Datenträger voll");
  EXPECT_EQ(platform.ui.shown[0].caption, "PC Flinkolo");
  EXPECT_EQ(platform.ui.shown[0].style, os::kMbOk | os::kMbIconStop);
  EXPECT_EQ(platform.ui.unlockCalls, 1);
  EXPECT_EQ(platform.ui.pointerResets, 1);
}

// Only the exactly cased "%Productname%" is replaced; the lower-case one stays.
TEST(FormatFormCaption, CompletesTheProductNameOnly) {
  ResetProgramState();
  os::fake::FakePlatform platform;
  os::fake::FakeForm form("frm");
  form.caption = "%Productname% - Einstellungen (%productname%)";
  FormatFormCaption(form);
  EXPECT_EQ(form.caption, "PC Flinkolo - Einstellungen (%productname%)");
}

// The count is matches times pattern length. "abc" twice in "abcabcab" gives 6, and "aa" in "aaa"
// matches once without overlap, giving 2. Compare::Text ignores letter case, a two-byte umlaut
// counts as one character, and an empty pattern gives 0.
TEST(CountInText, CountsTheCharactersOfAllOccurrences) {
  EXPECT_EQ(CountInText("C:\\Windows\\notepad.exe", "\\"), 2u);
  EXPECT_EQ(CountInText("abcabcab", "abc"), 6u);
  EXPECT_EQ(CountInText("aaaa", "aa"), 4u);
  EXPECT_EQ(CountInText("aaa", "aa"), 2u);  // no overlap
  EXPECT_EQ(CountInText("ABab", "ab"), 2u);
  EXPECT_EQ(CountInText("ABab", "ab", Compare::Text), 4u);
  EXPECT_EQ(CountInText("äöä", "ä"), 2u);
  EXPECT_EQ(CountInText("text", ""), 0u);
}

// The text is changed in place and also returned. Only the first letter of each word is raised,
// umlauts included, while runs of spaces and all other letters stay as they are.
TEST(CapitalizeWords, UpperCasesInitialsAndKeepsEverythingElse) {
  struct {
    std::string in, out;
  } cases[] = {{"eins zwei  drei", "Eins Zwei  Drei"},
               {"eins ", "Eins "},
               {"", ""},
               {"über älter", "Über Älter"},
               {"mIxEd CASE", "MIxEd CASE"},
               {" x", " X"}};
  for (auto& c : cases) {
    std::string text = c.in;
    EXPECT_EQ(CapitalizeWords(text), c.out);
    EXPECT_EQ(text, c.out);
  }
}

}  // namespace
}  // namespace flinkolo
