/*
 * Checks the restore wizard's list. subLoadRestoreList reads the change log and the quarantine
 * folders into rows, merges lines that share a key, fills the fake check list and sorts it;
 * ColumnClick sorts it again. Build runs the loading and reads the list back in shown order. It
 * drops the state column, which depends on the machine, and tags each row with its log line or
 * quarantine folder. Free-standing tests cover the day numbers behind the date column and
 * LoggedValues, which keeps fields as given.
 */
#include <gtest/gtest.h>

#include "restore/restore_list.h"
#include "restore/restore_wizard.h"
#include "tests/restore/fake_restore_view.h"
#include "tests/restore/restore_fixture.h"

namespace flinkolo {
namespace {

// A shown row: its cells but the state ("Zustand", read from the machine) and its tag.
struct Shown {
  // The cells as shown, without the state.
  std::vector<std::string> cells;
  // The log line number, counted from 1, for a log row; the quarantine folder for a quarantined
  // file.
  std::string tag;
  friend bool operator==(const Shown&, const Shown&) = default;
};
// Prints a row's cells and tag when a comparison fails.
void PrintTo(const Shown& row, std::ostream* out) {
  *out << "{";
  for (const auto& cell : row.cells) *out << "\"" << cell << "\" ";
  *out << "tag " << row.tag << "}";
}

class RestoreListTest : public RestoreFixture {
 protected:
  void Version(const std::string& path, const std::string& company, const std::string& description) {
    platform_.files.AddFile(path);
    auto& resource = platform_.versions.files[path];
    resource.translation = std::string("\x07\x04\xb0\x04", 4);
    resource.texts["\\StringFileInfo\\040704B0\\CompanyName"] = company;
    resource.texts["\\StringFileInfo\\040704B0\\FileDescription"] = description;
  }
  // The list as the window shows it, top to bottom.
  std::vector<Shown> Build() {
    // Each call loads anew and resets the list, so Build can run twice in one test.
    wizard_.subLoadRestoreList();
    std::vector<Shown> shown;
    // order lists row indexes top to bottom; the cells and the wizard's rows share these indexes.
    for (std::size_t row : view_.list.order) {
      const RestoreRow& data = wizard_.rows().at(row);
      std::vector<std::string> cells = view_.list.cells.at(row);
      // Only a row of five cells loses its third cell, the state; any other row is compared whole.
      if (cells.size() == 5) cells.erase(cells.begin() + 2);
      // A positive line marks a log row; otherwise the row came from quarantine.
      shown.push_back({cells, data.line > 0 ? std::to_string(data.line) : data.quarantine});
    }
    return shown;
  }

  FakeRestoreView view_;
  os::fake::FakeForm form_{"frmRestore"};
  RestoreWizard wizard_{view_, form_};
};

TEST_F(RestoreListTest, EveryKindOfRowWithItsTextPublisherDateAndLine) {
  Service("TrkWks", 4, "Verteilte Verknüpfungsverfolgung (Client)");
  Version("C:\\Program Files\\Blauwal Software\\BlauwalUpdate.exe", "Blauwal Software GmbH",
          "Blauwal Updater");
  WriteLog(
      ServiceLine("TrkWks", "2", "4") +            // 1
      TaskLine("ScheduledDefrag", "2011-03-16") +  // 2
      Line({kLogRegDelete, "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce", "Setup",
            "C:\\setup.exe", kSubKindRunOnceDel, "", "2011-03-15"}) +                                     // 3
      RunLine(kHkcuRun, "Blauwal", "\"C:\\Program Files\\Blauwal Software\\BlauwalUpdate.exe\" /tray") +  // 4
      AddOnLine("{AB12}", "ButtonText", "Recherche", "Internet Explorer Add-On 'Recherche'") +            // 5
      Line({"Unbekannt", "x", "", "", "", "", "2011-03-15"}) +                                            // 6
      "\r\n" +                                                                                            // 7
      ServiceLine("Fremd", "2", "7"));                                                                    // 8
  EXPECT_EQ(Build(),
            (std::vector<Shown>{
                {{"", "", "15.03.2011", "40617"}, "8"},  // a start value that no row names: no text
                {{"Autostart von 'Blauwal Updater'", "Blauwal Software GmbH", "15.03.2011", "40617"}, "4"},
                {{"Dienst 'Verteilte Verknüpfungsverfolgung (Client)'", "", "15.03.2011", "40617"}, "1"},
                {{"Geplanter Task 'ScheduledDefrag'", "", "16.03.2011", "40618"}, "2"},
                {{"Internet Explorer Add-On 'Recherche'", "", "15.03.2011", "40617"}, "5"},
            }));
  EXPECT_EQ(view_.list.columns.size(), 5u);
  EXPECT_EQ(view_.list.columns[0].header, "Element");
  EXPECT_EQ(view_.list.columns[2].header, "Zustand");
  EXPECT_EQ(view_.list.columns[3].header, "Geändert");
  EXPECT_EQ(view_.list.columns[4].width, 0);  // the day numbers are hidden
  EXPECT_EQ(platform_.files.OpenFiles(), 0u);
  EXPECT_FALSE(view_.pointerBusy);
}

TEST_F(RestoreListTest, LinesOfOneKeyMergeIntoOneRowWithTheLaterDateAndTheFirstLine) {
  Service("TrkWks", 4, "Verknüpfungen");
  WriteLog(ServiceLine("TrkWks", "2", "4", "2011-03-15") +  // the first run
           AddOnLine("{AB12}", "ButtonText", "Recherche", "Recherche-Leiste", "2011-03-15") +
           AddOnLine("{AB12}", "Icon", "C:\\r.ico", "Recherche-Leiste", "2011-03-15") +
           ServiceLine("TrkWks", "3", "4", "2011-04-02") +  // the second run, after a change by hand
           AddOnLine("{CD34}", "Exec", "C:\\r.exe", "Recherche-Leiste", "2011-04-01"));
  EXPECT_EQ(Build(), (std::vector<Shown>{
                         {{"Dienst 'Verknüpfungen'", "", "02.04.2011", "40635"}, "1"},
                         {{"Recherche-Leiste", "", "01.04.2011", "40634"}, "2"},
                     }));
}

TEST_F(RestoreListTest, AKeyMergesWhateverTheKindAndTheLetterCase) {
  WriteLog(TaskLine("Updater", "2011-03-15") + ServiceLine("updater", "2", "4", "2011-03-20") +
           RunLine(kHkcuRun, "U", "UPDATER", "2011-03-21") + TaskLine("Übersicht", "2011-03-15") +
           TaskLine("üBERSICHT", "2011-03-16") +
           // Keys that differ in more than letter case stay apart, also where they hash alike.
           TaskLine("Plan@1", "2011-03-15") + TaskLine("Plan`1", "2011-03-15") +
           TaskLine("Plan 1", "2011-03-15"));
  // Plan 1, Plan@1 and Plan`1 follow the order of space, @ and `. @ and ` differ in the same bit
  // as upper- and lower-case ASCII letters, so folding by that bit alone would wrongly merge them.
  EXPECT_EQ(Build(), (std::vector<Shown>{
                         {{"Geplanter Task 'Plan 1'", "", "15.03.2011", "40617"}, "8"},
                         {{"Geplanter Task 'Plan@1'", "", "15.03.2011", "40617"}, "6"},
                         {{"Geplanter Task 'Plan`1'", "", "15.03.2011", "40617"}, "7"},
                         // In German, "Ü" sorts with "U".
                         {{"Geplanter Task 'Übersicht'", "", "16.03.2011", "40618"}, "4"},
                         {{"Geplanter Task 'Updater'", "", "21.03.2011", "40623"}, "1"},
                     }));
}

TEST_F(RestoreListTest, ADateThatIsNoDateGivesDayZero) {
  WriteLog(TaskLine("Ohne Datum", "gestern") +
           Line({kLogSchTaskDeactivate, "Sechs Felder", "1", "0", "", ""}));
  // A date field that is no date, and a line of six fields with none, both give day 0, shown as
  // FormatDayNumber(0).
  EXPECT_EQ(Build(), (std::vector<Shown>{
                         {{"Geplanter Task 'Ohne Datum'", "", "30.12.1899", "0"}, "1"},
                         {{"Geplanter Task 'Sechs Felder'", "", "30.12.1899", "0"}, "2"},
                     }));
}

struct DateCase {
  const char* text;
  std::int32_t day;
};

TEST(RestoreDates, DayNumbersCountFromThe30thOfDecember1899) {
  // The 61 of the March case counts 2 days to the turn of the year, then 31 and 28, so 1900 has no
  // leap day here.
  const DateCase cases[] = {
      {"2011-03-15", 40617},
      {"1899-12-30", 0},
      {"1899-12-31", 1},
      {"1900-03-01", 61},
      {"2000-02-29", 36585},
      {"2011-3-5", 40607},
      {"9999-12-31", 2958465},
      // No dates: the day 0.
      {"2011-02-29", 0},
      {"2011-13-01", 0},
      {"2011-00-10", 0},
      {"15.03.2011", 0},
      {"2011-03-15x", 0},
      {" 2011-03-15", 0},
      {"", 0},
      {"20110-03-15", 0},
      {"0099-01-01", 0},
  };
  // Every text that is not an exact year-month-day date of an existing day gives 0: an impossible
  // day or month, another order, extra characters before or after, an empty text, five year
  // digits, or a year before day zero.
  for (const auto& c : cases) EXPECT_EQ(DayNumberOf(c.text), c.day) << c.text;
  EXPECT_EQ(FormatDayNumber(0), "30.12.1899");
  EXPECT_EQ(FormatDayNumber(40617), "15.03.2011");
  EXPECT_EQ(FormatDayNumber(2958465), "31.12.9999");
}

TEST_F(RestoreListTest, QuarantinedFilesGiveOneRowEachAndAFileInBothFoldersOne) {
  Version("C:\\Program Files\\Flotte Drucker\\FlotteTray.exe", "Flotte Drucker AG.", "Flotte Druckerleiste");
  // The shortcut's target is the program with a version resource, which gives the row's name and
  // publisher.
  platform_.shell.shortcuts[ProductDataFolder() + "\\Quarantine\\Startup\\Flotte.lnk"] = {
      "C:\\Program Files\\Flotte Drucker\\FlotteTray.exe", ""};
  Quarantine(kQuarantineStartup, "Flotte.lnk");
  Quarantine(kQuarantineStartup, "notiz.txt");
  Quarantine(kQuarantineCommonStartup, "Beide.lnk");
  Quarantine(kQuarantineStartup, "Beide.lnk");
  // Named like the service key of a log row: it adds no row, and the log row stays.
  Quarantine(kQuarantineStartup, "TrkWks");  // a name a log row has already
  WriteLog(ServiceLine("TrkWks", "2", "4"));
  // Quarantine rows have no date and no day; Beide.lnk, found in both folders, is one row tagged
  // CommonStartup.
  EXPECT_EQ(
      Build(),
      (std::vector<Shown>{
          // The publisher as its last part without what follows its last dot.
          {{"Autostart von 'Beide' deaktiviert", "", "", ""}, "CommonStartup"},
          {{"Autostart von 'Flotte Druckerleiste' deaktiviert", "Flotte Drucker AG", "", ""}, "Startup"},
          {{"Autostart von 'notiz' deaktiviert", "", "", ""}, "Startup"},
          {{"Dienst 'TrkWks'", "", "15.03.2011", "40617"}, "1"},
      }));
  EXPECT_EQ(platform_.files.OpenSearches(), 0u);
}

TEST_F(RestoreListTest, AnEmptyOrMissingStoreGivesNoRows) {
  EXPECT_TRUE(Build().empty());
  WriteLog("\r\n\r\n");
  EXPECT_TRUE(Build().empty());
  // Each Build resets the list once, even when there is nothing to show.
  EXPECT_EQ(view_.list.resets, 2);
}

TEST_F(RestoreListTest, AHeaderClickSortsAndASecondClickTurnsTheDirection) {
  WriteLog(TaskLine("Beta", "2011-03-20") + TaskLine("alpha", "2011-04-01") +
           TaskLine("Gamma", "2009-12-31") + TaskLine("Delta", "kein Datum"));
  // A quarantine row without a date; its text starts with Autostart, so it sorts first by the
  // first column.
  Quarantine(kQuarantineStartup, "Zeta.lnk");
  const auto texts = [&] {
    std::vector<std::string> shown;
    // Reads the keys, not the texts, so each row is easy to name.
    for (std::size_t row : view_.list.order) shown.push_back(wizard_.rows()[row].key);
    return shown;
  };
  Build();
  // By the first column with letter case ignored: alpha before Beta.
  EXPECT_EQ(texts(), (std::vector<std::string>{"Zeta.lnk", "alpha", "Beta", "Delta", "Gamma"}));
  wizard_.ColumnClick(0);  // already sorted by it: turned
  EXPECT_EQ(texts(), (std::vector<std::string>{"Gamma", "Delta", "Beta", "alpha", "Zeta.lnk"}));
  // "Geändert" sorts by the day numbers, in the direction the list has; rows without a date first.
  wizard_.ColumnClick(3);
  // Descending days after the turn above: Delta's day 0 comes after the dated rows, and the
  // quarantine row, with no day at all, comes last.
  EXPECT_EQ(texts(), (std::vector<std::string>{"alpha", "Beta", "Gamma", "Delta", "Zeta.lnk"}));
  wizard_.ColumnClick(3);
  // The second click ascends: the row with no day first, then day 0, then the dates in order.
  EXPECT_EQ(texts(), (std::vector<std::string>{"Zeta.lnk", "Delta", "Gamma", "Beta", "alpha"}));
  wizard_.ColumnClick(4);  // the hidden column sorts alike
  EXPECT_EQ(texts(), (std::vector<std::string>{"Zeta.lnk", "Delta", "Gamma", "Beta", "alpha"}));
}

TEST_F(RestoreListTest, TheStateColumnShowsTheMachineAsItIsWhenTheListIsBuiltAndNoRowIsTicked) {
  Service("TrkWks", 4, "Verknüpfungen");
  WriteRegString(Hive::CurrentUser, kRun, "Blauwal", "C:\\Blauwal\\update.exe");
  // The service still holds the logged start value 4, the Run value is present again, and no task
  // named Weg is on the fake machine.
  WriteLog(ServiceLine("TrkWks", "2", "4") + RunLine(kHkcuRun, "Blauwal", "C:\\Blauwal\\update.exe") +
           TaskLine("Weg"));
  Build();
  const auto states = [&] {
    std::vector<std::string> shown;
    // Reads the third cell, the state, which Build drops from its rows.
    for (std::size_t row : view_.list.order) shown.push_back(view_.list.cells.at(row).at(2));
    return shown;
  };
  // By "Element": Autostart, Dienst, Geplanter Task.
  EXPECT_EQ(states(), (std::vector<std::string>{"wieder da", "abgeschaltet", "verändert"}));
  // Building leaves every row unchecked, whatever its state.
  for (std::size_t row : view_.list.order) EXPECT_FALSE(view_.list.IsChecked(row));
  // Sorting by the state column orders the rows by their state texts.
  wizard_.ColumnClick(2);
  EXPECT_EQ(states(), (std::vector<std::string>{"abgeschaltet", "verändert", "wieder da"}));
  Service("TrkWks", 2);  // undone meanwhile: the next building reads it
  Build();
  // Only the service's state follows its new start value.
  EXPECT_EQ(states(), (std::vector<std::string>{"wieder da", "wieder da", "verändert"}));
}

TEST_F(RestoreListTest, AnAppendingRunKeepsItsLog) {
  WriteLog(TaskLine("Alt"));
  OpenChangeLog();  // a working optimization
  // Built while the log is open for appending: the list stays empty, and the line appended
  // afterwards lands after the old one, so the reading changed nothing.
  Build();
  AppendChangeLogEntry(kLogSchTaskDeactivate, "Neu", "1", "0", "", "");
  CloseChangeLog();
  EXPECT_TRUE(wizard_.rows().empty());
  EXPECT_EQ(LogContent(), TaskLine("Alt") + TaskLine("Neu"));
}

// The logged values come back field by field as they were given, whatever bytes a field holds.
TEST(LoggedValuesTest, GiveBackEveryFieldAsGivenInTheOrderAdded) {
  // The embedded NUL is kept only because the length is given: 14 bytes in all.
  const std::string withNul("Exec\0versteckt", 14);
  // Longer than a 16-bit length could hold.
  const std::string longData(70000, 'x');
  LoggedValues values;
  EXPECT_TRUE(values.empty());
  values.Add(LogRowKind::AutoStart, "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Run", "Blauwal", "");
  values.Add(LogRowKind::AddOn, "HKLM\\SOFTWARE\\Microsoft\\Internet Explorer\\Extensions\\{AB12}", withNul,
             longData);
  // An empty place and name are kept as fields, not dropped.
  values.Add(LogRowKind::AddOn, "", "", "ü");
  const std::vector<LoggedValues::Value> all = values.All();
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0].kind, LogRowKind::AutoStart);
  EXPECT_EQ(all[1].kind, LogRowKind::AddOn);
  EXPECT_EQ(all[0].place, "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Run");
  EXPECT_EQ(all[0].name, "Blauwal");
  EXPECT_EQ(all[0].data, "");
  EXPECT_EQ(all[1].name, withNul);
  EXPECT_EQ(all[1].data, longData);
  EXPECT_EQ(all[2].place, "");
  EXPECT_EQ(all[2].data, "ü");
}

}  // namespace
}  // namespace flinkolo
