/*
 * Drives the optimization run through the wizard on a fake platform and checks its effects: ended
 * processes, service start values, change-log lines, counters and the last-optimize setting, the
 * order of the later stages, and the simulated clock. RecordingStages makes the later stages only
 * note their names. Several tests build a real RunStages with its own work and wizard to check
 * registry, task and file effects. Every test starts from reset program state, on a machine with
 * two listed services, a Windows process and one process to end.
 */
#include <gtest/gtest.h>

#include "core/program_error.h"
#include "core/program_state.h"
#include "core/progress.h"
#include "core/settings.h"
#include "engine/change_log.h"
#include "engine/installed_programs.h"
#include "engine/ie_addons.h"
#include "engine/services.h"
#include "os/fake/fake_platform.h"
#include "tests/wizard/fake_wizard_view.h"
#include "wizard/optimization_run.h"

namespace flinkolo {
namespace {

// Roaming application-data folder: the change log sits below it, and Log() reads it from there.
constexpr const char* kAppData = "C:\\Users\\Anna\\AppData\\Roaming";

// The later stages record when they run; one of them can ask to cancel.
class RecordingStages : public RunStages {
 public:
  void DisableIEAddOns() override { Note("addons"); }
  void EmptyTempFolders() override { Note("temp"); }
  void RemoveAutostartEntries() override { Note("autostart"); }
  void DisableScheduledDefrag() override { Note("defrag"); }
  void LoadInstalledPrograms() override { Note("programs"); }
  void subLoadUninstallList() override { Note("uninstallList"); }
  void subAutoStartProgrammListeAufbereiten() override { Note("programList"); }
  // Records the stage and then sets the global cancel flag if this is the chosen stage. A test can
  // thus cancel from inside a stage and check which stages still ran.
  void Note(const std::string& stage) {
    calls.push_back(stage);
    if (stage == cancelAt) gblnCancel = true;
  }
  std::vector<std::string> calls;
  // Name of the stage whose call asks to cancel.
  std::string cancelAt;
};

class RunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The globals outlive each test, so they are reset before this test sets its own values.
    ResetProgramState();
    intLastLine = 0;
    gblnIsNT = true;
    gsGreenListByDefault = settings::kDefaultGreenList;
    platform_.system.environment = {{"SystemRoot", "C:\\Windows"}, {"USERNAME", "Anna"}, {"COMPUTERNAME", "PC"}};
    platform_.shell.folderPaths[os::kCsidlAppData] = kAppData;
    platform_.files.AddFolder(kAppData);
    // A fixed start time makes the date written into the log lines and the last-optimize setting
    // predictable.
    platform_.clock.startSeconds = 1300147200 + 3600;  // 2011-03-15 01:00
    // One logged-on user allows processes to be ended; AnotherUserStopsEndingProcesses adds a
    // second one.
    platform_.processes.users = std::vector<os::LoggedOnUser>{{"Anna", "PC", "", ""}};
    // Attach is called once the wizard, view and form exist. wizard_ is declared after work_, so
    // the work cannot be given the wizard in its constructor.
    work_.Attach(wizard_, view_, form_);
    // A machine with two services of the list, one process to end and the Windows processes.
    WriteRegNumber(Hive::LocalMachine, std::string(kServicesKey) + "TrkWks", "Start", 2);
    // The two services start at 2 and 3. The first test's log shows each old value, with 4 as the
    // new value for both.
    WriteRegNumber(Hive::LocalMachine, std::string(kServicesKey) + "WerSvc", "Start", 3);
    // A Windows process that the run must leave running; only notepad_ is expected among the ended
    // processes.
    platform_.processes.Start("C:\\Windows\\System32\\svchost.exe");
    notepad_ = platform_.processes.Start("C:\\Windows\\notepad.exe");
    // Loading the form loads the wizard, and before it closes the form asks QueryUnload with the
    // program as the source.
    form_.onLoad = [this] { wizard_.Load(); };
    form_.canClose = [this] { return wizard_.QueryUnload(CloseSource::Program); };
  }
  void TearDown() override {
    // Closes the change log that the run opened before the globals are reset for the next test.
    CloseChangeLog();
    ResetProgramState();
  }
  // The tests compare this content byte for byte, including the CRLF line ends.
  std::string Log() { return platform_.files.Content(std::string(kAppData) + "\\Kestrow Software\\PC Flinkolo\\log.txt"); }
  // The fallbacks "(none)" and -1 let a test tell a setting that was never written from one
  // holding a real value.
  std::string Setting(const char* name) { return settings::ReadText(name, "(none)"); }
  std::int32_t Number(const char* name) { return settings::ReadNumber(name, -1); }

  os::fake::FakePlatform platform_;
  FakeView view_;
  RecordingStages stages_;
  // The order of these members matters: work_ needs stages_, and wizard_ needs view_, work_ and
  // form_, which are all declared above it.
  OptimizationWork work_{stages_};
  os::fake::FakeForm form_{"frmAssistentOptimizer"};
  OptimizerWizard wizard_{view_, work_, form_};
  // Process id of the one process that the run is expected to end.
  std::uint32_t notepad_ = 0;
};

TEST_F(RunTest, QuickOptimizationEndingProcesses) {
  form_.Load();
  wizard_.cmdNext_Click();  // page 20
  view_.endProcesses = true;
  // The single queued answer is used up by the warning shown before processes are ended.
  platform_.ui.answers = {os::kIdYes};
  wizard_.cmdNext_Click();  // the warning, then the run

  // Exactly one message, the warning: any other message during the run would raise the count.
  ASSERT_EQ(platform_.ui.shown.size(), 1u);
  EXPECT_EQ(platform_.ui.shown[0].caption, "WARNUNG!");
  EXPECT_EQ(platform_.processes.terminated, (std::vector<std::uint32_t>{notepad_}));
  EXPECT_TRUE(gblnRestartRequired);
  EXPECT_EQ(Log(), "\"ChangeService\",\"TrkWks\",\"2\",\"4\",\"\",\"\",\"2011-03-15\"\r\n"
                   "\"ChangeService\",\"WerSvc\",\"3\",\"4\",\"\",\"\",\"2011-03-15\"\r\n");
  // Two services changed. The previous process count of 2 matches the two processes started in
  // SetUp.
  EXPECT_EQ(Number(settings::kTunedCount), 2);
  EXPECT_EQ(Number(settings::kPreviousProcessCount), 2);
  EXPECT_EQ(Setting(settings::kLastOptimize), "2011-03-15");
  // The later stages run in this fixed order after the services stage.
  EXPECT_EQ(stages_.calls, (std::vector<std::string>{"addons", "temp", "autostart", "defrag", "programs",
                                                     "uninstallList", "programList"}));
  EXPECT_TRUE(wizard_.mblnChangesMade);
  EXPECT_FALSE(wizard_.mblnWorkInProgress);
  EXPECT_EQ(gfrmCurrentWizard, &form_);
  EXPECT_EQ(wizard_.miAktStep, kPageWindowsFunctions);  // on from page 110
  // One second per new line (a process line, a service line: both services share line 1), then the
  // waits in whole seconds: 1 after the processes, 1 after the add-ons, 0.2 s, 2 after the tasks.
  EXPECT_EQ(platform_.clock.nowMs, 1000u + 1000u + 1000u + 1000u + 200u + 1800u);
}

TEST_F(RunTest, ARunWithoutItsLogToldOnceChangesOnlyWhatNeedsNoRecord) {
  const std::string addOn = std::string(kIEExtensionsKey) + "\\{92780B25-18CC-41C8-B9BE-3C9C571A8263}";
  const std::string run = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
  const std::string temp = "C:\\Users\\Anna\\AppData\\Local\\Temp";
  WriteRegString(Hive::LocalMachine, addOn, "ButtonText", "Research");
  WriteRegString(Hive::CurrentUser, run, "Blauwal", "C:\\Blauwal\\upd.exe");
  os::TaskDefinition defrag;
  defrag.triggers = {{os::kTriggerTime, "", ""}};
  platform_.tasks.AddTask(kDefragTaskFolder, kDefragTaskName, defrag);
  platform_.system.environment["TEMP"] = temp;
  platform_.files.AddFile(temp + "\\setup.log");
  const std::string log = std::string(kAppData) + "\\Kestrow Software\\PC Flinkolo\\log.txt";
  // The log file already exists and is read-only, so it cannot be opened for writing; lastError 5
  // is the code the message quotes.
  platform_.files.AddFile(log, os::kAttrReadOnly);
  platform_.system.lastError = 5;
  // The real stages act on the fake registry, files and tasks instead of only noting their names.
  RunStages real;
  OptimizationWork work{real};
  OptimizerWizard wizard{view_, work, form_};
  work.Attach(wizard, view_, form_);
  form_.onLoad = [&] { wizard.Load(); };
  form_.Load();
  wizard.cmdNext_Click();  // page 20
  view_.endProcesses = true;
  platform_.ui.answers = {os::kIdYes};
  // Next on page 20 shows the warning, then starts the run.
  wizard.cmdNext_Click();

  ASSERT_EQ(platform_.ui.shown.size(), 2u);  // the warning, then the one message of the run
  EXPECT_EQ(platform_.ui.shown[1].text,
            "subExecuteWork: [5] Das Änderungsprotokoll " + log +
                " kann nicht geöffnet werden (Fehler 5). Es wird nichts geändert, was "
                "sich nicht rückgängig machen ließe.");
  EXPECT_EQ(platform_.ui.shown[1].style, os::kMbOk | os::kMbIconStop);
  // What needs no record is done.
  EXPECT_EQ(platform_.processes.terminated, (std::vector<std::uint32_t>{notepad_}));
  EXPECT_FALSE(platform_.files.Exists(temp + "\\setup.log"));
  // Nothing else changes.
  EXPECT_EQ(ReadRegNumber(Hive::LocalMachine, std::string(kServicesKey) + "TrkWks", "Start", 0), 2);
  EXPECT_EQ(ReadRegString(Hive::LocalMachine, addOn, "ButtonText", "gone"), "Research");
  EXPECT_EQ(ReadRegString(Hive::CurrentUser, run, "Blauwal", "gone"), "C:\\Blauwal\\upd.exe");
  EXPECT_TRUE(
      platform_.tasks.tasks.at("\\Microsoft\\Windows\\Defrag\\ScheduledDefrag").definition.settings.enabled);
  // The log stays empty and nothing is counted, because every change that needs a record was
  // skipped.
  EXPECT_EQ(platform_.files.Content(log), "");
  EXPECT_EQ(Number(settings::kTunedCount), 0);
  EXPECT_FALSE(ChangesNeedRecords());
  EXPECT_EQ(wizard.miAktStep, kPageWindowsFunctions);
}

TEST_F(RunTest, NoAnswerToTheWarningLeavesPage20AndNothingRuns) {
  form_.Load();
  wizard_.cmdNext_Click();
  view_.endProcesses = true;
  // No to the warning keeps page 20: no process ends and the last-optimize setting stays
  // unwritten.
  platform_.ui.answers = {os::kIdNo};
  wizard_.cmdNext_Click();
  EXPECT_EQ(wizard_.miAktStep, kPageEndProcesses);
  EXPECT_TRUE(platform_.processes.terminated.empty());
  EXPECT_EQ(Setting(settings::kLastOptimize), "(none)");
}

TEST_F(RunTest, NotEndingProcessesRunsEverythingElse) {
  form_.Load();
  wizard_.cmdNext_Click();
  // The second Next leaves endProcesses at the fake's false, so no warning is asked and the run
  // goes straight on.
  wizard_.cmdNext_Click();
  EXPECT_TRUE(platform_.ui.shown.empty());  // no warning without ending processes
  EXPECT_TRUE(platform_.processes.terminated.empty());
  EXPECT_FALSE(gblnRestartRequired);
  EXPECT_EQ(Number(settings::kTunedCount), 2);
  EXPECT_EQ(Setting(settings::kLastOptimize), "2011-03-15");
}

TEST_F(RunTest, AnotherUserStopsEndingProcesses) {
  // A second user logged on to the same computer.
  platform_.processes.users->push_back({"Bernd", "PC", "", ""});
  form_.Load();
  wizard_.cmdNext_Click();
  view_.endProcesses = true;
  work_.EndProcessesOptionSelected();  // the option's click
  ASSERT_EQ(platform_.ui.shown.size(), 1u);
  EXPECT_EQ(platform_.ui.shown[0].text,
            "Es sind noch andere Benutzer (Bernd) am Computer angemeldet! Die Prozesse können deshalb nicht beendet "
            "werden. Sie können fortfahren ohne die Prozesse zu beenden oder melden Sie die anderen Benutzer zuerst ab.");
  EXPECT_EQ(platform_.ui.shown[0].style, os::kMbOk | os::kMbIconStop);
  // After the message, the option is switched back off through SelectNoProcesses.
  EXPECT_FALSE(view_.endProcesses);
  // Selected anyway: the run itself still spares the processes.
  view_.endProcesses = true;
  platform_.ui.answers = {os::kIdYes};
  wizard_.cmdNext_Click();
  EXPECT_TRUE(platform_.processes.terminated.empty());
  EXPECT_FALSE(gblnRestartRequired);
}

TEST_F(RunTest, ManualModeWithOnlyTheTemporaryFolders) {
  // Manual mode starts on the step-selection page, and only ticked step codes run.
  wizard_.subStartInManualMode();
  // Only the temp-folder code is ticked. The add-on, autostart and defrag stages are skipped,
  // while the three program-list stages still run.
  view_.ticked = {"detf"};
  wizard_.cmdNext_Click();
  EXPECT_EQ(stages_.calls, (std::vector<std::string>{"temp", "programs", "uninstallList", "programList"}));
  // Emptying the temporary folders is neither counted nor written to the log.
  EXPECT_EQ(Number(settings::kTunedCount), 0);
  EXPECT_EQ(Log(), "");
  EXPECT_TRUE(wizard_.mblnChangesMade);
  EXPECT_EQ(wizard_.miAktStep, kPageFinished);
  // Unloading after changes were made registers the task.
  wizard_.Unload();
  EXPECT_EQ(platform_.tasks.tasks.count("\\PC Flinkolo"), 1u);  // the statistics start at the next logon
}

TEST_F(RunTest, ScheduledTasksStageOnlyFromVista) {
  // With this older version the defrag stage does not run, even though "dest" is ticked.
  platform_.system.version = os::OsVersion{2, 5, 1, 2600, "Service Pack 3", 0x100, 1};
  wizard_.subStartInManualMode();
  view_.ticked = {"dest"};
  wizard_.cmdNext_Click();
  EXPECT_EQ(stages_.calls, (std::vector<std::string>{"programs", "uninstallList", "programList"}));
}

TEST_F(RunTest, TheScheduledTasksStageSwitchesTheWindowsDefragmentationOff) {
  os::TaskDefinition defrag;
  defrag.triggers = {{os::kTriggerTime, "", ""}};
  // An untouched task reads as enabled, as the log-failure test shows, so the stage must switch it
  // off.
  platform_.tasks.AddTask(kDefragTaskFolder, kDefragTaskName, defrag);
  RunStages real;
  OptimizationWork work{real};
  OptimizerWizard wizard{view_, work, form_};
  work.Attach(wizard, view_, form_);
  wizard.subStartInManualMode();
  view_.ticked = {"dest"};
  wizard.cmdNext_Click();
  EXPECT_FALSE(
      platform_.tasks.tasks.at("\\Microsoft\\Windows\\Defrag\\ScheduledDefrag").definition.settings.enabled);
  // The log line names the task and records its old state 1 and new state 0.
  EXPECT_EQ(Log(), "\"SchTaskDeactivate\",\"ScheduledDefrag\",\"1\",\"0\",\"\",\"\",\"2011-03-15\"\r\n");
  EXPECT_EQ(Number(settings::kTunedCount), 1);
}

TEST_F(RunTest, TheAddOnAndTemporaryFolderStagesRemoveTheAddOnsAndEmptyTheFolders) {
  const std::string addOn = std::string(kIEExtensionsKey) + "\\{92780B25-18CC-41C8-B9BE-3C9C571A8263}";
  WriteRegString(Hive::LocalMachine, addOn, "ButtonText", "Research");
  platform_.system.environment["TEMP"] = "C:\\Users\\Anna\\AppData\\Local\\Temp";
  platform_.files.AddFile("C:\\Users\\Anna\\AppData\\Local\\Temp\\setup.log");
  RunStages real;
  OptimizationWork work{real};
  OptimizerWizard wizard{view_, work, form_};
  work.Attach(wizard, view_, form_);
  wizard.subStartInManualMode();
  view_.ticked = {"deie", "detf"};
  wizard.cmdNext_Click();
  // The whole add-on key goes. The log line keeps the key path, the value name and its old text.
  EXPECT_FALSE(platform_.registry.KeyExists(Hive::LocalMachine, addOn));
  EXPECT_EQ(Log(),
            "\"RegDelete\",\"HKLM\\" + addOn +
                "\",\"ButtonText\",\"Research\",\"deactIEaddon\",\"Internet Explorer Add-On 'Research'\","
                "\"2011-03-15\"\r\n");
  EXPECT_EQ(Number(settings::kTunedCount), 1);
  EXPECT_FALSE(platform_.files.Exists("C:\\Users\\Anna\\AppData\\Local\\Temp\\setup.log"));
  EXPECT_TRUE(platform_.files.Exists("C:\\Users\\Anna\\AppData\\Local\\Temp"));  // emptied, kept
}

TEST_F(RunTest, CancelDuringAStageFinishesItAndClosesTheWizard) {
  form_.Load();
  wizard_.cmdNext_Click();
  // Cancel is asked for during the first later stage. That stage still completes, and no later
  // stage starts.
  stages_.cancelAt = "addons";
  wizard_.cmdNext_Click();
  EXPECT_EQ(stages_.calls, (std::vector<std::string>{"addons"}));
  EXPECT_EQ(Number(settings::kTunedCount), 2);  // the services stage ran before
  EXPECT_EQ(Setting(settings::kLastOptimize), "2011-03-15");  // completed at step 8
  EXPECT_TRUE(wizard_.closedByRun);
  // The run closes the form itself: the wizard is unloaded and left on the transit page.
  EXPECT_FALSE(form_.loaded);
  EXPECT_EQ(wizard_.miAktStep, kPageTransit);
}

TEST_F(RunTest, CancelWhileEndingProcessesCountsAsNotCompleted) {
  form_.Load();
  wizard_.cmdNext_Click();
  view_.endProcesses = true;
  platform_.ui.answers = {os::kIdYes};
  // The user closes the wizard while processes are ended; the close question is answered Yes.
  platform_.clock.onDoEvents = [&] {
    // The close is asked only once, because the Yes sets gblnCancel and later DoEvents calls then
    // do nothing.
    if (wizard_.mblnWorkInProgress && !gblnCancel) {
      platform_.ui.answers.push_back(os::kIdYes);
      wizard_.QueryUnload(CloseSource::CloseButton);
    }
  };
  wizard_.cmdNext_Click();
  // A cancel while processes are ended stops the run before any later stage, before the service
  // log lines and before the last-optimize setting.
  EXPECT_TRUE(stages_.calls.empty());
  EXPECT_EQ(Log(), "");
  EXPECT_EQ(Setting(settings::kLastOptimize), "(none)");
  EXPECT_FALSE(form_.loaded);
}

TEST_F(RunTest, AFailingStatementIsShownAndTheRunGoesOn) {
  class Failing : public RecordingStages {
    // Only the temp stage throws. Its error is shown as one stop message, prefixed with the
    // handler name and the error number, and the other stages still run.
    void EmptyTempFolders() override { throw ProgramError(70, "Zugriff verweigert"); }
  } failing;
  OptimizationWork work{failing};
  OptimizerWizard wizard{view_, work, form_};
  work.Attach(wizard, view_, form_);
  wizard.Load();
  wizard.cmdNext_Click();
  wizard.cmdNext_Click();
  ASSERT_EQ(platform_.ui.shown.size(), 1u);
  EXPECT_EQ(platform_.ui.shown[0].text, "subExecuteWork: [70] Zugriff verweigert");
  EXPECT_EQ(platform_.ui.shown[0].style, os::kMbOk | os::kMbIconStop);
  EXPECT_EQ(failing.calls, (std::vector<std::string>{"addons", "autostart", "defrag", "programs", "uninstallList",
                                                     "programList"}));
  // The failure does not keep the run from completing.
  EXPECT_EQ(Setting(settings::kLastOptimize), "2011-03-15");
}

TEST_F(RunTest, AFailingCallSkipsNothingElseOfItsStage) {
  class Failing : public RecordingStages {
    void DisableIEAddOns() override { Fail("addons"); }
    void EmptyTempFolders() override { Fail("temp"); }
    void DisableScheduledDefrag() override { Fail("defrag"); }
    // The stage is noted before the throw, so a cancel tied to that stage is already set when the
    // error comes.
    void Fail(const std::string& stage) {
      Note(stage);
      throw ProgramError(5, "Zugriff verweigert");
    }
  };
  {
    Failing failing;
    OptimizationWork work{failing};
    OptimizerWizard wizard{view_, work, form_};
    work.Attach(wizard, view_, form_);
    wizard.subStartInManualMode();
    view_.ticked = {"deie", "detf", "dest"};
    wizard.cmdNext_Click();
    // One stop message for each of the three failing stages.
    EXPECT_EQ(platform_.ui.shown.size(), 3u);
    // The pauses after the failed calls still come: 1 s, 0.2 s, and 2 s counted in whole seconds.
    EXPECT_EQ(platform_.clock.nowMs, 1000u + 200u + 1800u);
  }
  {
    // The failing stage asks to cancel as well: only the stage itself can mark the changes.
    Failing failing;
    // The defrag stage both fails and asks to cancel; the changes are still marked as made.
    failing.cancelAt = "defrag";
    OptimizationWork work{failing};
    OptimizerWizard wizard{view_, work, form_};
    work.Attach(wizard, view_, form_);
    wizard.subStartInManualMode();
    view_.ticked = {"dest"};
    wizard.cmdNext_Click();
    EXPECT_EQ(failing.calls, (std::vector<std::string>{"defrag"}));
    EXPECT_TRUE(wizard.mblnChangesMade);
  }
}

TEST_F(RunTest, TheProgramsOwnStagesTakeTheAutostartEntriesAndReadTheInstalledPrograms) {
  const std::string run = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
  WriteRegString(Hive::CurrentUser, run, "Blauwal", "C:\\Blauwal\\update.exe");
  WriteRegString(Hive::LocalMachine, std::string(kUninstallKey) + "Blauwal", "DisplayName", "Blauwal Update");
  // Real stages, used here for the autostart entries and the reading of the installed programs.
  RunStages own;
  OptimizationWork work{own};
  OptimizerWizard wizard{view_, work, form_};
  work.Attach(wizard, view_, form_);
  wizard.subStartInManualMode();
  // Only the autostart code is ticked. The Run entry is deleted and logged, and the installed
  // programs are read by the program-list stages that every manual run performs.
  view_.ticked = {"deau"};
  wizard.cmdNext_Click();
  EXPECT_FALSE(platform_.registry.QueryValue(Hive::CurrentUser, run, "Blauwal"));
  EXPECT_EQ(Log(),
            "\"RegDelete\",\"HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Run\",\"Blauwal\","
            "\"C:\\Blauwal\\update.exe\",\"AutoStartDel\",\"\",\"2011-03-15\"\r\n");
  // Exactly the one uninstall entry written above is read, under its key name.
  ASSERT_EQ(InstalledPrograms().Count(), 1u);
  EXPECT_EQ(InstalledPrograms().Item("Blauwal")->DisplayName, "Blauwal Update");
}

TEST(KsSleep, WaitsWholeSecondsAndStopsOnCancel) {
  ResetProgramState();
  os::fake::FakePlatform platform;
  // The clock starts mid-second. KS_Sleep(2) ends at the second whole-second mark, 2000, so it
  // waits 1500 ms rather than 2000.
  platform.clock.nowMs = 500;
  KS_Sleep(2);
  EXPECT_EQ(platform.clock.nowMs, 2000u);
  // The wait calls DoEvents as the clock advances. The cancel at 2100 stops a 5-second wait there
  // instead of at 7000.
  platform.clock.onDoEvents = [&] { gblnCancel = platform.clock.nowMs >= 2100; };
  KS_Sleep(5);
  EXPECT_EQ(platform.clock.nowMs, 2100u);
  ResetProgramState();
}

}  // namespace
}  // namespace flinkolo
