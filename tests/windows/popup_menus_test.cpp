/*
 * Table-driven tests check two helpers. GetField picks the n-th comma-separated field, counting
 * from one, and gives an empty string for a field that is out of range or empty.
 * ParseMenuDefinition turns a definition string into entries with optional tags, checked and
 * disabled flags, and a default index. MenuChoiceResult maps a one-based choice back to the
 * entry's tag or caption.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "windows/popup_menus.h"

namespace flinkolo {
namespace {

TEST(GetField, FieldsCountFromOneAndMissingOnesAreEmpty) {
  struct Case {
    const char* text;
    int n;
    const char* expected;
  };
  const Case cases[] = {
      {"a,b,c", 1, "a"}, {"a,b,c", 2, "b"}, {"a,b,c", 3, "c"}, {"a,b,c", 4, ""},
      {"a,b,c", 0, ""},  {"a,b,c", -1, ""}, {",b", 1, ""},     {"a,", 2, ""},
      {"", 1, ""},       {"abc", 1, "abc"}, {"a,b", 3, ""},    {"a,b", 0, ""},
  };
  // Streaming the text and n labels a failure, since every case shares this one expectation.
  for (const Case& c : cases) EXPECT_EQ(GetField(c.text, c.n, ','), c.expected) << c.text << " " << c.n;
}

// Each entry as "caption|tag or -|flags" with flags c(hecked) and d(isabled).
std::vector<std::string> Shown(const MenuDefinition& menu) {
  // Each entry becomes one string so a whole menu compares in one EXPECT_EQ; "-" marks a missing
  // tag, keeping it apart from an empty tag such as "|b|".
  std::vector<std::string> shown;
  for (const MenuEntry& entry : menu.entries)
    shown.push_back(entry.caption + "|" + (entry.hasTag ? entry.tag : "-") + "|" +
                    (entry.checked ? "c" : "") + (entry.disabled ? "d" : ""));
  return shown;
}

TEST(MenuDefinitionText, EntriesMarkersAndWhatAChoiceGives) {
  struct Case {
    const char* name;
    std::string definition;
    std::vector<std::string> entries;
    // One-based like chosen: the single entry of "*^#<t>*Fett" expects 1, and 0 means no default.
    int defaultIndex;
    int chosen;
    std::string result;
  };
  const Case cases[] = {
      {"the options menu",
       "<history>Vergangene Änderungen zeigen...,-,<retdel>Rückgängig-Datenspeicher leeren",
       {"Vergangene Änderungen zeigen...|history|", "-|-|", "Rückgängig-Datenspeicher leeren|retdel|"},
       0,
       3,
       "retdel"},
      {"a leading comma and three commas between two tagged entries",
       ",<help>Hilfe,,,<about>Über...",
       {"Hilfe|help|", "Über...|about|"},
       0,
       2,
       "about"},
      {"four markers, and a fifth as the caption", "*^#<t>*Fett", {"*Fett|t|cd"}, 1, 1, "t"},
      {"a tagless entry gives its caption without its access key",
       "&Hilfe,&Über",
       {"&Hilfe|-|", "&Über|-|"},
       0,
       2,
       "Über"},
      {"a broken bar puts a key name right-aligned, which the result leaves out",
       "&Hilfe\xC2\xA6"
       "F1",
       {"&Hilfe\tF1|-|"},
       0,
       1,
       "Hilfe"},
      {"the last default counts", "*Eins,*Zwei,Drei", {"Eins|-|", "Zwei|-|", "Drei|-|"}, 2, 2, "Zwei"},
      {"Esc gives nothing", "<a>Eins,<b>Zwei", {"Eins|a|", "Zwei|b|"}, 0, 0, ""},
      {"an entry empty after its markers ends the list",
       "<a>Eins,<b>,<c>Drei",
       {"Eins|a|", "|b|"},
       0,
       2,
       "b"},
      {"a trailing comma ends the list", "Eins,", {"Eins|-|"}, 0, 1, "Eins"},
      {"a \"<\" without \">\" is part of the caption", "<kein Tag", {"<kein Tag|-|"}, 0, 1, "<kein Tag"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const MenuDefinition menu = ParseMenuDefinition(c.definition);
    EXPECT_EQ(Shown(menu), c.entries);
    EXPECT_EQ(menu.defaultIndex, c.defaultIndex);
    // A choice of 0, as in the Esc case, expects an empty result.
    EXPECT_EQ(MenuChoiceResult(menu, c.chosen), c.result);
  }
  // Separator status is not part of Shown's strings, so it is checked here on its own.
  EXPECT_TRUE(ParseMenuDefinition("-").entries.front().IsSeparator());
}

}  // namespace
}  // namespace flinkolo
