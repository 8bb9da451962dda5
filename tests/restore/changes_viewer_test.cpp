/*
 * Checks ReadChangeRows, which turns the undo store (the change-log lines and the quarantined
 * startup files) into rows of text and publisher sorted by text, and ChangesColumns, which gives
 * the viewer's two columns. The fixture puts services and programs with version resources on the
 * fake machine. Each table case writes its log and quarantine files into a product data folder of
 * its own, compares the rows, and checks that no file or search is left open. A second test makes
 * one chosen line read fail and checks that the rows stop before it while the log keeps its
 * content.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <utility>

#include "restore/changes_viewer.h"
#include "restore/restore_list.h"
#include "tests/restore/restore_fixture.h"

namespace flinkolo {

// Lets gtest print a ChangeRow as its two texts in failure messages; it sits in the namespace of
// ChangeRow so argument-dependent lookup finds it.
void PrintTo(const ChangeRow& row, std::ostream* out) {
  *out << "{\"" << row.text << "\", \"" << row.publisher << "\"}";
}

namespace {

class ChangesViewerTest : public RestoreFixture {
 protected:
  void SetUp() override {
    RestoreFixture::SetUp();
    // Start values and display names that the service lines of the cases refer to; a service row's
    // text uses the display name.
    Service("TrkWks", 3, "Verteilte Verknüpfungsverfolgung (Client)");
    Service("Spooler", 2, "Druckwarteschlange");
    Service("WSearch", 4, "Windows Search");
    // Programs whose version resources give a row's name, from FileDescription, and its publisher,
    // from CompanyName.
    Version("C:\\Program Files\\Blauwal Software\\BlauwalUpdate.exe", "Blauwal Software GmbH",
            "Blauwal Updater");
    Version("C:\\Program Files\\Flotte Drucker\\FlotteTray.exe", "Flotte Drucker AG.",
            "Flotte Druckerleiste");
  }
  void Version(const std::string& path, const std::string& company, const std::string& description) {
    platform_.files.AddFile(path);
    auto& resource = platform_.versions.files[path];
    resource.translation = std::string("\x07\x04\xb0\x04", 4);
    resource.texts["\\StringFileInfo\\040704B0\\CompanyName"] = company;
    resource.texts["\\StringFileInfo\\040704B0\\FileDescription"] = description;
  }
};

TEST_F(ChangesViewerTest, TheUndoStoreGivesOneRowPerChangedObjectInTheOrderOfTheTexts) {
  // A RunOnce deletion: a log line that must give no row.
  const std::string runOnce =
      Line({kLogRegDelete, "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce", "Setup",
            "C:\\setup.exe", kSubKindRunOnceDel, "", "2011-03-15"});
  struct Case {
    const char* name;
    std::string log;
    std::vector<std::pair<const char*, const char*>> quarantine;  // folder, file
    std::vector<ChangeRow> expected;
  };
  const Case cases[] = {
      {"an empty store", "", {}, {}},
      {"a log of empty lines", "\r\n\r\n", {}, {}},
      {"services by the start value set",
       ServiceLine("Spooler", "3", "2") + ServiceLine("TrkWks", "2", "3") + ServiceLine("WSearch", "2", "4") +
           ServiceLine("Fremd", "2", "7"),
       {},
       {{"", ""},  // a start value that says neither: no text
        {"Dienst 'Druckwarteschlange' aktiviert", ""},
        {"Dienst 'Verteilte Verknüpfungsverfolgung (Client)' deaktiviert", ""},
        {"Dienst 'Windows Search' deaktiviert", ""}}},
      {"a service changed by two runs: the first line's text",
       ServiceLine("TrkWks", "2", "4", "2011-03-15") + ServiceLine("TrkWks", "4", "2", "2011-04-02"),
       {},
       {{"Dienst 'Verteilte Verknüpfungsverfolgung (Client)' deaktiviert", ""}}},
      {"a RunOnce value is not listed",
       runOnce + TaskLine("ScheduledDefrag"),
       {},
       {{"Geplanter Task 'ScheduledDefrag' deaktiviert", ""}}},
      {"an add-on of several values once, under its description",
       AddOnLine("{AB12}", "ButtonText", "Recherche", "Recherche-Leiste") +
           AddOnLine("{AB12}", "Icon", "C:\\r.ico", "Recherche-Leiste") +
           AddOnLine("{AB12}", "Exec", "C:\\r.exe", "Recherche-Leiste"),
       {},
       {{"Recherche-Leiste", ""}}},
      {"an autostart program with its publisher",
       RunLine(kHkcuRun, "Blauwal", "\"C:\\Program Files\\Blauwal Software\\BlauwalUpdate.exe\" /tray"),
       {},
       {{"Autostart von 'Blauwal Updater' deaktiviert", "Blauwal Software GmbH"}}},
      {"quarantined files, one row for a file in both folders",
       "",
       {{kQuarantineStartup, "Flotte.lnk"},
        {kQuarantineStartup, "notiz.txt"},
        {kQuarantineCommonStartup, "Beide.lnk"},
        {kQuarantineStartup, "Beide.lnk"}},
       {{"Autostart von 'Beide' deaktiviert", ""},
        {"Autostart von 'Flotte Druckerleiste' deaktiviert", "Flotte Drucker AG"},
        {"Autostart von 'notiz' deaktiviert", ""}}},
      {"a quarantined file whose name is a key already adds nothing",
       TaskLine("Updater"),
       {{kQuarantineStartup, "updater"}},
       {{"Geplanter Task 'Updater' deaktiviert", ""}}},
      {"every kind, in alphabetical order of the texts; Ü sorts with U",
       TaskLine("Zeitplan") + AddOnLine("{CD34}", "Exec", "C:\\a.exe", "add-on 'Suche'") +
           ServiceLine("WSearch", "2", "4") + TaskLine("Übersicht") + TaskLine("Uhr"),
       {{kQuarantineCommonStartup, "Beide.lnk"}},
       {{"add-on 'Suche'", ""},
        {"Autostart von 'Beide' deaktiviert", ""},
        {"Dienst 'Windows Search' deaktiviert", ""},
        {"Geplanter Task 'Übersicht' deaktiviert", ""},
        {"Geplanter Task 'Uhr' deaktiviert", ""},
        {"Geplanter Task 'Zeitplan' deaktiviert", ""}}},
  };
  // Counter for a new AppData folder per case. The product data folder follows it, so each case
  // starts with no log and no quarantine left by the cases before.
  int user = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case in the undo store of a user of its own.
    platform_.shell.folderPaths[os::kCsidlAppData] = "C:\\Users\\Nutzer" + std::to_string(++user);
    platform_.files.AddFolder(ProductDataFolder());
    // Flotte.lnk resolves to the program with a version resource; the expected publisher is its
    // company name without the final dot.
    platform_.shell.shortcuts[ProductDataFolder() + "\\Quarantine\\Startup\\Flotte.lnk"] = {
        "C:\\Program Files\\Flotte Drucker\\FlotteTray.exe", ""};
    // An empty log is not written, so the empty-store case reads with no log file at all.
    if (!c.log.empty()) WriteLog(c.log);
    for (const auto& [folder, file] : c.quarantine) Quarantine(folder, file);
    EXPECT_EQ(ReadChangeRows(), c.expected);
    // Reading must close every file and end every search it opened, also when it finds nothing.
    EXPECT_EQ(platform_.files.OpenFiles(), 0u);
    EXPECT_EQ(platform_.files.OpenSearches(), 0u);
  }
}

// A line that cannot be read (one too long for the memory left) ends the reading there, as the
// end of the file would: the rows of the lines before it show, nothing is thrown to the window,
// no line is made up in its place, and the log stays as it was.
TEST_F(ChangesViewerTest, ALineThatCannotBeReadEndsTheReadingThere) {
  // Three readable lines. failingLineRead n makes the n-th line read fail, so case n keeps the
  // rows of the n-1 lines before it.
  const std::string log = TaskLine("Alpha") + TaskLine("Beta") + TaskLine("Gamma");
  const struct {
    int failingRead;
    std::vector<ChangeRow> expected;
  } cases[] = {
      {1, {}},
      {2, {{"Geplanter Task 'Alpha' deaktiviert", ""}}},
      {3, {{"Geplanter Task 'Alpha' deaktiviert", ""}, {"Geplanter Task 'Beta' deaktiviert", ""}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.failingRead);
    WriteLog(log);
    // Reset per case so the failing read counts from this reading's first line.
    platform_.files.lineReads = 0;
    platform_.files.failingLineRead = c.failingRead;
    std::vector<ChangeRow> rows;
    // Assigned inside EXPECT_NO_THROW so a throw fails this case instead of ending the test.
    EXPECT_NO_THROW(rows = ReadChangeRows());
    EXPECT_EQ(rows, c.expected);
    EXPECT_EQ(platform_.files.OpenFiles(), 0u);
    EXPECT_EQ(LogContent(), log);
  }
}

// The viewer's two columns in order, with the headers and widths the list is given.
TEST(ChangesViewerColumns, ChangeAndPublisher) {
  const std::vector<os::CheckList::Column> columns = ChangesColumns();
  ASSERT_EQ(columns.size(), 2u);
  EXPECT_EQ(columns[0].header, "Änderung");
  EXPECT_EQ(columns[0].width, 5640);
  EXPECT_EQ(columns[1].header, "Hersteller");
  EXPECT_EQ(columns[1].width, 3090);
}

}  // namespace
}  // namespace flinkolo
