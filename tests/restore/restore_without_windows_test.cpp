// "pcflinkolo.exe /restore": everything undone without a window, a report, and an exit code.
#include "restore/restore_without_windows.h"

#include <gtest/gtest.h>

#include "core/file_system.h"
#include "restore/restore_list.h"
#include "tests/restore/restore_fixture.h"

namespace flinkolo {
namespace {

class RestoreWithoutWindowsTest : public RestoreFixture {
 protected:
  std::string Report() { return platform_.files.Content(RestoreReportPath()); }
  // The report's lines, without its title and blank line.
  std::vector<std::string> ReportLines() {
    std::vector<std::string> lines;
    const std::string report = Report();
    for (std::size_t at = 0; at < report.size();) {
      const std::size_t end = report.find("\r\n", at);
      lines.push_back(report.substr(at, end - at));
      at = end == std::string::npos ? report.size() : end + 2;
    }
    return lines.size() > 2 ? std::vector<std::string>(lines.begin() + 2, lines.end()) : lines;
  }
  // A startup folder's shortcut, a service and a Run value, as the optimization left them.
  void Optimized() {
    Service("TrkWks", 4);
    Quarantine(kQuarantineStartup, "Flotte.lnk", "Verweis auf Flotte");
    WriteLog(ServiceLine("TrkWks", "2", "4") + RunLine(kHkcuRun, "Blauwal", "C:\\Blauwal\\update.exe"));
  }
};

TEST_F(RestoreWithoutWindowsTest, UndoesEveryRowWritesTheReportAndASecondRunChangesNothing) {
  Optimized();
  const std::string log = LogContent();
  EXPECT_EQ(RestoreWithoutWindows(false), kRestoreExitAllBack);
  EXPECT_EQ(StartOf("TrkWks"), 2);
  EXPECT_EQ(ReadRegString(Hive::CurrentUser, kRun, "Blauwal", ""), "C:\\Blauwal\\update.exe");
  EXPECT_EQ(platform_.files.Content(std::string(kStartup) + "\\Flotte.lnk"), "Verweis auf Flotte");
  EXPECT_TRUE(platform_.ui.shown.empty());
  EXPECT_EQ(LogContent(), log);  // the undo is not logged
  EXPECT_FALSE(gblnRestoreMode);
  const std::vector<std::string> lines = ReportLines();
  ASSERT_EQ(lines.size(), 4u) << Report();
  EXPECT_TRUE(lines[0].ends_with(" | Startwert 2 zurückgeschrieben | wieder da")) << lines[0];
  EXPECT_TRUE(lines[1].ends_with(" | Wert 'Blauwal' zurückgeschrieben | wieder da")) << lines[1];
  EXPECT_EQ(
      lines[2],
      "Autostart von 'Flotte' deaktiviert (Flotte.lnk) | Datei aus der Quarantäne zurückgelegt | wieder da");
  EXPECT_EQ(lines[3], "Alle 3 Änderungen sind rückgängig gemacht.");
  // What is printed to the console is the report and where it lies.
  EXPECT_NE(platform_.system.console.find("Alle 3 Änderungen sind rückgängig gemacht.\n"), std::string::npos);
  EXPECT_NE(platform_.system.console.find("Bericht: " + RestoreReportPath()), std::string::npos);
  EXPECT_EQ(platform_.system.console.find('\r'), std::string::npos);
  EXPECT_TRUE(
      Report().starts_with("PC Flinkolo: Alles rückgängig machen, ohne Fenster, am 15.03.2011\r\n\r\n"));

  int writes = 0;
  platform_.registry.afterChange = [&] { ++writes; };
  EXPECT_EQ(RestoreWithoutWindows(false), kRestoreExitAllBack);
  EXPECT_EQ(writes, 0);
  for (std::size_t i = 0; i < 3; ++i)
    EXPECT_TRUE(ReportLines()[i].ends_with(" | nichts (war schon wieder da) | wieder da"))
        << ReportLines()[i];
}

TEST_F(RestoreWithoutWindowsTest, RowsThatAreNotBackGiveExitCodeOneWithTheirReasons) {
  Optimized();
  platform_.registry.readOnlyKeys.insert(kRun);
  // Without its service the task scheduler is not asked (connecting would start it): the task waits.
  WriteLog(LogContent() + TaskLine("Updater"));
  SwitchedOffTask("\\", "Updater");
  platform_.tasks.serviceRunning = false;
  EXPECT_EQ(RestoreWithoutWindows(false), kRestoreExitNotAllBack);
  EXPECT_TRUE(platform_.ui.shown.empty());
  EXPECT_TRUE(platform_.tasks.registerEnabledCalls.empty());
  EXPECT_EQ(StartOf("TrkWks"), 2);
  const std::vector<std::string> lines = ReportLines();
  ASSERT_EQ(lines.size(), 5u) << Report();
  EXPECT_TRUE(lines[1].ends_with(" | nichts | nicht wieder da: Zugriff verweigert")) << lines[1];
  EXPECT_TRUE(lines[2].ends_with(" | nichts | nicht wieder da: Die Aufgabenplanung läuft nicht."))
      << lines[2];
  EXPECT_EQ(lines[4], "2 von 4 Änderungen sind nicht rückgängig gemacht.");
}

TEST_F(RestoreWithoutWindowsTest, AChangeLogThatCannotBeReadUndoesNothingAndGivesExitCodeTwo) {
  Service("TrkWks", 4);
  Quarantine(kQuarantineStartup, "Flotte.lnk");
  platform_.files.AddFolder(ChangeLogPath());  // something of that name that is no file
  EXPECT_EQ(RestoreWithoutWindows(false), kRestoreExitStoreUnreadable);
  EXPECT_FALSE(platform_.files.Exists(std::string(kStartup) + "\\Flotte.lnk"));
  EXPECT_NE(Report().find("lässt sich nicht lesen"), std::string::npos) << Report();
  EXPECT_NE(Report().find("Es wurde nichts rückgängig gemacht."), std::string::npos);
  EXPECT_TRUE(platform_.ui.shown.empty());
}

// Another start of the program may be optimizing: the undo waits until it is closed.
TEST_F(RestoreWithoutWindowsTest, NothingIsUndoneWhileTheProgramRunsElsewhere) {
  Optimized();
  EXPECT_EQ(RestoreWithoutWindows(true), kRestoreExitStoreUnreadable);
  EXPECT_EQ(StartOf("TrkWks"), 4);
  EXPECT_FALSE(platform_.files.Exists(RestoreReportPath()));
  EXPECT_NE(platform_.system.console.find("PC Flinkolo läuft noch."), std::string::npos);
}

TEST_F(RestoreWithoutWindowsTest, AStoreWithNothingInItIsAllBack) {
  EXPECT_EQ(RestoreWithoutWindows(false), kRestoreExitAllBack);
  EXPECT_EQ(ReportLines().at(0), "Es gab nichts rückgängig zu machen.");
}

// The store's folder is the user's: a report that is a link is not written through.
TEST_F(RestoreWithoutWindowsTest, AReportThatIsALinkIsNotWrittenThroughAndTheConsoleSaysSo) {
  Optimized();
  platform_.files.AddFile(RestoreReportPath(), os::kAttrReparsePoint, "Ziel");
  EXPECT_EQ(RestoreWithoutWindows(false), kRestoreExitAllBack);
  EXPECT_EQ(Report(), "Ziel");
  EXPECT_NE(platform_.system.console.find("ließ sich nicht schreiben"), std::string::npos);
  EXPECT_NE(platform_.system.console.find("Alle 3 Änderungen sind rückgängig gemacht."), std::string::npos);
}

// What elsewhere would be a message box goes into the report.
TEST_F(RestoreWithoutWindowsTest, AMessageOfTheRunGoesIntoTheReportAndNoWindowOpens) {
  Optimized();
  platform_.files.throwOnFind = true;
  RestoreWithoutWindows(false);
  EXPECT_TRUE(platform_.ui.shown.empty());
  EXPECT_NE(Report().find("Meldung: KS_FindNextFile"), std::string::npos) << Report();
}

// Two runs took one value, each with another command line: the later stays, and a second undo
// does not bring the earlier back over it.
TEST_F(RestoreWithoutWindowsTest, ASecondRunLeavesTheLaterOfTwoValuesOfOneName) {
  WriteLog(RunLine(kHkcuRun, "Blauwal", "C:\\Zebra\\zebra.exe", "2011-03-15") +
           RunLine(kHkcuRun, "Blauwal", "C:\\Affe\\affe.exe", "2011-04-02"));
  int writes = 0;
  platform_.registry.afterChange = [&] { ++writes; };
  // The earlier command line cannot be back beside the later one: that row is not back, and says why.
  for (const int expectedWrites : {1, 0}) {
    writes = 0;
    EXPECT_EQ(RestoreWithoutWindows(false), kRestoreExitNotAllBack);
    EXPECT_EQ(ReadRegString(Hive::CurrentUser, kRun, "Blauwal", ""), "C:\\Affe\\affe.exe") << Report();
    EXPECT_EQ(writes, expectedWrites);
    EXPECT_NE(Report().find("| nichts | nicht wieder da: Eine spätere Änderung desselben Werts gilt."),
              std::string::npos)
        << Report();
  }
}

// Without the user's application data folder the undo store cannot be found: that is no "all back",
// and nothing is made outside the user's folders.
TEST_F(RestoreWithoutWindowsTest, AnApplicationDataFolderTheShellCannotNameIsNoAllBack) {
  Optimized();
  platform_.shell.folderPaths.erase(os::kCsidlAppData);
  EXPECT_EQ(RestoreWithoutWindows(false), kRestoreExitStoreUnreadable) << platform_.system.console;
  EXPECT_FALSE(platform_.files.Exists("C:\\Kestrow Software")) << platform_.system.console;
  EXPECT_NE(platform_.system.console.find("Hier ist kein Rückgängig-Speicher"), std::string::npos);
  EXPECT_EQ(StartOf("TrkWks"), 4);
}

// A log in another encoding (saved again by an editor as "Unicode"), or other bytes in its place,
// names nothing the program wrote: that is no store to read, not one with nothing to undo.
TEST_F(RestoreWithoutWindowsTest, ALogWithoutALineOfTheProgramCannotBeRead) {
  const std::string line = ServiceLine("TrkWks", "2", "4");
  std::string utf16 = "\xFF\xFE";
  for (char c : line) utf16 += std::string{c, '\0'};
  for (const std::string& content : {utf16, std::string("\x01\x02 Unsinn\r\n\x7F\r\n")}) {
    WriteLog(content);
    EXPECT_EQ(RestoreWithoutWindows(false), kRestoreExitStoreUnreadable);
    EXPECT_NE(Report().find("enthält keine Zeile, die das Programm geschrieben hat"), std::string::npos);
  }
  WriteLog("\r\n");  // an empty log has nothing to undo
  EXPECT_EQ(RestoreWithoutWindows(false), kRestoreExitAllBack);
}

}  // namespace
}  // namespace flinkolo
