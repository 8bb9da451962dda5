/*
 * Tests the installed-programs records and collection against a fake platform whose registry the
 * tests fill below the uninstall key. Each test writes uninstall entries as strings, numbers or
 * typed raw values. It then either builds one cInstalledProgram with Create(entry) and checks its
 * fields and IsInstalled, or calls LoadInstalledPrograms and inspects the shared collection that
 * InstalledPrograms returns. Program state is reset before each test, so no collection from an
 * earlier test is carried over. Together the tests fix which value types count as text, how the
 * two registry views merge, and how a reload treats records that are already held.
 */
#include <gtest/gtest.h>

#include "core/program_state.h"
#include "core/settings.h"
#include "engine/installed_programs.h"
#include "os/fake/fake_platform.h"

namespace flinkolo {
namespace {

// Fixture whose helpers name an entry by its subkey alone and always write to the local-machine
// hive.
class InstalledProgramsTest : public ::testing::Test {
 protected:
  // The collection lives in shared program state, so it is cleared first; otherwise Keys() could
  // still list entries from an earlier test.
  void SetUp() override { ResetProgramState(); }
  // Plain concatenation, so the entry name is appended exactly as given, including any NUL
  // characters it holds (see the last test).
  static std::string Key(const std::string& entry) { return kUninstallKey + entry; }
  static void Text(const std::string& entry, const std::string& name, const std::string& text) {
    WriteRegString(Hive::LocalMachine, Key(entry), name, text);
  }
  // Writes a number where the record expects text; the IsInstalled test uses this to show that a
  // number DisplayName reads as empty.
  static void Number(const std::string& entry, const std::string& name, std::int32_t number) {
    WriteRegNumber(Hive::LocalMachine, Key(entry), name, number);
  }
  // Keys in the collection's iteration order; tests compare this to an exact vector, so both order
  // and count matter.
  static std::vector<std::string> Keys() {
    std::vector<std::string> keys;
    for (const auto& program : InstalledPrograms()) keys.push_back(program->CollectionKey);
    return keys;
  }
  // Every registry read and write in these tests goes to this fake. Its registry member is also
  // used directly for CreateKey, SetValue and deletions that the helpers don't cover.
  os::fake::FakePlatform platform_;
};

// The texts are copied verbatim, including the quoted uninstall command and its switch, and a
// VersionMajor number alone doesn't make the entry a minor upgrade.
TEST_F(InstalledProgramsTest, ARecordHoldsTheTextsOfItsEntry) {
  Text("Blauwal", "DisplayName", "Blauwal Update");
  Text("Blauwal", "DisplayVersion", "2.1");
  Text("Blauwal", "Publisher", "Blauwal Software");
  Text("Blauwal", "UninstallString", "\"C:\\Program Files\\Blauwal\\uninst.exe\" /S");
  Number("Blauwal", "VersionMajor", 2);
  // Create reads the entry, named relative to the uninstall key, once; later registry changes
  // don't refill the fields.
  cInstalledProgram program;
  program.Create("Blauwal");
  EXPECT_EQ(program.DisplayName, "Blauwal Update");
  EXPECT_EQ(program.DisplayVersion, "2.1");
  EXPECT_EQ(program.Publisher, "Blauwal Software");
  EXPECT_EQ(program.UninstallString, "\"C:\\Program Files\\Blauwal\\uninst.exe\" /S");
  EXPECT_FALSE(program.IsMinorUpgrade);
  EXPECT_TRUE(program.IsInstalled());
}

// Each case gets its own entry, Eintrag1 to Eintrag5, so a value set for one case never reaches
// the next.
TEST_F(InstalledProgramsTest, TheInstallSourceIsTheFirstOfItsThreeValuesThatHasText) {
  struct Case {
    const char* name;
    std::optional<os::RegValue> source, path, location;
    std::string expected;
  };
  // Only the DWORD type matters here: a number in InstallSource is passed over just like an empty
  // string.
  const os::RegValue dword{os::kRegDword, std::string("\x01\x00\x00\x00", 4)};
  // The order is InstallSource, then InstallPath, then InstallLocation, and an empty string is
  // skipped like a missing value. For example, case two passes an empty source and a missing path
  // and ends at C:\\Ort, while case three shows that an expandable string counts as text.
  const Case cases[] = {
      {"all three", os::RegValue{os::kRegSz, "C:\\Quelle"}, os::RegValue{os::kRegSz, "C:\\Pfad"},
       os::RegValue{os::kRegSz, "C:\\Ort"}, "C:\\Quelle"},
      {"only the location", os::RegValue{os::kRegSz, ""}, std::nullopt, os::RegValue{os::kRegSz, "C:\\Ort"},
       "C:\\Ort"},
      {"the path before the location", std::nullopt, os::RegValue{os::kRegExpandSz, "C:\\Pfad"},
       os::RegValue{os::kRegSz, "C:\\Ort"}, "C:\\Pfad"},
      {"a number counts as empty", dword, std::nullopt, os::RegValue{os::kRegSz, "C:\\Ort"}, "C:\\Ort"},
      {"none", std::nullopt, std::nullopt, std::nullopt, ""},
  };
  // The counter is incremented before use, so entry names start at 1.
  int n = 0;
  for (const Case& c : cases) {
    const std::string entry = "Eintrag" + std::to_string(++n);
    // The key is created even in the "none" case, so Create finds an entry with no values at all
    // and must yield an empty source.
    platform_.registry.CreateKey(Hive::LocalMachine, Key(entry));
    if (c.source) platform_.registry.SetValue(Hive::LocalMachine, Key(entry), "InstallSource", *c.source);
    if (c.path) platform_.registry.SetValue(Hive::LocalMachine, Key(entry), "InstallPath", *c.path);
    if (c.location)
      platform_.registry.SetValue(Hive::LocalMachine, Key(entry), "InstallLocation", *c.location);
    cInstalledProgram program;
    program.Create(entry);
    // The case name goes into the failure message so a failing row can be identified.
    EXPECT_EQ(program.InstallSource, c.expected) << c.name;
  }
}

// A record counts as a minor upgrade when IsMinorUpgrade is a DWORD other than the sentinel, or
// when ParentDisplayName is a string other than "###".
TEST_F(InstalledProgramsTest, AMinorUpgradeHasTheNumberOrAParentName) {
  struct Case {
    const char* name;
    std::optional<os::RegValue> minorUpgrade, parentName;
    bool expected;
  };
  // Packs n into four bytes, low byte first: 1 gives 01 00 00 00 and 0 gives four zero bytes. The
  // cast to uint32 keeps the shift well defined for negative n.
  const auto dword = [](std::int32_t n) {
    std::string bytes(4, '\0');
    for (std::size_t i = 0; i < 4; ++i)
      bytes[i] = static_cast<char>((static_cast<std::uint32_t>(n) >> (8 * i)) & 0xFF);
    return os::RegValue{os::kRegDword, bytes};
  };
  // Read across the rows: the text "1" never counts, any string parent name counts, even an empty
  // one, except "###", and a DWORD parent name doesn't count. In the last row the parent name
  // alone makes the entry a minor upgrade.
  const Case cases[] = {
      {"neither", std::nullopt, std::nullopt, false},
      {"the number 0", dword(0), std::nullopt, true},
      {"the number 1", dword(1), std::nullopt, true},
      {"the number stored as text", os::RegValue{os::kRegSz, "1"}, std::nullopt, false},
      // The number that the read gives back when there is none counts as none.
      {"the number -3217", dword(-3217), std::nullopt, false},
      {"a parent's name", std::nullopt, os::RegValue{os::kRegSz, "Office 2007"}, true},
      {"an empty parent's name", std::nullopt, os::RegValue{os::kRegSz, ""}, true},
      {"the parent's name ###", std::nullopt, os::RegValue{os::kRegSz, "###"}, false},
      {"a parent's name that is a number", std::nullopt, dword(7), false},
      {"text number and parent's name", os::RegValue{os::kRegSz, "1"}, os::RegValue{os::kRegSz, "Office"},
       true},
  };
  int n = 0;
  for (const Case& c : cases) {
    // Entries are named Update1 upward so each case reads a fresh entry.
    const std::string entry = "Update" + std::to_string(++n);
    platform_.registry.CreateKey(Hive::LocalMachine, Key(entry));
    if (c.minorUpgrade)
      platform_.registry.SetValue(Hive::LocalMachine, Key(entry), "IsMinorUpgrade", *c.minorUpgrade);
    if (c.parentName)
      platform_.registry.SetValue(Hive::LocalMachine, Key(entry), "ParentDisplayName", *c.parentName);
    cInstalledProgram program;
    program.Create(entry);
    EXPECT_EQ(program.IsMinorUpgrade, c.expected) << c.name;
  }
}

// IsInstalled checks the registry at call time rather than the fields read by Create: an empty
// string still counts as a name, and a number never does.
TEST_F(InstalledProgramsTest, StillInstalledWhileTheEntryHasATextDisplayName) {
  Text("Weg", "DisplayName", "Wird entfernt");
  Number("Zahl", "DisplayName", 1);
  Text("Leer", "DisplayName", "");
  // Three separate records, each filled once from its own entry.
  cInstalledProgram leaving, number, empty;
  leaving.Create("Weg");
  number.Create("Zahl");
  empty.Create("Leer");
  EXPECT_TRUE(leaving.IsInstalled());
  EXPECT_EQ(number.DisplayName, "");
  EXPECT_FALSE(number.IsInstalled());
  EXPECT_TRUE(empty.IsInstalled());
  // The uninstaller removes the entry: the record kept from before sees it.
  platform_.registry.DeleteValue(Hive::LocalMachine, Key("Weg"), "DisplayName");
  EXPECT_FALSE(leaving.IsInstalled());
  // The stored field is not refreshed: only IsInstalled looks at the registry again.
  EXPECT_EQ(leaving.DisplayName, "Wird entfernt");
}

// The entries are written out of order, but the expected keys follow a case-insensitive
// alphabetical order. Entries without a name, and updates, are kept.
TEST_F(InstalledProgramsTest, LoadingFillsTheCollectionInTheListedOrderWithoutFiltering) {
  Text("Zeta", "DisplayName", "Zeta Player");
  Text("alpha", "UninstallString", "C:\\alpha\\uninst.exe");  // no name
  Number("KB123456", "IsMinorUpgrade", 0);                    // an update
  Text("Mitte", "DisplayName", "Mitte");                      // no uninstall command
  LoadInstalledPrograms();
  EXPECT_EQ(Keys(), (std::vector<std::string>{"alpha", "KB123456", "Mitte", "Zeta"}));
  ASSERT_TRUE(InstalledPrograms().Item("zeta"));  // keys without regard to case
  EXPECT_EQ(InstalledPrograms().Item("zeta")->DisplayName, "Zeta Player");
  // Even the number 0 in IsMinorUpgrade marks an update, as in the table test.
  EXPECT_TRUE(InstalledPrograms().Item("KB123456")->IsMinorUpgrade);
  // An absent key gives an empty result instead of an error.
  EXPECT_FALSE(InstalledPrograms().Item("Nichts"));
}

// Entries from this program's own view come first and 32-bit-only entries follow them. A 32-bit
// entry whose name matches an entry already listed, ignoring case, is dropped, so the own-view
// record wins.
TEST_F(InstalledProgramsTest, BothViewsAreLoadedAndANameOfBothCountsOnceAsItsOwnViewHasIt) {
  // The 32-bit programs' uninstall entries, as this program sees their view.
  const std::string uninstall32 = "SOFTWARE\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
  Text("Zeta", "DisplayName", "Zeta Player");
  Text("Beide", "DisplayName", "Beide (64 Bit)");
  // The same name as "Beide", in lower case and in the 32-bit view: it must not add a second key.
  WriteRegString(Hive::LocalMachine, uninstall32 + "beide", "DisplayName", "Beide (32 Bit)");
  WriteRegString(Hive::LocalMachine, uninstall32 + "Alt32", "DisplayName", "Altes Programm");
  WriteRegString(Hive::LocalMachine, uninstall32 + "Alt32", "UninstallString", "C:\\Alt\\uninst.exe");
  LoadInstalledPrograms();
  // Beide keeps its own-view spelling, and Alt32 comes after all own-view entries.
  EXPECT_EQ(Keys(), (std::vector<std::string>{"Beide", "Zeta", "Alt32"}));
  EXPECT_EQ(InstalledPrograms().Item("beide")->DisplayName, "Beide (64 Bit)");
  const auto old = InstalledPrograms().Item("Alt32");
  ASSERT_TRUE(old);
  EXPECT_EQ(old->UninstallString, "C:\\Alt\\uninst.exe");
  // Its record reads its own entry anew.
  EXPECT_TRUE(old->IsInstalled());
  // Only the Wow6432Node key is deleted, so a false result shows that the record rereads the
  // 32-bit path it was loaded from.
  platform_.registry.DeleteKey(Hive::LocalMachine, uninstall32 + "Alt32");
  EXPECT_FALSE(old->IsInstalled());
}

TEST_F(InstalledProgramsTest, EitherViewAloneIsLoadedAndANameOfBothInOtherLetterCaseCountsOnce) {
  const std::string uninstall32 = "SOFTWARE\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
  // Writes a 32-bit entry with its name and an uninstall command built from the entry name.
  const auto install32 = [&](const std::string& entry, const std::string& name) {
    WriteRegString(Hive::LocalMachine, uninstall32 + entry, "DisplayName", name);
    WriteRegString(Hive::LocalMachine, uninstall32 + entry, "UninstallString", "C:\\" + entry + "\\u.exe");
  };
  // Only the 32-bit programs' view.
  install32("{AB-CD}", "Kranich Monitor");
  LoadInstalledPrograms();
  EXPECT_EQ(Keys(), (std::vector<std::string>{"{AB-CD}"}));

  // The same entry in this program's view under its name in other letters: listed once, as this
  // program's view has it, and found by either spelling; the 32-bit entries after it still follow.
  Text("{ab-cd}", "DisplayName", "Kranich Monitor (64 Bit)");
  install32("{EF-01}", "Eule Reader");
  LoadInstalledPrograms();
  // The own-view spelling replaces the 32-bit one, and the second 32-bit entry still follows it.
  EXPECT_EQ(Keys(), (std::vector<std::string>{"{ab-cd}", "{EF-01}"}));
  // A lookup by the 32-bit spelling finds the own-view record, because keys are matched without
  // regard to case.
  EXPECT_EQ(InstalledPrograms().Item("{AB-CD}")->DisplayName, "Kranich Monitor (64 Bit)");

  // Without the 32-bit programs' uninstall key, this program's view alone.
  platform_.registry.DeleteKey(Hive::LocalMachine, uninstall32 + "{AB-CD}");
  platform_.registry.DeleteKey(Hive::LocalMachine, uninstall32 + "{EF-01}");
  // substr drops the trailing backslash, so DeleteKey receives the uninstall key's own path and
  // removes it entirely.
  platform_.registry.DeleteKey(Hive::LocalMachine, uninstall32.substr(0, uninstall32.size() - 1));
  ASSERT_FALSE(platform_.registry.KeyExists(Hive::LocalMachine, uninstall32));
  LoadInstalledPrograms();
  EXPECT_EQ(Keys(), (std::vector<std::string>{"{ab-cd}"}));
}

// Each load builds new records and reads every entry again.
TEST_F(InstalledProgramsTest, EachLoadingReplacesTheCollection) {
  Text("Alt", "DisplayName", "Altes Programm");
  LoadInstalledPrograms();
  const auto old = InstalledPrograms().Item("Alt");
  ASSERT_TRUE(old);

  // Without DisplayName the entry is still listed, because loading doesn't filter; its name is
  // then empty.
  platform_.registry.DeleteValue(Hive::LocalMachine, Key("Alt"), "DisplayName");
  Text("Neu", "DisplayName", "Neues Programm");
  LoadInstalledPrograms();
  EXPECT_EQ(Keys(), (std::vector<std::string>{"Alt", "Neu"}));
  EXPECT_NE(InstalledPrograms().Item("Alt"), old);  // a new record, read anew
  EXPECT_EQ(InstalledPrograms().Item("Alt")->DisplayName, "");
  // A record obtained from an earlier load stays valid and keeps its old fields after the reload.
  EXPECT_EQ(old->DisplayName, "Altes Programm");  // the record held from before lives on
}

// Not a fixture test: it builds two platforms in turn, the first in an inner scope, so the second
// starts from a registry that has no uninstall key.
TEST(InstalledProgramsLoading, WithoutTheUninstallKeyTheCollectionIsEmpty) {
  ResetProgramState();
  {
    os::fake::FakePlatform machine;
    WriteRegString(Hive::LocalMachine, std::string(kUninstallKey) + "Alt", "DisplayName", "Altes Programm");
    LoadInstalledPrograms();
    // ASSERT stops the test if the first load failed, so the later count of 0 can't pass for the
    // wrong reason.
    ASSERT_EQ(InstalledPrograms().Count(), 1u);
  }
  os::fake::FakePlatform machine;  // no uninstall key at all
  LoadInstalledPrograms();
  // The one record from the first load must be gone, not kept.
  EXPECT_EQ(InstalledPrograms().Count(), 0u);
}

// Filling stops at the first entry that can't be added and keeps what it has: "Anfang" and one
// "Doppelt". The second "Doppelt" and "Ende" after it are left out.
TEST_F(InstalledProgramsTest, AnEntryThatCannotBeAddedEndsTheFillingWithWhatWasAdded) {
  // Two subkeys whose names differ only behind a NUL character are listed under one name.
  Text("Anfang", "DisplayName", "Anfang");
  // The explicit length 12 keeps the NUL and the text after it; without it the string would end at
  // "Doppelt".
  Text(std::string("Doppelt\0eins", 12), "DisplayName", "Eins");
  Text(std::string("Doppelt\0zwei", 12), "DisplayName", "Zwei");
  Text("Ende", "DisplayName", "Ende");
  LoadInstalledPrograms();
  EXPECT_EQ(Keys(), (std::vector<std::string>{"Anfang", "Doppelt"}));
}

}  // namespace
}  // namespace flinkolo
