/*
 * Runs the restore wizard's undo against a fake machine and checks what ends up written. Each test
 * writes change-log lines and quarantined files through the fixture, opens the form so the wizard
 * reads its rows, and presses Next until the run is over. It then checks the fake registry,
 * services, tasks and files, the messages shown and the per-row results. The log must be written
 * before form_.Load reads the list; writing it again after Load stands for a store changed while
 * the list is shown. Some tests call the wizard's free helpers directly, such as WriteBackPlaceOf,
 * StartValueToRestore, IsPlainFileName, WriteBackType and IsServiceToRestore.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "core/system_info.h"
#include "restore/restore_run.h"
#include "restore/restore_wizard.h"
#include "tests/restore/fake_restore_view.h"
#include "tests/restore/restore_fixture.h"

namespace flinkolo {
namespace {

// Said once when a row's line no longer names the row's change.
const std::string kLogChanged =
    "subExecuteWork: [8030] Das Änderungsprotokoll wurde geändert, seit die Liste gelesen wurde. "
    "Einträge, deren Zeile nicht mehr dieselbe Änderung nennt, werden nicht rückgängig gemacht.";
// Expected once per run, however many lines point somewhere else. The tests compare Messages()
// with a one-element vector, and TamperedLine writes its line twice to prove that it is said only
// once.
const std::string kRefused =
    "subExecuteWork: [8028] Das Änderungsprotokoll oder die Quarantäne enthält Einträge, die auf fremde "
    "Stellen "
    "zeigen. Sie werden nicht rückgängig gemacht.";

// Ties the fake form's load and close hooks to the wizard, so that form_.Load builds the rows and
// form_.Close asks the wizard first. A test can then close the window and open it again to run a
// second pass on the same machine.
class RestoreRunTest : public RestoreFixture {
 protected:
  void SetUp() override {
    RestoreFixture::SetUp();
    // Without this hook form_.Load would never reach wizard_.Load, and rows() would stay empty for
    // every test.
    form_.onLoad = [this] { wizard_.Load(); };
    // form_.Close goes through QueryUnload, so the tests that loop close the form between passes
    // and start the next pass from a fresh Load.
    form_.canClose = [this] { return wizard_.QueryUnload(); };
  }
  // Opens the window (the list is built) and undoes everything.
  void UndoEverything() {
    form_.Load();
    // With the flag set, the first Next from the opening page runs the undo straight away. With it
    // unset, the same click only shows page 20, as the first test shows. The flag lives in view_
    // and so outlives form_.Close.
    view_.everything = true;
    wizard_.cmdNext_Click();
  }
  // Ticks the rows with these keys on page 20 and undoes them.
  void UndoRows(const std::vector<std::string>& keys) {
    // Expects view_.everything to be false: the first Next must stop on page 20 for the ticks to
    // matter. For that reason the tests that call this after UndoEverything reset the flag first.
    form_.Load();
    // First Next: the list page, whose rows() index matches the list's rows one for one.
    wizard_.cmdNext_Click();
    for (std::size_t row = 0; row < wizard_.rows().size(); ++row)
      if (std::count(keys.begin(), keys.end(), wizard_.rows()[row].key)) view_.list.SetChecked(row, true);
    // Second Next: the run over the ticked rows only. std::count works as a membership test, so a
    // key shared by several rows ticks them all.
    wizard_.cmdNext_Click();
  }
  // Reads the fake registry and gives nullopt when the value is missing. EXPECT_FALSE on the
  // result relies on that.
  std::optional<os::RegValue> Value(Hive hive, const std::string& key, const std::string& name) {
    return platform_.registry.QueryValue(hive, key, name);
  }
  // The expected values carry their type, so a comparison fails if the text is right but the run
  // wrote it as REG_EXPAND_SZ.
  static os::RegValue Sz(const std::string& text) { return {os::kRegSz, text}; }
  // Used where the run must see a set environment variable in the text and write the value back as
  // expandable.
  static os::RegValue ExpandSz(const std::string& text) { return {os::kRegExpandSz, text}; }
  // Builds the quarantined file's path under the product data folder. For example, folder
  // kQuarantineStartup with name "A.lnk" gives "<data>\Quarantine\<that folder>\A.lnk".
  std::string QuarantinePath(const std::string& folder, const std::string& name) {
    return ProductDataFolder() + "\\Quarantine\\" + folder + "\\" + name;
  }

  // The three members are declared in this order because members are built in declaration order.
  // wizard_ is handed view_ and form_ when it is built, so they must exist before it.
  FakeRestoreView view_;
  os::fake::FakeForm form_{"frmRestore"};
  RestoreWizard wizard_{view_, form_};
};

// Undoing everything ignores the ticks on page 20. All rows are ticked and then unticked, the user
// goes back, and Everything still undoes all seven rows with no message.
TEST_F(RestoreRunTest, EverythingUndoesEveryRowAlsoOnesUntickedBeforeAndLogsNothing) {
  Service("TrkWks", 4);
  Service("WerSvc", 4);
  SwitchedOffTask("\\", "Updater");
  SwitchedOffTask("\\Vendor\\Sub", "Updater");
  const std::string log = ServiceLine("TrkWks", "2", "4") + ServiceLine("WerSvc", "3", "4") +
                          TaskLine("Updater") +
                          RunLine(kHkcuRun, "Blauwal", "C:\\Blauwal\\update.exe /tray") +
                          AddOnLine("{AB12}", "ButtonText", "Recherche", "Recherche-Leiste");
  WriteLog(log);
  Quarantine(kQuarantineStartup, "Flotte.lnk", "Verweis auf Flotte");
  Quarantine(kQuarantineCommonStartup, "Alle.lnk", "Verweis für alle");

  form_.Load();
  wizard_.cmdNext_Click();  // single changes: page 20
  ASSERT_EQ(wizard_.miAktStep, kRestorePageList);
  // Ticking and then unticking every row leaves the list full but with nothing ticked. The
  // Everything run that follows must not read these ticks.
  for (std::size_t row = 0; row < wizard_.rows().size(); ++row) view_.list.SetChecked(row, true);
  for (std::size_t row = 0; row < wizard_.rows().size(); ++row) view_.list.SetChecked(row, false);
  wizard_.cmdBack_Click();
  view_.everything = true;
  wizard_.cmdNext_Click();

  EXPECT_TRUE(Messages().empty()) << ::testing::PrintToString(Messages());
  EXPECT_EQ(wizard_.miAktStep, kRestorePageFinished);
  // Seven entries: two service lines, one task line, one Run line, one add-on line and two
  // quarantined files.
  EXPECT_EQ(view_.list.checked.size(), 7u);
  // Each service gets the old start value from its line, which is the second argument of
  // ServiceLine: 2 for TrkWks and 3 for WerSvc.
  EXPECT_EQ(StartOf("TrkWks"), 2);
  EXPECT_EQ(StartOf("WerSvc"), 3);
  // The single TaskLine("Updater") switches on both tasks of that name, the one in the root folder
  // and the one in the subfolder.
  EXPECT_TRUE(platform_.tasks.tasks.at("\\Updater").definition.settings.enabled);
  EXPECT_TRUE(platform_.tasks.tasks.at("\\Vendor\\Sub\\Updater").definition.settings.enabled);
  EXPECT_EQ(Value(Hive::CurrentUser, kRun, "Blauwal"), Sz("C:\\Blauwal\\update.exe /tray"));
  EXPECT_EQ(Value(Hive::LocalMachine, std::string(kExtensions) + "{AB12}", "ButtonText"), Sz("Recherche"));
  // The quarantined files are copied back and stay where they are.
  EXPECT_EQ(platform_.files.Content(std::string(kStartup) + "\\Flotte.lnk"), "Verweis auf Flotte");
  EXPECT_EQ(platform_.files.Content(std::string(kCommonStartup) + "\\Alle.lnk"), "Verweis für alle");
  EXPECT_TRUE(platform_.files.Exists(QuarantinePath(kQuarantineStartup, "Flotte.lnk")));
  EXPECT_TRUE(platform_.files.Exists(QuarantinePath(kQuarantineCommonStartup, "Alle.lnk")));
  // The log stays as it was, closed; the undo store still lists everything.
  EXPECT_EQ(LogContent(), log);
  EXPECT_EQ(platform_.files.OpenFiles(), 0u);
  // Undoing does not take rows out of the undo store: the same seven can still be read back
  // afterwards.
  EXPECT_EQ(ReadRestoreRows().size(), 7u);
  // Both global flags and the wizard's own busy flag must be cleared once the run ends, so that
  // the form can close again.
  EXPECT_FALSE(gblnRestoreMode);
  EXPECT_FALSE(gblnWorkInProgress);
  EXPECT_FALSE(wizard_.mblnWorkInProgress);
}

// Only the ticked WerSvc row goes back to 3; the unticked TrkWks keeps its current start value 4.
TEST_F(RestoreRunTest, OnlyTheTickedRowsAreUndone) {
  Service("TrkWks", 4);
  Service("WerSvc", 4);
  WriteLog(ServiceLine("TrkWks", "2", "4") + ServiceLine("WerSvc", "3", "4"));
  UndoRows({"WerSvc"});
  EXPECT_EQ(StartOf("TrkWks"), 4);
  EXPECT_EQ(StartOf("WerSvc"), 3);
}

// Two lines name TrkWks, with old values 2 and then 3. The expected result is the 2 of the earlier
// line, not the 3 of the later one.
TEST_F(RestoreRunTest, AServiceChangedByTwoRunsGetsTheValueFromBeforeTheFirst) {
  Service("TrkWks", 4);
  WriteLog(ServiceLine("TrkWks", "2", "4", "2011-03-15") + ServiceLine("TrkWks", "3", "4", "2011-04-02"));
  UndoEverything();
  EXPECT_EQ(StartOf("TrkWks"), 2);
}

// Rows are gathered by key. The three add-on lines share the title "Recherche-Leiste" and form one
// row even though a Run line sits between them. The two Run lines share one command line across
// both hives. Ticking two keys therefore brings back five values.
TEST_F(RestoreRunTest, AnAddOnGetsEveryValueBackAndACommandLineBothItsRunValues) {
  const std::string addOn = std::string(kExtensions) + "{AB12}";
  WriteLog(AddOnLine("{AB12}", "ButtonText", "Recherche", "Recherche-Leiste") +
           RunLine(kHkcuRun, "Blauwal", "C:\\Blauwal\\update.exe") +
           AddOnLine("{AB12}", "Icon", "C:\\Recherche\\r.ico", "Recherche-Leiste") +
           RunLine(kHklmRun, "Blauwal Dienst", "C:\\Blauwal\\update.exe") +
           AddOnLine("{AB12}", "Exec", "C:\\Recherche\\r.exe", "Recherche-Leiste"));
  UndoRows({"Recherche-Leiste", "C:\\Blauwal\\update.exe"});
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(Value(Hive::LocalMachine, addOn, "ButtonText"), Sz("Recherche"));
  EXPECT_EQ(Value(Hive::LocalMachine, addOn, "Icon"), Sz("C:\\Recherche\\r.ico"));
  EXPECT_EQ(Value(Hive::LocalMachine, addOn, "Exec"), Sz("C:\\Recherche\\r.exe"));
  EXPECT_EQ(Value(Hive::CurrentUser, kRun, "Blauwal"), Sz("C:\\Blauwal\\update.exe"));
  EXPECT_EQ(Value(Hive::LocalMachine, kRun, "Blauwal Dienst"), Sz("C:\\Blauwal\\update.exe"));
}

// Each 32-bit line must go back under the Wow6432Node key it names. Nothing may be made under the
// 64-bit extensions key, which the last check proves for {CD34}.
TEST_F(RestoreRunTest, ValuesOfThe32BitViewGoBackIntoThatView) {
  // A program registered in both views under one name, each view with its own program file.
  const std::string run32 = "SOFTWARE\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\Run";
  const std::string addOn32 = "SOFTWARE\\Wow6432Node\\Microsoft\\Internet Explorer\\Extensions\\{CD34}";
  WriteLog(RunLine(kHklmRun, "Kranich", "C:\\Program Files\\Kranich\\monitor.exe") +
           RunLine("HKLM\\" + run32, "Kranich", "%ProgramFiles(x86)%\\Kranich\\monitor.exe -tray") +
           Line({kLogRegDelete, "HKLM\\" + addOn32, "ButtonText", "Kranich-Suche", kSubKindDeactIEaddon,
                 "Kranich-Leiste", "2011-03-15"}));
  // With the variable set, the 32-bit command line counts as expandable and comes back as
  // REG_EXPAND_SZ. The 64-bit one has no percent signs and stays REG_SZ.
  platform_.system.environment["ProgramFiles(x86)"] = "C:\\Program Files (x86)";
  UndoEverything();
  // Three rows: the two command lines differ in text and so are two rows, and the add-on is the
  // third.
  EXPECT_EQ(wizard_.rows().size(), 3u);  // two command lines, one add-on
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(Value(Hive::LocalMachine, kRun, "Kranich"), Sz("C:\\Program Files\\Kranich\\monitor.exe"));
  EXPECT_EQ(Value(Hive::LocalMachine, run32, "Kranich"),
            ExpandSz("%ProgramFiles(x86)%\\Kranich\\monitor.exe -tray"));
  EXPECT_EQ(Value(Hive::LocalMachine, addOn32, "ButtonText"), Sz("Kranich-Suche"));
  EXPECT_FALSE(platform_.registry.KeyExists(Hive::LocalMachine, std::string(kExtensions) + "{CD34}"));
}

// Four lines carry one command line and make one row. Only the two Run values of the machine's
// hive are written back. The RunOnce line and the HKCU line under the 32-bit path write nothing,
// and only one kRefused is expected.
TEST_F(RestoreRunTest, ACommandLineOfBothViewsIsOneRowThatBringsBackBothValuesAndNothingElse) {
  // One program registered under one name with one command line in both views; its RunOnce
  // line of the 32-bit view and a forged line into the user's hive under the 32-bit path carry
  // the same command line.
  const std::string run32 = "SOFTWARE\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\Run";
  const std::string runOnce32 = "SOFTWARE\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\RunOnce";
  const std::string command = "\"C:\\Program Files (x86)\\Kranich\\monitor.exe\" -tray";
  WriteLog(
      RunLine(kHklmRun, "Kranich", command) + RunLine("HKLM\\" + run32, "Kranich", command) +
      Line({kLogRegDelete, "HKLM\\" + runOnce32, "Kranich", command, kSubKindRunOnceDel, "", "2011-03-15"}) +
      RunLine("HKCU\\" + run32, "Kranich", command));
  // The same log is undone once with Everything and once by ticking the single row, and both
  // passes must give the same result.
  for (const bool everything : {true, false}) {
    SCOPED_TRACE(everything);
    if (everything) {
      UndoEverything();
    } else {
      // Still true from the first pass, because the flag belongs to view_ and survives
      // form_.Close.
      view_.everything = false;
      UndoRows({command});
    }
    // One row, which proves that all four lines with the same command line are gathered under one
    // key.
    ASSERT_EQ(wizard_.rows().size(), 1u);
    EXPECT_EQ(Messages(), std::vector<std::string>{kRefused});  // the forged line, once
    EXPECT_EQ(Value(Hive::LocalMachine, kRun, "Kranich"), Sz(command));
    EXPECT_EQ(Value(Hive::LocalMachine, run32, "Kranich"), Sz(command));
    EXPECT_FALSE(Value(Hive::LocalMachine, runOnce32, "Kranich"));
    EXPECT_FALSE(Value(Hive::CurrentUser, run32, "Kranich"));
    // Removes what the pass wrote, forgets the shown messages and closes the form, so that the
    // next pass starts from the same machine and a fresh list.
    platform_.registry.DeleteValue(Hive::LocalMachine, kRun, "Kranich");
    platform_.registry.DeleteValue(Hive::LocalMachine, run32, "Kranich");
    platform_.ui.shown.clear();
    form_.Close();
  }
}

// A value becomes REG_EXPAND_SZ only if a name between two percent signs is a set variable. "50%
// 60%" has only " 60" between its signs, and %NirgendsGesetzt% is not set, so both stay REG_SZ.
// %ProgramFiles% is expected to come back expandable.
TEST_F(RestoreRunTest, AValueThatNamesAnEnvironmentVariableComesBackExpandable) {
  WriteLog(RunLine(kHklmRun, "Sonne", "%ProgramFiles%\\Sonnenschein Media\\SunHelper.exe /min") +
           RunLine(kHklmRun, "Plain", "C:\\Tools\\plain.exe") +
           RunLine(kHklmRun, "Percent", "C:\\Tools\\fortschritt.exe 50% 60%") +
           RunLine(kHklmRun, "Unset", "%NirgendsGesetzt%\\tool.exe"));
  UndoEverything();
  EXPECT_EQ(Value(Hive::LocalMachine, kRun, "Sonne"),
            ExpandSz("%ProgramFiles%\\Sonnenschein Media\\SunHelper.exe /min"));
  EXPECT_EQ(Value(Hive::LocalMachine, kRun, "Plain"), Sz("C:\\Tools\\plain.exe"));
  EXPECT_EQ(Value(Hive::LocalMachine, kRun, "Percent"), Sz("C:\\Tools\\fortschritt.exe 50% 60%"));
  EXPECT_EQ(Value(Hive::LocalMachine, kRun, "Unset"), Sz("%NirgendsGesetzt%\\tool.exe"));
}

// The quarantined A.lnk is deleted after the list is read. Its row gives one error box, and the
// run still copies B.lnk and undoes the service.
TEST_F(RestoreRunTest, AQuarantinedFileRemovedMeanwhileGivesOneMessageAndTheRunGoesOn) {
  Quarantine(kQuarantineStartup, "A.lnk");
  Quarantine(kQuarantineStartup, "B.lnk");
  Service("TrkWks", 4);
  WriteLog(ServiceLine("TrkWks", "2", "4"));
  form_.Load();
  // Deleted after Load, so the row for A.lnk is already in the list when the file goes missing.
  platform_.files.DeleteFileAt(os::FileApi::Wide, QuarantinePath(kQuarantineStartup, "A.lnk"));
  // The fake does not set a last error by itself. Setting it by hand makes the shown text "[2]
  // Fehler 2" predictable.
  platform_.system.lastError = 2;
  view_.everything = true;
  wizard_.cmdNext_Click();
  EXPECT_EQ(Messages(), std::vector<std::string>{"subExecuteWork: [2] Fehler 2"});
  EXPECT_EQ(platform_.ui.shown[0].style, os::kMbOk | os::kMbIconStop);
  EXPECT_EQ(platform_.ui.shown[0].caption, "PC Flinkolo");
  EXPECT_TRUE(platform_.files.Exists(std::string(kStartup) + "\\B.lnk"));
  EXPECT_EQ(StartOf("TrkWks"), 2);
  EXPECT_EQ(wizard_.miAktStep, kRestorePageFinished);
}

// The log file is removed after Load. Each of its two rows, the service and the task, reports the
// error once, and the TrkWks service stays at 4. The quarantine row does not depend on the log, so
// A.lnk is still copied.
TEST_F(RestoreRunTest, AStoreEmptiedMeanwhileSaysSoForEachRowOfTheLog) {
  Service("TrkWks", 4);
  WriteLog(ServiceLine("TrkWks", "2", "4") + TaskLine("Updater"));
  Quarantine(kQuarantineStartup, "A.lnk");
  form_.Load();
  platform_.files.DeleteFileAt(os::FileApi::Wide, ChangeLogPath());
  platform_.system.lastError = 2;
  view_.everything = true;
  wizard_.cmdNext_Click();
  EXPECT_EQ(Messages(),
            (std::vector<std::string>{"subExecuteWork: [2] Fehler 2", "subExecuteWork: [2] Fehler 2"}));
  EXPECT_EQ(StartOf("TrkWks"), 4);
  EXPECT_TRUE(platform_.files.Exists(std::string(kStartup) + "\\A.lnk"));
}

// Before the run the log is cut from three lines to one. The first line still names TrkWks and
// goes back. The rows on lines two and three now point past the end and do nothing, and a single
// kLogChanged covers both of them.
TEST_F(RestoreRunTest, AShorterLogUndoesNothingForRowsBeyondItsEndAndSaysSoOnce) {
  Service("TrkWks", 4);
  Service("WerSvc", 4);
  Service("Spooler", 4);
  WriteLog(ServiceLine("TrkWks", "2", "4") + ServiceLine("WerSvc", "3", "4") +
           ServiceLine("Spooler", "2", "4"));
  form_.Load();
  WriteLog(ServiceLine("TrkWks", "2", "4"));  // the store was emptied and one change logged anew
  view_.everything = true;
  wizard_.cmdNext_Click();
  EXPECT_EQ(Messages(), std::vector<std::string>{kLogChanged});
  EXPECT_EQ(StartOf("Spooler"), 4);
  EXPECT_EQ(StartOf("TrkWks"), 2);
  EXPECT_EQ(StartOf("WerSvc"), 4);
}

// Unavailable scheduler: the task row shows the result code, and the service line after it still
// goes back.
TEST_F(RestoreRunTest, ATaskTheSchedulerCannotReachIsShownAndTheRunGoesOn) {
  Service("TrkWks", 4);
  WriteLog(TaskLine("Updater") + ServiceLine("TrkWks", "2", "4"));
  platform_.tasks.unavailable = static_cast<os::TaskResult>(0x80070005u);
  UndoEverything();
  // The same 32 bits appear twice in the text, once read as a signed int and once as an unsigned
  // number.
  EXPECT_EQ(Messages(), std::vector<std::string>{"subExecuteWork: [-2147024891] Fehler 2147942405"});
  EXPECT_EQ(StartOf("TrkWks"), 2);
}

// Running subExecuteWork a second time over the same rows must end in the same state. The value
// the user changed in between is written back again. The service that is already back shows
// nothing, and the read-only copy is left as it is.
TEST_F(RestoreRunTest, UndoingARowTwiceRepeatsTheSameUndo) {
  Service("WerSvc", 4);
  WriteLog(ServiceLine("WerSvc", "3", "4") + RunLine(kHkcuRun, "Blauwal", "C:\\Blauwal\\update.exe"));
  // A shortcut that was read-only in the startup folder keeps that in quarantine and when copied back.
  platform_.files.AddFile(QuarantinePath(kQuarantineStartup, "Fest.lnk"), os::kAttrReadOnly, "fest");
  UndoEverything();
  ASSERT_TRUE(Messages().empty());
  EXPECT_EQ(platform_.clock.nowMs, 1000u);  // WerSvc back to manual shows its line once
  // Stands for the user changing the value between the two runs, so the second run has something
  // to write.
  WriteRegString(Hive::CurrentUser, kRun, "Blauwal", "geändert");
  const std::string copy = std::string(kStartup) + "\\Fest.lnk";
  ASSERT_EQ(platform_.files.GetAttributes(os::FileApi::Wide, copy), os::kAttrReadOnly);

  // Calls the run directly, without the wizard's pages, over the rows left from the first run.
  wizard_.subExecuteWork();  // the same rows again
  EXPECT_TRUE(Messages().empty()) << ::testing::PrintToString(Messages());
  EXPECT_EQ(StartOf("WerSvc"), 3);
  EXPECT_EQ(platform_.clock.nowMs, 1000u);  // already at its old value: nothing to show
  EXPECT_EQ(Value(Hive::CurrentUser, kRun, "Blauwal"), Sz("C:\\Blauwal\\update.exe"));
  // The copy of the first undo is the quarantined file itself: it is back, and stays as it is.
  EXPECT_EQ(platform_.files.Content(copy), "fest");
  EXPECT_EQ(platform_.files.GetAttributes(os::FileApi::Wide, copy), os::kAttrReadOnly);
  EXPECT_EQ(wizard_.miAktStep, kRestorePageFinished);
}

// 3000 task lines come before 200 Run lines, and only the Run rows are ticked. Each registry write
// costs 4 ms of fake time, and DoEvents records the clock each time it runs. The total time shows
// that the unticked lines cost nothing, and the gaps show that window events keep coming during
// the long run.
TEST_F(RestoreRunTest, ALongLogIsReadOnceWithoutPausesAndWindowEventsRunEvery10Ms) {
  std::string log;
  for (int i = 0; i < 3000; ++i) log += TaskLine("Füller " + std::to_string(i));
  for (int i = 0; i < 200; ++i)
    log += RunLine(kHkcuRun, "V" + std::to_string(i), "C:\\p" + std::to_string(i) + ".exe");
  WriteLog(log);
  form_.Load();
  // Each write takes 4 ms; the reading itself takes no time on this machine.
  platform_.registry.afterChange = [&] { platform_.clock.nowMs += 4; };
  std::vector<std::uint64_t> events;
  platform_.clock.onDoEvents = [&] { events.push_back(platform_.clock.nowMs); };
  const std::uint64_t start = platform_.clock.nowMs;
  wizard_.cmdNext_Click();  // page 20
  // Only the values are undone: the filler lines' tasks are passed over.
  for (std::size_t row = 0; row < wizard_.rows().size(); ++row)
    if (wizard_.rows()[row].line > 3000) view_.list.SetChecked(row, true);
  wizard_.cmdNext_Click();  // the run

  // 200 writes at 4 ms each makes 800 ms. Any extra time would come from waiting on the lines that
  // were passed over.
  EXPECT_EQ(platform_.clock.nowMs - start, 200u * 4u);  // no pause per passed line
  ASSERT_FALSE(events.empty());
  // Window events are due every 10 ms, and a single 4 ms write can overrun that. So two events may
  // lie at most 14 ms apart.
  for (std::size_t i = 1; i < events.size(); ++i) EXPECT_LE(events[i] - events[i - 1], 10u + 4u) << i;
  // The same 14 ms bound holds between the last event and the end of the run.
  EXPECT_LE(platform_.clock.nowMs - events.back(), 10u + 4u);
  EXPECT_EQ(Value(Hive::CurrentUser, kRun, "V199"), Sz("C:\\p199.exe"));
}

// ---- the safe form: a changed store writes nowhere the program does not write itself ----

struct TamperCase {
  // Becomes the test's name through the lambda at the end of INSTANTIATE_TEST_SUITE_P, and is also
  // what PrintTo shows.
  const char* name;
  std::string line;
};
// gtest calls this to print a parameter. Printing only the name keeps the raw line, which may hold
// a NUL, out of failure output.
void PrintTo(const TamperCase& c, std::ostream* out) { *out << c.name; }

// Each case gives one log line that points outside the places the run may write to.
class TamperedLine : public RestoreRunTest, public ::testing::WithParamInterface<TamperCase> {};

// The tampered line undoes nothing, is said once, and the good line after it is still undone.
TEST_P(TamperedLine, UndoesNothingAndSaysSoOnce) {
  // The services are registered so that lines naming them reach the checks on type and start value
  // instead of failing as missing. Judging by its arguments, Service takes a name, a start value,
  // an unnamed string and a type.
  Service("Tcpip", 4);
  Service("TrkWks", 4);
  // Drivers, and a service that the system starts itself: nothing the program switches.
  Service("disk", 0, "", 1);
  Service("Npfs", 2, "", 2);
  Service("Frueh", 1, "", 0x10);
  Service("OhneTyp", 4, "", 0);
  // The good line comes after the two copies of the tampered one, so a refusal must not stop the
  // rows that follow it.
  const std::string good = ServiceLine("TrkWks", "2", "4");
  // Written twice to check that the refusal is said once per run, not once per line.
  WriteLog(GetParam().line + GetParam().line + good);
  // A copy of the fake registry taken before the run. The loop below compares every place a
  // tampered line could reach against it.
  os::fake::FakeRegistry before = platform_.registry;
  UndoEverything();
  EXPECT_EQ(Messages(), std::vector<std::string>{kRefused});
  EXPECT_EQ(StartOf("TrkWks"), 2);
  // Sets TrkWks back to its start value from before the run, so that only the tampered line could
  // have changed the registry.
  WriteRegNumber(Hive::LocalMachine, std::string(kServicesKey) + "TrkWks", "Start", 4);
  // Every key and value as before: compared through what the program itself could see.
  for (const auto& [hive, key, name] : std::vector<std::tuple<Hive, std::string, std::string>>{
           {Hive::LocalMachine, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\RunOnce", "Böse"},
           {Hive::LocalMachine, "SOFTWARE\\Classes\\exefile\\shell\\open\\command", ""},
           {Hive::ClassesRoot, kRun, "Böse"},
           {Hive::CurrentUser, std::string(kExtensions) + "{AB12}", "Exec"},
           {Hive::LocalMachine, kExtensions, "Exec"},
           {Hive::LocalMachine, std::string(kExtensions) + "{AB12}\\Sub", "Exec"},
           {Hive::LocalMachine, kRun + std::string("\\Sub"), "Böse"},
           {Hive::LocalMachine, "SOFTWARE\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\RunOnce", "Böse"},
           {Hive::CurrentUser, "SOFTWARE\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\Run", "Böse"},
           {Hive::LocalMachine, "SOFTWARE\\Wow6432Node\\Microsoft\\Internet Explorer\\Extensions", "Exec"},
           {Hive::LocalMachine,
            "SOFTWARE\\Wow6432Node\\Microsoft\\Internet Explorer\\Extensions\\{AB12}\\Sub", "Exec"},
           {Hive::LocalMachine, "SYSTEM\\CurrentControlSet\\Services", "Start"},
           {Hive::LocalMachine, "SYSTEM\\CurrentControlSet\\Services\\Tcpip", "Start"},
           {Hive::LocalMachine, "SYSTEM\\CurrentControlSet\\Services\\disk", "Start"},
           {Hive::LocalMachine, "SYSTEM\\CurrentControlSet\\Services\\Npfs", "Start"},
           {Hive::LocalMachine, "SYSTEM\\CurrentControlSet\\Services\\Frueh", "Start"},
           {Hive::LocalMachine, "SYSTEM\\CurrentControlSet\\Services\\OhneTyp", "Start"},
       })
    EXPECT_EQ(platform_.registry.QueryValue(hive, key, name), before.QueryValue(hive, key, name)) << key;
  // Catches a new subkey under the extensions key, such as one made from a name cut short by a NUL
  // or from a closing backslash.
  EXPECT_EQ(platform_.registry.SubkeyNames(Hive::LocalMachine, kExtensions),
            before.SubkeyNames(Hive::LocalMachine, kExtensions));
}

// The command that every tampered line would write if it were accepted.
const std::string kEvil = "C:\\Users\\Anna\\boese.exe";
// Each case breaks one rule: the key (another key, hive, subkey, missing separator, NUL, 32-bit
// spelling), the add-on place, or the service (path, empty name, NUL, start value outside 2 to 4
// or not exactly a digit, driver or system-started type, no type).
INSTANTIATE_TEST_SUITE_P(
    Restore, TamperedLine,
    ::testing::Values(
        TamperCase{"RunValueIntoRunOnce",
                   RestoreFixture::RunLine("HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\RunOnce",
                                           "Böse", kEvil)},
        TamperCase{
            "RunValueIntoAnotherKey",
            RestoreFixture::RunLine("HKLM\\SOFTWARE\\Classes\\exefile\\shell\\open\\command", "", kEvil)},
        TamperCase{"RunValueUnderAnotherHive",
                   RestoreFixture::RunLine("HKCR\\Software\\Microsoft\\Windows\\CurrentVersion\\Run", "Böse",
                                           kEvil)},
        TamperCase{"RunValueBelowTheRunKey",
                   RestoreFixture::RunLine("HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Run\\Sub",
                                           "Böse", kEvil)},
        TamperCase{
            "RunValueWithoutBackslashAfterTheHive",
            RestoreFixture::RunLine("HKLMSoftware\\Microsoft\\Windows\\CurrentVersion\\Run", "Böse", kEvil)},
        TamperCase{"AddOnUnderTheCurrentUser",
                   RestoreFixture::Line({kLogRegDelete,
                                         "HKCU\\SOFTWARE\\Microsoft\\Internet Explorer\\Extensions\\{AB12}",
                                         "Exec", kEvil, kSubKindDeactIEaddon, "Add-On", "2011-03-15"})},
        TamperCase{
            "AddOnIntoTheExtensionsKeyItself",
            RestoreFixture::Line({kLogRegDelete, "HKLM\\SOFTWARE\\Microsoft\\Internet Explorer\\Extensions\\",
                                  "Exec", kEvil, kSubKindDeactIEaddon, "Add-On", "2011-03-15"})},
        TamperCase{
            "AddOnIntoASubkeyOfAnAddOn",
            RestoreFixture::Line({kLogRegDelete,
                                  "HKLM\\SOFTWARE\\Microsoft\\Internet Explorer\\Extensions\\{AB12}\\Sub",
                                  "Exec", kEvil, kSubKindDeactIEaddon, "Add-On", "2011-03-15"})},
        TamperCase{
            "AddOnNameEndedByANul",
            RestoreFixture::Line({kLogRegDelete,
                                  std::string("HKLM\\SOFTWARE\\Microsoft\\Internet Explorer\\Extensions\\") +
                                      std::string(1, '\0') + "x",
                                  "Exec", kEvil, kSubKindDeactIEaddon, "Add-On", "2011-03-15"})},
        TamperCase{"AddOnIntoTheRunKey",
                   RestoreFixture::Line({kLogRegDelete, RestoreFixture::kHklmRun, "Böse", kEvil,
                                         kSubKindDeactIEaddon, "Add-On", "2011-03-15"})},
        TamperCase{
            "RunValueIntoRunOnceOfThe32BitView",
            RestoreFixture::RunLine(
                "HKLM\\SOFTWARE\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\RunOnce", "Böse", kEvil)},
        TamperCase{
            "RunValueUnderTheCurrentUserWithThe32BitPath",
            RestoreFixture::RunLine("HKCU\\SOFTWARE\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\Run",
                                    "Böse", kEvil)},
        TamperCase{
            "AddOnIntoTheExtensionsKeyOfThe32BitView",
            RestoreFixture::Line({kLogRegDelete,
                                  "HKLM\\SOFTWARE\\Wow6432Node\\Microsoft\\Internet Explorer\\Extensions\\",
                                  "Exec", kEvil, kSubKindDeactIEaddon, "Add-On", "2011-03-15"})},
        TamperCase{"AddOnIntoASubkeyOfAnAddOnOfThe32BitView",
                   RestoreFixture::Line(
                       {kLogRegDelete,
                        "HKLM\\SOFTWARE\\Wow6432Node\\Microsoft\\Internet Explorer\\Extensions\\{AB12}\\Sub",
                        "Exec", kEvil, kSubKindDeactIEaddon, "Add-On", "2011-03-15"})},
        TamperCase{"ServicePathWithBackslashes",
                   RestoreFixture::ServiceLine("Tcpip\\..\\..\\Tcpip", "2", "4")},
        TamperCase{"ServiceWithoutName", RestoreFixture::ServiceLine("", "2", "4")},
        TamperCase{"ServiceNameEndedByANul",
                   RestoreFixture::ServiceLine(std::string("\0Tcpip", 6), "2", "4")},
        TamperCase{"ServiceStartOfBootDrivers", RestoreFixture::ServiceLine("Tcpip", "0", "4")},
        TamperCase{"ServiceStartOfSystemDrivers", RestoreFixture::ServiceLine("Tcpip", "1", "4")},
        TamperCase{"ServiceStartBeyondDisabled", RestoreFixture::ServiceLine("Tcpip", "5", "4")},
        TamperCase{"ServiceStartWithMore", RestoreFixture::ServiceLine("Tcpip", "2 ", "4")},
        TamperCase{"ServiceStartNegative", RestoreFixture::ServiceLine("Tcpip", "-2", "4")},
        TamperCase{"ServiceThatIsABootDriver", RestoreFixture::ServiceLine("disk", "4", "4")},
        TamperCase{"ServiceThatIsAFileSystemDriver", RestoreFixture::ServiceLine("Npfs", "4", "4")},
        TamperCase{"ServiceThatTheSystemStarts", RestoreFixture::ServiceLine("Frueh", "4", "4")},
        TamperCase{"ServiceWithoutType", RestoreFixture::ServiceLine("OhneTyp", "2", "4")}),
    [](const ::testing::TestParamInfo<TamperCase>& info) { return std::string(info.param.name); });

// "Tool v2..lnk" and "a..b.lnk" only contain dots and are copied back. "c/d.lnk" holds a
// separator, so it is refused with one kRefused and no file. "gut.lnk" goes back as well.
TEST_F(RestoreRunTest, AQuarantineNameWithAPathIsNotCopiedButOneWithTwoDotsIs) {
  Quarantine(kQuarantineStartup, "Tool v2..lnk");
  Quarantine(kQuarantineStartup, "a..b.lnk");
  Quarantine(kQuarantineStartup, "c/d.lnk");
  Quarantine(kQuarantineStartup, "gut.lnk");
  UndoEverything();
  EXPECT_EQ(Messages(), std::vector<std::string>{kRefused});
  EXPECT_TRUE(platform_.files.Exists(std::string(kStartup) + "\\Tool v2..lnk"));
  EXPECT_TRUE(platform_.files.Exists(std::string(kStartup) + "\\a..b.lnk"));
  EXPECT_FALSE(platform_.files.Exists(std::string(kStartup) + "\\c/d.lnk"));
  EXPECT_TRUE(platform_.files.Exists(std::string(kStartup) + "\\gut.lnk"));
}

// The row gathers three lines by its title. The middle line names a RunOnce key and is refused,
// and the row's two real add-on values are still written.
TEST_F(RestoreRunTest, AnAddOnRowWithOneForeignLineStillGetsItsOwnValues) {
  const std::string addOn = std::string(kExtensions) + "{AB12}";
  WriteLog(AddOnLine("{AB12}", "ButtonText", "Recherche", "Recherche-Leiste") +
           Line({kLogRegDelete, "HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\RunOnce", "Exec", kEvil,
                 kSubKindDeactIEaddon, "Recherche-Leiste", "2011-03-15"}) +
           AddOnLine("{AB12}", "Icon", "C:\\r.ico", "Recherche-Leiste"));
  UndoEverything();
  EXPECT_EQ(Messages(), std::vector<std::string>{kRefused});
  EXPECT_EQ(Value(Hive::LocalMachine, addOn, "ButtonText"), Sz("Recherche"));
  EXPECT_EQ(Value(Hive::LocalMachine, addOn, "Icon"), Sz("C:\\r.ico"));
  EXPECT_FALSE(Value(Hive::LocalMachine, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\RunOnce", "Exec"));
}

// WriteBackPlaceOf is checked directly on single log lines. The place is printed as the hive's
// number and the key, or "none" when the line may not be written anywhere.
TEST(RestoreSafeForm, WhatGoesBackAndWhere) {
  const auto place = [](const std::string& object, const char* subKind) {
    const auto found = WriteBackPlaceOf({kLogRegDelete, object, "n", "d", subKind, "", "2011-03-15"});
    // The key keeps the spelling of the line: the hive prefix is matched whatever its case
    // ("hklm"), and the key text is passed on unchanged.
    return found ? std::to_string(static_cast<std::uint32_t>(found->hive)) + ":" + found->key : "none";
  };
  // An HKCU line gives the first number and an HKLM line the second, as the expected strings show.
  EXPECT_EQ(place("HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Run", kSubKindAutoStartDel),
            "2147483649:Software\\Microsoft\\Windows\\CurrentVersion\\Run");
  EXPECT_EQ(place("hklm\\SOFTWARE\\MICROSOFT\\Windows\\CurrentVersion\\run", kSubKindAutoStartDel),
            "2147483650:SOFTWARE\\MICROSOFT\\Windows\\CurrentVersion\\run");
  EXPECT_EQ(place("HKLM\\SOFTWARE\\Microsoft\\Internet Explorer\\Extensions\\{AB12}", kSubKindDeactIEaddon),
            "2147483650:SOFTWARE\\Microsoft\\Internet Explorer\\Extensions\\{AB12}");
  // A RunOnceDel line gets no place, whether its object names Run or RunOnce.
  EXPECT_EQ(place("HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Run", kSubKindRunOnceDel), "none");
  EXPECT_EQ(place("HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce", kSubKindRunOnceDel), "none");
  // A bare hive with no key after it gives no place.
  EXPECT_EQ(place("HKCU", kSubKindAutoStartDel), "none");

  // The 32-bit programs' view of the machine: its Run key and the direct subkeys of its
  // extensions key, and nothing else of it.
  struct ThirtyTwoBitCase {
    const char* object;
    const char* subKind;
    const char* expected;
  };
  // Letter case may vary anywhere in the key. A trailing or doubled backslash, Wow6432Node at any
  // other depth, or a sibling key such as RunOnce or RunServices each give "none".
  const ThirtyTwoBitCase thirtyTwoBit[] = {
      {"HKLM\\SOFTWARE\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\Run", kSubKindAutoStartDel,
       "2147483650:SOFTWARE\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\Run"},
      {"HKLM\\software\\WOW6432NODE\\microsoft\\windows\\currentversion\\run", kSubKindAutoStartDel,
       "2147483650:software\\WOW6432NODE\\microsoft\\windows\\currentversion\\run"},
      {"HKLM\\SOFTWARE\\Wow6432Node\\Microsoft\\Internet Explorer\\Extensions\\{CD34}", kSubKindDeactIEaddon,
       "2147483650:SOFTWARE\\Wow6432Node\\Microsoft\\Internet Explorer\\Extensions\\{CD34}"},
      {"HKCU\\SOFTWARE\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\Run", kSubKindAutoStartDel, "none"},
      {"HKLM\\SOFTWARE\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\RunOnce", kSubKindAutoStartDel,
       "none"},
      {"HKLM\\SOFTWARE\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\Run", kSubKindDeactIEaddon, "none"},
      {"HKLM\\SOFTWARE\\Wow6432Node\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\Run",
       kSubKindAutoStartDel, "none"},
      {"HKLM\\SOFTWARE\\Wow6432Node\\Microsoft\\Internet Explorer\\Extensions\\", kSubKindDeactIEaddon,
       "none"},
      {"HKLM\\SOFTWARE\\Wow6432Node\\Microsoft\\Internet Explorer\\Extensions\\{CD34}\\Sub",
       kSubKindDeactIEaddon, "none"},
      {"HKLM\\SOFTWARE\\Wow6432Node\\Policies\\Microsoft\\Internet Explorer\\Extensions\\{CD34}",
       kSubKindDeactIEaddon, "none"},
      // Other spellings of these keys: letter case is Windows' own; a closing or doubled backslash,
      // "Wow6432Node" in another place, the view's other keys and the other kinds of line are not.
      {"hklm\\Software\\WOW6432NODE\\Microsoft\\Internet Explorer\\extensions\\{cd34}", kSubKindDeactIEaddon,
       "2147483650:Software\\WOW6432NODE\\Microsoft\\Internet Explorer\\extensions\\{cd34}"},
      {"HKLM\\SOFTWARE\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\Run\\", kSubKindAutoStartDel,
       "none"},
      {"HKLM\\SOFTWARE\\\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\Run", kSubKindAutoStartDel,
       "none"},
      {"HKLM\\SOFTWARE\\Wow6432Node\\\\Microsoft\\Windows\\CurrentVersion\\Run", kSubKindAutoStartDel,
       "none"},
      {"HKLM\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\Run", kSubKindAutoStartDel, "none"},
      {"HKLM\\Software\\Microsoft\\Wow6432Node\\Windows\\CurrentVersion\\Run", kSubKindAutoStartDel, "none"},
      {"HKLM\\SOFTWARE\\Classes\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\Run", kSubKindAutoStartDel,
       "none"},
      {"HKLM\\SOFTWARE\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\RunServices", kSubKindAutoStartDel,
       "none"},
      {"HKLM\\SOFTWARE\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\Run", kSubKindRunOnceDel, "none"},
      {"HKLM\\SOFTWARE\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\RunOnce", kSubKindRunOnceDel,
       "none"},
      {"HKLM\\SOFTWARE\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\{CD34}",
       kSubKindDeactIEaddon, "none"},
      {"HKCU\\SOFTWARE\\Wow6432Node\\Microsoft\\Internet Explorer\\Extensions\\{CD34}", kSubKindDeactIEaddon,
       "none"},
      {"HKLM\\SOFTWARE\\Wow6432Node\\Microsoft\\Internet Explorer\\Extensions", kSubKindDeactIEaddon, "none"},
      {"HKLM\\SOFTWARE\\Wow6432Node\\Microsoft\\Internet Explorer\\Extensions\\\\{CD34}",
       kSubKindDeactIEaddon, "none"},
      {"HKLM\\SOFTWARE\\Wow6432Node\\Microsoft\\Internet Explorer\\Extensions\\{CD34}\\",
       kSubKindDeactIEaddon, "none"},
      {"HKLM\\SOFTWARE\\Wow6432Node\\Microsoft\\Internet Explorer\\Extensions\\{CD34}", kSubKindAutoStartDel,
       "none"},
      {"HKLM\\SOFTWARE\\Wow6432Node\\Wow6432Node\\Microsoft\\Internet Explorer\\Extensions\\{CD34}",
       kSubKindDeactIEaddon, "none"},
      {"HKLM\\SOFTWARE\\Microsoft\\Wow6432Node\\Internet Explorer\\Extensions\\{CD34}", kSubKindDeactIEaddon,
       "none"},
  };
  // Each case prints its object on failure, so a failing spelling can be found.
  for (const ThirtyTwoBitCase& c : thirtyTwoBit)
    EXPECT_EQ(place(c.object, c.subKind), c.expected) << c.object;
  // A NUL would end the key's name early for Windows: at the Run key, at the extensions key itself.
  const std::string nul(1, '\0');
  for (const std::string& object :
       {"HKLM\\SOFTWARE\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\Run" + nul,
        "HKLM\\SOFTWARE\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\Run" + nul + "\\Sub",
        "HKLM\\SOFTWARE\\Wow6432Node" + nul + "\\Microsoft\\Windows\\CurrentVersion\\Run"})
    EXPECT_EQ(place(object, kSubKindAutoStartDel), "none") << object;
  for (const std::string& object :
       {"HKLM\\SOFTWARE\\Wow6432Node\\Microsoft\\Internet Explorer\\Extensions\\" + nul + "{CD34}",
        "HKLM\\SOFTWARE\\Wow6432Node\\Microsoft\\Internet Explorer\\Extensions\\{CD34}" + nul + "\\Sub"})
    EXPECT_EQ(place(object, kSubKindDeactIEaddon), "none") << object;

  // Builds a service line with the given name and old value. -1 stands for an empty result from
  // StartValueToRestore.
  const auto start = [](const std::string& name, const std::string& value) {
    return StartValueToRestore({kLogChangeService, name, value, "4", "", "", "2011-03-15"}).value_or(-1);
  };
  EXPECT_EQ(start("TrkWks", "2"), 2);
  EXPECT_EQ(start("TrkWks", "3"), 3);
  EXPECT_EQ(start("TrkWks", "4"), 4);
  // The value must be one of the exact digits 2, 3 or 4. "02" is refused even though it reads as
  // 2.
  EXPECT_EQ(start("TrkWks", "02"), -1);
  // A slash is let through; only a backslash would build a deeper path under the services key.
  EXPECT_EQ(start("Trk/Wks", "4"), 4);  // a slash is part of a key's name

  // A plain name may hold dots and spaces as long as it is not made only of them. It must also
  // hold no backslash, slash or drive colon.
  for (const char* name :
       {"Flotte.lnk", "desktop.ini", "Programm mit Leerzeichen.lnk", ".lnk", "a..b", "Tool v2..lnk", "..lnk"})
    EXPECT_TRUE(IsPlainFileName(name)) << name;
  // The rejected names include the empty name, names of only dots or spaces, names with either
  // separator and "C:b.lnk", which is relative to a drive.
  for (const char* name :
       {"", ".", "..", "...", " ", ". .", "a\\b.lnk", "a/b.lnk", "C:b.lnk", "..\\b.lnk", "../b.lnk"})
    EXPECT_FALSE(IsPlainFileName(name)) << name;
}

// IsServiceToRestore reads the Type and Start values of the Probe key. A service goes back only
// for the types accepted here and a start of 2, 3 or 4.
TEST(RestoreSafeForm, OnlyWin32ServicesThatStartAsTheProgramSetsThemGoBack) {
  os::fake::FakePlatform platform;
  const auto service = [&](std::int32_t type, std::int32_t start) {
    const std::string key = std::string(kServicesKey) + "Probe";
    WriteRegNumber(Hive::LocalMachine, key, "Type", type);
    WriteRegNumber(Hive::LocalMachine, key, "Start", start);
    return IsServiceToRestore("Probe");
  };
  EXPECT_TRUE(service(0x10, 2));
  EXPECT_TRUE(service(0x20, 3));
  EXPECT_TRUE(service(0x110, 4));  // in a process of its own, allowed to show windows
  for (const std::int32_t type : {0x1, 0x2, 0x4, 0x8, 0x11, 0x100, 0}) EXPECT_FALSE(service(type, 4)) << type;
  // With an accepted type, a start of 0, 1, 5 or -1 is still refused.
  for (const std::int32_t start : {0, 1, 5, -1}) EXPECT_FALSE(service(0x20, start)) << start;
}

// ---- what lies in a startup folder stays the user's ----

struct StartupFileCase {
  const char* name;
  std::uint32_t attributes;
  std::string content;
};
// Prints only the case name for gtest's parameter output.
void PrintTo(const StartupFileCase& c, std::ostream* out) { *out << c.name; }

class FileInTheStartupFolder : public RestoreRunTest,
                               public ::testing::WithParamInterface<StartupFileCase> {};

// A file already in the startup folder is never overwritten and keeps its content and attributes.
// The other quarantined file, Neu.lnk, is still copied. A message with [58] appears only when the
// content differs from the quarantined copy.
TEST_P(FileInTheStartupFolder, IsNeverReplacedNorChangedAndADifferentOneIsSaid) {
  const std::string target = std::string(kStartup) + "\\Flotte.lnk";
  Quarantine(kQuarantineStartup, "Flotte.lnk", "Verweis auf Flotte");
  Quarantine(kQuarantineStartup, "Neu.lnk", "Verweis auf Neu");
  platform_.files.AddFile(target, GetParam().attributes, GetParam().content);
  UndoEverything();
  EXPECT_EQ(platform_.files.Content(target), GetParam().content);
  EXPECT_EQ(platform_.files.GetAttributes(os::FileApi::Wide, target), GetParam().attributes);
  EXPECT_EQ(platform_.files.Content(std::string(kStartup) + "\\Neu.lnk"), "Verweis auf Neu");
  // Only "TheSameAsTheCopy" has the quarantined content. That file is read-only, and it still
  // passes silently.
  if (GetParam().content == "Verweis auf Flotte")
    EXPECT_TRUE(Messages().empty()) << ::testing::PrintToString(Messages());
  else
    EXPECT_EQ(Messages(),
              std::vector<std::string>{
                  "subExecuteWork: [58] Im Autostart-Ordner liegt schon eine andere Datei namens "
                  "'Flotte.lnk'. Sie bleibt, wie sie ist; die Kopie aus der Quarantäne wird nicht "
                  "zurückgelegt."});
}

// The cases are a different content, the same one read-only, a shorter one, an empty one, and the
// same content as the copy.
INSTANTIATE_TEST_SUITE_P(
    Restore, FileInTheStartupFolder,
    ::testing::Values(
        StartupFileCase{"PutBackByTheUser", os::kAttrNormal, "Verweis auf Flotte, neu angelegt"},
        StartupFileCase{"PutBackReadOnly", os::kAttrReadOnly, "Verweis auf Flotte, neu angelegt"},
        StartupFileCase{"ShorterThanTheCopy", os::kAttrNormal, "Verweis"},
        StartupFileCase{"Empty", os::kAttrNormal, ""},
        StartupFileCase{"TheSameAsTheCopy", os::kAttrReadOnly, "Verweis auf Flotte"}),
    [](const ::testing::TestParamInfo<StartupFileCase>& info) { return std::string(info.param.name); });

// The existing file is in use and cannot be read to compare it. It is left alone, and one message
// starting with [58] is shown.
TEST_F(RestoreRunTest, AStartupFileThatCannotBeReadIsLeftAndSaid) {
  const std::string target = std::string(kStartup) + "\\Flotte.lnk";
  Quarantine(kQuarantineStartup, "Flotte.lnk", "Verweis auf Flotte");
  platform_.files.AddFile(target, os::kAttrNormal, "Verweis auf Flotte");
  platform_.files.inUse.insert(target);
  UndoEverything();
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_TRUE(Messages()[0].starts_with("subExecuteWork: [58] ")) << Messages()[0];
  EXPECT_EQ(platform_.files.Content(target), "Verweis auf Flotte");
}

// ---- the order of the undo ----

TEST_F(RestoreRunTest, ValuesOfOneNameComeBackInTheOrderTheyWereLogged) {
  // The first run took "Blauwal" with the older program; the user set it anew, and the second
  // run took that. The list shows the newer row first ("affe" before "zebra").
  const std::string log = RunLine(kHkcuRun, "Blauwal", "C:\\Zebra\\zebra.exe", "2011-03-15") +
                          AddOnLine("{AB12}", "Exec", "C:\\Alt\\alt.exe", "Zebra-Leiste") +
                          AddOnLine("{AB12}", "Exec", "C:\\Neu\\neu.exe", "Affen-Leiste") +
                          RunLine(kHkcuRun, "Blauwal", "C:\\Affe\\affe.exe", "2011-04-02");
  // Both passes write the same log again and close the form afterwards. The list shows the newer
  // row first, yet the undo follows the log's order, so the line logged last decides the value.
  for (const bool everything : {true, false}) {
    SCOPED_TRACE(everything);
    WriteLog(log);
    // Reset so that UndoRows stops on page 20. UndoEverything sets the flag again itself.
    view_.everything = false;
    if (everything)
      UndoEverything();
    else
      UndoRows({"C:\\Affe\\affe.exe", "C:\\Zebra\\zebra.exe", "Affen-Leiste", "Zebra-Leiste"});
    // The position in the displayed order of the first row carrying this key.
    const auto shownAt = [&](const std::string& key) {
      const std::vector<std::size_t> order = view_.list.Order();
      return std::find_if(order.begin(), order.end(),
                          [&](std::size_t row) { return wizard_.rows()[row].key == key; }) -
             order.begin();
    };
    ASSERT_LT(shownAt("C:\\Affe\\affe.exe"), shownAt("C:\\Zebra\\zebra.exe"));
    ASSERT_LT(shownAt("Affen-Leiste"), shownAt("Zebra-Leiste"));
    EXPECT_TRUE(Messages().empty());
    // The last Run line logged names affe and the last add-on line names neu, so those are the
    // values that remain.
    EXPECT_EQ(Value(Hive::CurrentUser, kRun, "Blauwal"), Sz("C:\\Affe\\affe.exe"));
    EXPECT_EQ(Value(Hive::LocalMachine, std::string(kExtensions) + "{AB12}", "Exec"), Sz("C:\\Neu\\neu.exe"));
    platform_.registry.DeleteValue(Hive::CurrentUser, kRun, "Blauwal");
    platform_.registry.DeleteValue(Hive::LocalMachine, std::string(kExtensions) + "{AB12}", "Exec");
    form_.Close();
  }
}

TEST_F(RestoreRunTest, ALineThatNoLongerNamesItsRowUndoesNothingAndIsSaidOnce) {
  Service("TrkWks", 4);
  Service("WerSvc", 4);
  Service("Spooler", 4);
  SwitchedOffTask("\\", "Updater");
  WriteLog(ServiceLine("TrkWks", "2", "4") + ServiceLine("WerSvc", "3", "4") + TaskLine("Spooler") +
           TaskLine("Updater"));
  form_.Load();
  // Replaced while the list is shown: the services swapped, a task's line now a service's.
  WriteLog(ServiceLine("WerSvc", "3", "4") + ServiceLine("TrkWks", "2", "4") +
           ServiceLine("Spooler", "2", "4") + TaskLine("Updater"));
  view_.everything = true;
  wizard_.cmdNext_Click();
  EXPECT_EQ(Messages(), std::vector<std::string>{kLogChanged});
  EXPECT_EQ(StartOf("TrkWks"), 4);
  EXPECT_EQ(StartOf("WerSvc"), 4);
  // None of the three rows whose line changed is undone, even though each line still has the same
  // shape as before.
  EXPECT_EQ(StartOf("Spooler"), 4);
  // The row whose line still names it is undone.
  EXPECT_TRUE(platform_.tasks.tasks.at("\\Updater").definition.settings.enabled);
}

// ---- the startup folders the copy goes to ----

struct FolderCase {
  // Names the test. The other fields choose the quarantine folder, the path the shell reports for
  // the startup folder, and changes to the fake's files.
  const char* name;
  const char* quarantine;
  std::string folder;
  // By default the case changes nothing, so cases without a junction or extra folder can leave it
  // out.
  std::function<void(os::fake::FakePlatform&)> prepare = [](os::fake::FakePlatform&) {};
};
void PrintTo(const FolderCase& c, std::ostream* out) { *out << c.name; }

class StartupFolderElsewhere : public RestoreRunTest, public ::testing::WithParamInterface<FolderCase> {};

TEST_P(StartupFolderElsewhere, GetsNoFileAndIsSaidOnce) {
  // The system folder exists, so a copy sent there would show up in the checks below.
  platform_.files.AddFolder("C:\\Windows\\System32");
  GetParam().prepare(platform_);
  const bool common = std::string(GetParam().quarantine) == kQuarantineCommonStartup;
  // The quarantine folder decides which startup folder the shell reports: the common one or the
  // user's.
  platform_.shell.folderPaths[common ? os::kCsidlCommonStartup : os::kCsidlStartup] = GetParam().folder;
  Quarantine(GetParam().quarantine, "Flotte.lnk");
  Quarantine(GetParam().quarantine, "Zweite.lnk");
  Service("TrkWks", 4);
  WriteLog(ServiceLine("TrkWks", "2", "4"));
  // No file goes to a startup folder outside the profile or reached through a junction. One [8029]
  // names the folder, and the service still goes back.
  UndoEverything();
  EXPECT_EQ(Messages(),
            std::vector<std::string>{"subExecuteWork: [8029] Der Autostart-Ordner '" + GetParam().folder +
                                     "' liegt nicht an seinem Platz im Benutzerprofil oder wird "
                                     "über eine Verknüpfung erreicht. Es werden keine Dateien "
                                     "dorthin zurückgelegt."});
  for (const char* name : {"Flotte.lnk", "Zweite.lnk"}) {
    EXPECT_FALSE(platform_.files.Exists("C:\\Windows\\System32\\" + std::string(name)));
    EXPECT_FALSE(platform_.files.Exists(GetParam().folder + "\\" + name));
  }
  EXPECT_EQ(StartOf("TrkWks"), 2);
}

INSTANTIATE_TEST_SUITE_P(
    Restore, StartupFolderElsewhere,
    ::testing::Values(
        FolderCase{"UserFolderInSystem32", kQuarantineStartup, "C:\\Windows\\System32"},
        FolderCase{"AllUsersFolderInSystem32", kQuarantineCommonStartup, "C:\\Windows\\System32"},
        FolderCase{"UserFolderBesideTheProfile", kQuarantineStartup, "C:\\Users\\Anna2\\Startup",
                   [](os::fake::FakePlatform& p) { p.files.AddFolder("C:\\Users\\Anna2\\Startup"); }},
        FolderCase{"UserFolderTheProfileItself", kQuarantineStartup, "C:\\Users\\Anna"},
        FolderCase{"UserFolderUpAndOut", kQuarantineStartup, "C:\\Users\\Anna\\..\\..\\Windows\\System32"},
        FolderCase{"UserFolderUpWithSlashes", kQuarantineStartup,
                   "C:\\Users\\Anna\\AppData/../../../Windows"},
        FolderCase{"UserFolderAJunction", kQuarantineStartup, "C:\\Users\\Anna\\Autostart",
                   [](os::fake::FakePlatform& p) {
                     p.files.AddJunction("C:\\Users\\Anna\\Autostart", "C:\\Windows\\System32");
                   }},
        FolderCase{
            "UserFolderBelowAJunction", kQuarantineStartup, "C:\\Users\\Anna\\Links\\System32",
            [](os::fake::FakePlatform& p) { p.files.AddJunction("C:\\Users\\Anna\\Links", "C:\\Windows"); }},
        FolderCase{"AllUsersFolderBelowAJunction", kQuarantineCommonStartup,
                   "C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs\\Startup",
                   [](os::fake::FakePlatform& p) {
                     p.files.AddFolder("C:\\Windows\\System32\\Start Menu\\Programs\\Startup");
                     // The target's matching subfolder exists, so the path through the junction
                     // leads to a real folder.
                     p.files.AddJunction("C:\\ProgramData\\Microsoft\\Windows", "C:\\Windows\\System32");
                   }},
        FolderCase{"UserFolderWithoutProfile", kQuarantineStartup, RestoreFixture::kStartup,
                   [](os::fake::FakePlatform& p) { p.shell.folderPaths.erase(os::kCsidlProfile); }}),
    [](const ::testing::TestParamInfo<FolderCase>& info) { return std::string(info.param.name); });

// ---- the quarantine the copy comes from ----

// Any program of the user can lead the quarantine elsewhere, and the copy back is made with the
// highest rights: a file read through a link would land in the startup folder for the user to read.
struct QuarantineLinkCase {
  const char* name;
  const char* link;  // below the application-data folder; empty: the quarantined files are links
};
void PrintTo(const QuarantineLinkCase& c, std::ostream* out) { *out << c.name; }

class QuarantineThroughALink : public RestoreRunTest,
                               public ::testing::WithParamInterface<QuarantineLinkCase> {};

// One link on the way to the quarantine, or at the files themselves, blocks every copy back. One
// [8029] names the quarantine, and the rest of the run still goes ahead.
TEST_P(QuarantineThroughALink, GivesNoFileBackAndIsSaidOnce) {
  const std::string quarantine = ProductDataFolder() + "\\Quarantine\\Startup";
  // The link lies inside the quarantine's own path, so the remainder after it is the part below
  // the junction.
  const std::string link = std::string(kAppData) + "\\" + GetParam().link;
  for (const char* name : {"Flotte.lnk", "Zweite.lnk"}) {
    // The files are created under the junction's target. For example, with the link at the vendor
    // folder, the rest of the quarantine path is appended to "C:\Geheim", and the run reads them
    // through the link.
    if (*GetParam().link)
      platform_.files.AddFile("C:\\Geheim" + quarantine.substr(link.size()) + "\\" + name, os::kAttrNormal,
                              "geheim");
    else
      platform_.files.AddFile(quarantine + "\\" + name, os::kAttrNormal | os::kAttrReparsePoint, "geheim");
  }
  if (*GetParam().link) platform_.files.AddJunction(link, "C:\\Geheim");
  Service("TrkWks", 4);
  WriteLog(ServiceLine("TrkWks", "2", "4"));
  UndoEverything();
  EXPECT_EQ(Messages(),
            std::vector<std::string>{"subExecuteWork: [8029] Die Quarantäne '" + quarantine +
                                     "' liegt nicht im Anwendungsdaten-Ordner des Benutzers oder "
                                     "wird über eine Verknüpfung erreicht. Es werden keine Dateien "
                                     "daraus zurückgelegt."});
  for (const char* name : {"Flotte.lnk", "Zweite.lnk"})
    EXPECT_FALSE(platform_.files.Exists(std::string(kStartup) + "\\" + name)) << name;
  EXPECT_EQ(StartOf("TrkWks"), 2);  // the rest is undone
}

INSTANTIATE_TEST_SUITE_P(
    Restore, QuarantineThroughALink,
    ::testing::Values(QuarantineLinkCase{"VendorFolderAJunction", "Kestrow Software"},
                      QuarantineLinkCase{"QuarantineAJunction", "Kestrow Software\\PC Flinkolo\\Quarantine"},
                      QuarantineLinkCase{"StartupQuarantineAJunction",
                                         "Kestrow Software\\PC Flinkolo\\Quarantine\\Startup"},
                      QuarantineLinkCase{"QuarantinedFilesLinks", ""}),
    [](const ::testing::TestParamInfo<QuarantineLinkCase>& info) { return std::string(info.param.name); });

// Profile and folder paths in the old layout, some with a closing backslash. Both startup folders
// lie inside their profiles and receive their files with no message.
TEST_F(RestoreRunTest, StartupFoldersInTheirProfilesGetTheirFilesOnWindowsXpToo) {
  platform_.system.version = os::OsVersion{os::kPlatformNT, 5, 1, 2600, "Service Pack 3", 0x100, 1};
  const std::string allUsers = "C:\\Dokumente und Einstellungen\\All Users";
  const std::string user = "C:\\Dokumente und Einstellungen\\Anna\\Startmenü\\Programme\\Autostart\\";
  platform_.shell.folderPaths[os::kCsidlProfile] = "C:\\Dokumente und Einstellungen\\Anna\\";
  platform_.shell.folderPaths[os::kCsidlCommonAppData] = allUsers + "\\Anwendungsdaten";
  platform_.shell.folderPaths[os::kCsidlStartup] = user;
  platform_.shell.folderPaths[os::kCsidlCommonStartup] = allUsers + "\\Startmenü\\Programme\\Autostart";
  platform_.files.AddFolder(user);
  platform_.files.AddFolder(allUsers + "\\Startmenü\\Programme\\Autostart");
  Quarantine(kQuarantineStartup, "Flotte.lnk", "Verweis auf Flotte");
  Quarantine(kQuarantineCommonStartup, "Alle.lnk", "Verweis für alle");
  UndoEverything();
  EXPECT_TRUE(Messages().empty()) << ::testing::PrintToString(Messages());
  // The user's folder path already ends with a backslash, so the name is appended without one.
  EXPECT_EQ(platform_.files.Content(user + "Flotte.lnk"), "Verweis auf Flotte");
  EXPECT_EQ(platform_.files.Content(allUsers + "\\Startmenü\\Programme\\Autostart\\Alle.lnk"),
            "Verweis für alle");
}

// ---- crafted text takes work in step with its length ----

TEST_F(RestoreRunTest, TheTypeOfAValueAsksForEachNameBetweenTwoPercentSignsOnce) {
  // The environment sets an empty value, a value that names another variable, one that names
  // itself and a 256-character one.
  platform_.system.environment = {{"SystemRoot", "C:\\Windows"},
                                  {"EMPTY", ""},
                                  {"A", "%B%"},
                                  {"LOOP", "%LOOP%"},
                                  {"LONG", std::string(256, 'l')}};
  const struct {
    std::string data;
    std::uint32_t type;
  } cases[] = {
      {"%SystemRoot%\\x.exe", os::kRegExpandSz},
      {"%systemroot%\\x.exe", os::kRegExpandSz},
      {"%NOTSET%SystemRoot%", os::kRegExpandSz},
      {"50% von %SystemRoot%", os::kRegExpandSz},
      {"%A%", os::kRegExpandSz},
      {"%NOTSET%\\x", os::kRegSz},
      {"%EMPTY%", os::kRegSz},
      {"%LOOP%", os::kRegSz},
      {"a%LOOP%b", os::kRegSz},
      {"%LONG%", os::kRegSz},
      {"%", os::kRegSz},
      {"%%", os::kRegSz},
      {"50% 60%", os::kRegSz},
      {"kein Prozent", os::kRegSz},
  };
  for (const auto& c : cases) {
    // The type follows from whether expanding would change the text. ExpandEnvironmentText must
    // agree with WriteBackType on every case.
    EXPECT_EQ(WriteBackType(c.data), c.type) << c.data;
    // ExpandEnvironmentText works on the string in place, so a copy is expanded and the original
    // is kept for the comparison.
    std::string expanded = c.data;
    ExpandEnvironmentText(expanded);
    EXPECT_EQ(expanded == c.data ? os::kRegSz : os::kRegExpandSz, c.type) << c.data;
  }
  // 400 repeats of "%x" make 800 characters. No more than one lookup per name between two percent
  // signs is allowed, so 400 at most.
  std::string crafted;
  for (int i = 0; i < 400; ++i) crafted += "%x";
  platform_.system.environmentLookups = 0;
  EXPECT_EQ(WriteBackType(crafted), os::kRegSz);
  EXPECT_LE(platform_.system.environmentLookups, 400u);
  // 2000 percent signs in front must not hide the set name that ends the text.
  crafted = std::string(2000, '%') + "%SystemRoot%";
  EXPECT_EQ(WriteBackType(crafted), os::kRegExpandSz);
}

// ---- what the run came to, row by row ----

TEST_F(RestoreRunTest, EveryRowIsReadBackAndTheLastPageSaysAllAreBack) {
  // Four rows: a service, a Run value, a task and a quarantined file. Each one is read back after
  // the run, and the summary counts all four as back.
  Service("TrkWks", 4);
  SwitchedOffTask("\\", "Updater");
  Quarantine(kQuarantineStartup, "Flotte.lnk", "Verweis auf Flotte");
  WriteLog(ServiceLine("TrkWks", "2", "4") + RunLine(kHkcuRun, "Blauwal", "C:\\Blauwal\\update.exe") +
           TaskLine("Updater"));
  UndoEverything();
  EXPECT_EQ(view_.summary, "Alle 4 Änderungen sind rückgängig gemacht.");
  EXPECT_TRUE(view_.notBack.empty());
  ASSERT_EQ(wizard_.results().size(), 4u);
  for (const RowUndoResult& result : wizard_.results()) {
    EXPECT_EQ(result.state, RowState::Back) << result.row;
    EXPECT_EQ(wizard_.rows()[result.row].state, RowState::Back);
    EXPECT_TRUE(result.reason.empty()) << result.reason;
  }
  std::vector<std::string> done;
  // The results are sorted before comparing, so the test does not depend on the order of the rows.
  for (const RowUndoResult& result : wizard_.results()) done.push_back(result.done);
  std::sort(done.begin(), done.end());
  EXPECT_EQ(done,
            (std::vector<std::string>{"Aufgabe eingeschaltet", "Datei aus der Quarantäne zurückgelegt",
                                      "Startwert 2 zurückgeschrieben", "Wert 'Blauwal' zurückgeschrieben"}));
  // The next opening reads the same from the machine.
  form_.Close();
  // After closing and opening again, the row states come from reading the machine, not from the
  // run's results.
  form_.Load();
  for (const RestoreRow& row : wizard_.rows()) EXPECT_EQ(row.state, RowState::Back) << row.key;
}

// A row that cannot go back, with the German reason the last page must give for it.
struct NotBackCase {
  const char* name;
  std::function<void(RestoreRunTest&)> setUp;  // the store and the machine, before the list is read
  // Null when nothing changes after the list is read.
  std::function<void(RestoreRunTest&)> meanwhile = nullptr;  // after the list is read
  std::string reason;
};
void PrintTo(const NotBackCase& c, std::ostream* out) { *out << c.name; }

// The base helpers are protected. The using-declarations make them public here, so that the case
// lambdas, which get a RestoreRunTest&, can cast to this class and call them.
class RowNotBack : public RestoreRunTest, public ::testing::WithParamInterface<NotBackCase> {
 public:
  using RestoreRunTest::Quarantine;
  using RestoreRunTest::Service;
  using RestoreRunTest::WriteLog;
  os::fake::FakePlatform& platform() { return platform_; }
};

// Each case adds one row that fails. The WerSvc row put in front still goes back, and the last
// page lists only the failed row with its reason.
TEST_P(RowNotBack, IsListedWithItsReasonOnTheLastPage) {
  Service("WerSvc", 4);
  GetParam().setUp(*this);
  // LogContent() is read before WriteLog replaces the file, so the case's own line ends up second,
  // after WerSvc.
  WriteLog(ServiceLine("WerSvc", "3", "4") + LogContent());
  form_.Load();
  ASSERT_EQ(wizard_.rows().size(), 2u);
  if (GetParam().meanwhile) GetParam().meanwhile(*this);
  view_.everything = true;
  wizard_.cmdNext_Click();
  EXPECT_EQ(StartOf("WerSvc"), 3);  // the other row goes back all the same
  EXPECT_EQ(view_.summary, "1 von 2 Änderungen sind nicht rückgängig gemacht.");
  std::string element;
  for (const RowUndoResult& result : wizard_.results()) {
    if (result.state == RowState::Back) continue;
    const RestoreRow& row = wizard_.rows()[result.row];
    // The shown element is the row's text, with the key added in parentheses when the text does
    // not already contain it.
    element = row.text.find(row.key) == std::string::npos ? row.text + " (" + row.key + ")" : row.text;
  }
  EXPECT_EQ(view_.notBack, std::vector<std::string>{element + " – " + GetParam().reason});
}

INSTANTIATE_TEST_SUITE_P(
    Restore, RowNotBack,
    ::testing::Values(
        NotBackCase{"ServiceKeyWithoutRights",
                    [](RestoreRunTest& t) {
                      // The fixture object is a RowNotBack, so this cast reaches the helpers made
                      // public there.
                      auto& test = static_cast<RowNotBack&>(t);
                      test.Service("TrkWks", 4);
                      test.platform().registry.readOnlyKeys.insert(std::string(kServicesKey) + "TrkWks");
                      test.WriteLog(RestoreFixture::ServiceLine("TrkWks", "2", "4"));
                    },
                    nullptr, "Zugriff verweigert"},
        NotBackCase{"ServiceRemovedMeanwhile",
                    [](RestoreRunTest& t) {
                      auto& test = static_cast<RowNotBack&>(t);
                      // No service named "Fort" is registered, so the row's service is missing
                      // when the run comes to it.
                      test.WriteLog(RestoreFixture::ServiceLine("Fort", "2", "4"));
                    },
                    nullptr, "Der Dienst ist nicht mehr vorhanden."},
        NotBackCase{"RunKeyWithoutRights",
                    [](RestoreRunTest& t) {
                      auto& test = static_cast<RowNotBack&>(t);
                      test.platform().registry.readOnlyKeys.insert(RestoreFixture::kRun);
                      test.WriteLog(RestoreFixture::RunLine(RestoreFixture::kHkcuRun, "Blauwal",
                                                            "C:\\Blauwal\\update.exe"));
                    },
                    nullptr, "Zugriff verweigert"},
        NotBackCase{"ValueOfAForeignKey",
                    [](RestoreRunTest& t) {
                      auto& test = static_cast<RowNotBack&>(t);
                      // HKCU\Software\Fremd is not a Run key, so this row is refused rather than
                      // written.
                      test.WriteLog(RestoreFixture::RunLine("HKCU\\Software\\Fremd", "Blauwal",
                                                            "C:\\Blauwal\\update.exe"));
                    },
                    nullptr, "Abgelehnt: Der Eintrag zeigt auf eine fremde Stelle."},
        NotBackCase{"TaskWithoutRights",
                    [](RestoreRunTest& t) {
                      auto& test = static_cast<RowNotBack&>(t);
                      test.WriteLog(RestoreFixture::TaskLine("Updater"));
                      test.platform().tasks.unavailable = static_cast<os::TaskResult>(0x80070005u);
                    },
                    nullptr, "Zugriff verweigert"},
        NotBackCase{"OtherFileInTheStartupFolder",
                    [](RestoreRunTest& t) {
                      auto& test = static_cast<RowNotBack&>(t);
                      test.Quarantine(kQuarantineStartup, "Flotte.lnk", "Verweis auf Flotte");
                      test.platform().files.AddFile(std::string(RestoreFixture::kStartup) + "\\Flotte.lnk",
                                                    os::kAttrNormal, "etwas anderes");
                    },
                    nullptr, "Im Autostart-Ordner liegt eine andere Datei dieses Namens."},
        NotBackCase{"QuarantinedFileInUse",
                    [](RestoreRunTest& t) {
                      auto& test = static_cast<RowNotBack&>(t);
                      test.Quarantine(kQuarantineStartup, "Flotte.lnk", "Verweis auf Flotte");
                      // The copy out of the quarantine fails, and error 32 gives the row's reason
                      // "Datei wird verwendet".
                      test.platform().files.failCopy.insert(ProductDataFolder() +
                                                            "\\Quarantine\\Startup\\Flotte.lnk");
                      test.platform().system.lastError = 32;
                    },
                    nullptr, "Datei wird verwendet"},
        NotBackCase{"LineChangedMeanwhile",
                    [](RestoreRunTest& t) {
                      auto& test = static_cast<RowNotBack&>(t);
                      test.Service("TrkWks", 4);
                      test.WriteLog(RestoreFixture::ServiceLine("TrkWks", "2", "4"));
                    },
                    [](RestoreRunTest& t) {
                      auto& test = static_cast<RowNotBack&>(t);
                      test.WriteLog(RestoreFixture::ServiceLine("WerSvc", "3", "4") +
                                    RestoreFixture::ServiceLine("Spooler", "2", "4"));
                    },
                    "Abgelehnt: Die Zeile im Änderungsprotokoll nennt nicht mehr diese Änderung."}),
    [](const ::testing::TestParamInfo<NotBackCase>& info) { return std::string(info.param.name); });

// A row that is back already is left as it is: undoing it once more writes nothing.
TEST_F(RestoreRunTest, ARowThatIsBackAlreadyIsNotWrittenAgain) {
  // The service is already at 2 and the Run value is already set. The run counts both rows as back
  // and writes nothing.
  Service("TrkWks", 2);
  WriteLog(ServiceLine("TrkWks", "2", "4") + RunLine(kHkcuRun, "Blauwal", "C:\\Blauwal\\update.exe"));
  WriteRegString(Hive::CurrentUser, kRun, "Blauwal", "C:\\Blauwal\\update.exe");
  int writes = 0;
  // Counts every registry write the run makes.
  platform_.registry.afterChange = [&] { ++writes; };
  UndoEverything();
  EXPECT_EQ(writes, 0);
  EXPECT_EQ(view_.summary, "Alle 2 Änderungen sind rückgängig gemacht.");
  for (const RowUndoResult& result : wizard_.results())
    EXPECT_EQ(result.done, "nichts (war schon wieder da)");
}

// A later line of the value that the undo refuses (an add-on's line naming a Run key) writes nothing,
// so it cannot stand for the value: the earlier line still goes back.
TEST_F(RestoreRunTest, ALaterLineOfTheSameValueThatIsRefusedLeavesTheEarlierOneToGoBack) {
  // The second line names the same Run value but is an add-on line, so it is refused and writes
  // nothing. It therefore cannot stand for the value, and the first line is still written back.
  WriteLog(RunLine(kHkcuRun, "Blauwal", "C:\\Blauwal\\update.exe") +
           Line({kLogRegDelete, kHkcuRun, "Blauwal", kEvil, kSubKindDeactIEaddon, "Leiste", "2011-03-16"}));
  UndoEverything();
  EXPECT_EQ(Messages(), std::vector<std::string>{kRefused});
  EXPECT_EQ(Value(Hive::CurrentUser, kRun, "Blauwal"), Sz("C:\\Blauwal\\update.exe"));
  for (const RowUndoResult& result : wizard_.results())
    if (wizard_.rows()[result.row].key == "C:\\Blauwal\\update.exe") {
      EXPECT_EQ(result.state, RowState::Back) << result.reason;
    }
}

// A row back already whose value a later line of another row writes over is not back afterwards
// because of this run: that is its reason, not a change by someone else.
TEST_F(RestoreRunTest, ARowBackAlreadyThatALaterLineWritesOverIsToldWhy) {
  // The earlier row is already back before the run. The later row's line then writes over the same
  // value, and the earlier row's reason says so instead of blaming another program.
  WriteLog(RunLine(kHkcuRun, "Blauwal", "C:\\Zebra\\zebra.exe", "2011-03-15") +
           RunLine(kHkcuRun, "Blauwal", "C:\\Affe\\affe.exe", "2011-04-02"));
  // The earlier row was undone alone.
  WriteRegString(Hive::CurrentUser, kRun, "Blauwal", "C:\\Zebra\\zebra.exe");
  UndoEverything();
  EXPECT_EQ(Value(Hive::CurrentUser, kRun, "Blauwal"), Sz("C:\\Affe\\affe.exe"));
  for (const RowUndoResult& result : wizard_.results())
    if (wizard_.rows()[result.row].key == "C:\\Zebra\\zebra.exe") {
      EXPECT_EQ(result.reason, "Eine spätere Änderung desselben Werts gilt.") << result.done;
    }
}

// A service and a task may carry one name; undoing everything brings back both.
TEST_F(RestoreRunTest, AServiceAndATaskOfOneNameBothComeBack) {
  // A service and a task share one name. They are separate rows, and both come back.
  Service("Blauwal", 4);
  SwitchedOffTask("\\", "Blauwal");
  WriteLog(ServiceLine("Blauwal", "2", "4") + TaskLine("Blauwal"));
  UndoEverything();
  EXPECT_EQ(StartOf("Blauwal"), 2);
  EXPECT_TRUE(platform_.tasks.tasks.at("\\Blauwal").definition.settings.enabled) << view_.summary;
}

}  // namespace
}  // namespace flinkolo
