/*
 * Tests the program's start and end: how the argument text picks a run mode, the one-job guard,
 * the Main run with its windows, the clean-up of the start at the next logon, and EndProgram with
 * its restart prompt, as well as child window placement and fading. A fake platform stands in for
 * the registry, the task scheduler, the clock, message boxes and exit codes. Window events are
 * driven through the clock's DoEvents hook, which tests use to close windows after a number of
 * rounds. TestWindows writes every window action and program call into one journal, so a test can
 * check their order.
 */
#include <gtest/gtest.h>

#include "core/loaded_forms.h"
#include "core/program.h"
#include "core/program_state.h"
#include "core/settings.h"
#include "os/fake/fake_platform.h"

namespace flinkolo {
namespace {

using os::fake::FakeForm;

TEST(RunMode, WholeArgumentTextLowerCased) {
  // Only a whole argument text that starts with a slash is a switch, matched without regard to
  // case, with trailing blanks or tabs ignored. A leading blank or a missing slash gives Normal,
  // and a known switch followed by more text is unknown.
  struct {
    const char* args;
    RunMode mode;
  } cases[] = {{"/stat", RunMode::Statistics},
               {"/STAT", RunMode::Statistics},
               {"/Start", RunMode::StartAtLogon},
               {"/Restore", RunMode::Restore},
               {"/?", RunMode::Switches},
               {"/restore  ", RunMode::Restore},
               {"/stat\t", RunMode::Statistics},
               {"", RunMode::Normal},
               {"stat", RunMode::Normal},
               {" /stat", RunMode::Normal},
               {"restore", RunMode::Normal},
               {"C:\\Daten\\x.txt", RunMode::Normal},
               {"/stat x", RunMode::UnknownSwitch},
               {"/startx", RunMode::UnknownSwitch},
               {"/restore all", RunMode::UnknownSwitch},
               {"/h", RunMode::UnknownSwitch}};
  for (auto& c : cases) EXPECT_EQ(RunModeOf(c.args), c.mode) << c.args;
}

TEST(JobScope, OneJobAtATime) {
  ResetProgramState();
  {
    JobScope first;
    EXPECT_TRUE(first);
    EXPECT_TRUE(gblnWorkInProgress);
    {
      JobScope second;  // refused while the first holds the job
      EXPECT_FALSE(second);
    }
    EXPECT_TRUE(gblnWorkInProgress);  // a refused scope gives back nothing
    // Release gives the job back before the scope ends.
    first.Release();
    EXPECT_FALSE(gblnWorkInProgress);
    JobScope next;
    EXPECT_TRUE(next);
    first.Release();  // released once only: the next job keeps it
    EXPECT_TRUE(gblnWorkInProgress);
  }
  // At the end of the block next still held the job, so its end clears the flag; first, already
  // released, changes nothing.
  EXPECT_FALSE(gblnWorkInProgress);
}

// The windows of a run: a main window that the "user" closes after a while, and a
// statistics window that closes itself after a while.
class TestWindows : public ProgramWindows {
 public:
  // The main window gets real bounds so child windows can be placed against it; both windows write
  // into the shared journal.
  explicit TestWindows(std::vector<std::string>& journal) : main("main", {1000, 2000, 9000, 6000}), stats("stats") {
    main.journal = &journal;
    stats.journal = &journal;
    journal_ = &journal;
  }
  os::Form& MainWindow() override { return main; }
  os::Form* StatisticsWindow() override { return &stats; }
  void UninstallPendingPrograms() override { journal_->push_back("uninstall"); }
  // Stands for the restore run; its return value becomes the program's exit code, which the switch
  // test sets to 1 to see it come through.
  int RestoreWithoutWindows() override {
    journal_->push_back("restore");
    return restoreExitCode;
  }

  FakeForm main;
  FakeForm stats;
  int restoreExitCode = 0;

 private:
  std::vector<std::string>* journal_;
};

class MainRun : public ::testing::Test {
 protected:
  void SetUp() override { ResetProgramState(); }
  void TearDown() override { ResetProgramState(); }

  // Closes the statistics window after statsRounds event rounds, the main window after mainRounds.
  void Run(int statsRounds, int mainRounds) {
    int rounds = 0;
    // Each DoEvents call counts one round. Once the count reaches its number, the statistics
    // window is closed and the main window hidden, after which Main goes on to close the main
    // window.
    platform_.clock.onDoEvents = [&] {
      ++rounds;
      if (windows_.stats.visible && rounds >= statsRounds) windows_.stats.Close();
      if (windows_.main.visible && rounds >= mainRounds) windows_.main.Hide();
    };
    Main(windows_);
  }

  os::fake::FakePlatform platform_;
  std::vector<std::string> journal_;
  // Declared after journal_, so the reference it receives is to a vector that is already
  // constructed.
  TestWindows windows_{journal_};
};

TEST_F(MainRun, NormalRunWaitsForTheMainWindowAndEndsWithExitCodeZero) {
  // Main reads this value from the settings key, clears the restore and uninstall flags, detects
  // NT, and waits for the main window through five rounds.
  platform_.registry.SetValue(settings::kHive, settings::kKey, "GreenListByDefault", {os::kRegSz, "a.exe|"});
  gblnRestoreMode = true;
  gblnUninstallRunning = true;
  Run(0, 5);
  EXPECT_EQ(gsAppTitle, "PC Flinkolo");
  EXPECT_EQ(gsGreenListByDefault, "a.exe|");
  EXPECT_FALSE(gblnRestoreMode);
  EXPECT_FALSE(gblnUninstallRunning);
  EXPECT_TRUE(gblnIsNT);
  EXPECT_EQ(journal_, (std::vector<std::string>{"main.Load", "main.Show", "main.Close"}));
  EXPECT_EQ(platform_.clock.nowMs, 50u);  // 10 ms per round
  EXPECT_EQ(platform_.system.exitCodes, (std::vector<int>{0}));
  EXPECT_TRUE(platform_.ui.shown.empty());
}

TEST_F(MainRun, DefaultAllowedListWhenTheSettingIsMissing) {
  Run(0, 1);
  EXPECT_EQ(gsGreenListByDefault, "C:\\Program Files\\Windows Sidebar\\sidebar.exe /autoRun|");
}

TEST_F(MainRun, StatisticsRunShowsTheMainWindowOnlyAfterTheStatistics) {
  platform_.system.arguments = "/STAT";
  // Both windows close at round 3, but the main window is loaded only after the statistics close,
  // so it takes one more round: three 5 ms rounds, then one 10 ms round.
  Run(3, 3);
  EXPECT_EQ(journal_, (std::vector<std::string>{"stats.Load", "stats.Show", "stats.Close", "main.Load", "main.Show",
                                                "main.Close"}));
  EXPECT_EQ(windows_.stats.owner, nullptr);
  EXPECT_EQ(platform_.clock.nowMs, 3 * 5u + 10u);  // 5 ms per round while the statistics show, then 10
}

TEST_F(MainRun, StatisticsRunFinishesAPendingUninstallFirst) {
  platform_.system.arguments = "/stat";
  // A tab-separated program list under this value is a pending uninstall. Main then shows the main
  // window, runs the uninstall, shows the statistics, and shows the main window again once they
  // close.
  WriteRegString(settings::kHive, settings::kKey, settings::kDeinstallPrograms, "\tProg\t");
  Run(2, 4);
  EXPECT_EQ(journal_, (std::vector<std::string>{"main.Load", "main.Show", "uninstall", "stats.Load", "stats.Show",
                                                "stats.Close", "main.Show", "main.Close"}));
}

TEST_F(MainRun, ClosingTheMainWindowDuringStatisticsShowsItAgainAfterwards) {
  platform_.system.arguments = "/stat";
  WriteRegString(settings::kHive, settings::kKey, settings::kDeinstallPrograms, "\tProg\t");
  int rounds = 0;
  platform_.clock.onDoEvents = [&] {
    ++rounds;
    // Hiding the main window in round 1 does not end the run while the statistics show; the main
    // window is shown a second time afterwards and the run waits for it again.
    if (rounds == 1) windows_.main.Hide();           // the user closes the main window
    if (rounds == 3) windows_.stats.Close();         // then the statistics
    if (rounds == 6) windows_.main.Hide();
  };
  Main(windows_);
  EXPECT_EQ(windows_.main.showCalls, 2);
  // Three 5 ms rounds while the statistics show, then three 10 ms rounds until the second hide in
  // round 6.
  EXPECT_EQ(platform_.clock.nowMs, 3 * 5u + 3 * 10u);
}

TEST_F(MainRun, StartModeRegistersTheRunOnceValueOnXp) {
  // On this XP version the next start goes to the RunOnce value with the program path, and the
  // task scheduler is not touched.
  platform_.system.version = os::OsVersion{2, 5, 1, 2600, "Service Pack 3", 0x100, 1};
  platform_.system.programPath = "C:\\Programme\\PC Flinkolo\\pcflinkolo.exe";
  platform_.system.arguments = "/start";
  Run(0, 1);
  EXPECT_EQ(ReadRegString(Hive::CurrentUser, "Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce", "PC Flinkolo"),
            "C:\\Programme\\PC Flinkolo\\pcflinkolo.exe");
  EXPECT_TRUE(platform_.tasks.tasks.empty());
  EXPECT_EQ(platform_.tasks.deleteCalls, 0);  // no task scheduler before Vista
}

TEST_F(MainRun, StartTaskOfAnEarlierRunIsRemovedAtStartOnVistaAndLater) {
  // The task carries the program's name; a normal start deletes just that task and leaves the
  // other one.
  StartAgainAtLogon("/stat");  // an earlier run, when its wizard closed
  platform_.tasks.tasks["\\Other"] = {};
  ASSERT_EQ(platform_.tasks.tasks.count("\\PC Flinkolo"), 1u);
  Run(0, 1);
  EXPECT_EQ(platform_.tasks.tasks.count("\\PC Flinkolo"), 0u);
  EXPECT_EQ(platform_.tasks.tasks.count("\\Other"), 1u);
}

// The program ended during an uninstall batch and is started again before the next logon: the
// batch keeps its "/stat" start, which the clean-up would otherwise have taken.
TEST_F(MainRun, AStartWithAPendingUninstallKeepsTheStartAtTheNextLogon) {
  // With an uninstall pending, the start leaves the batch's task with its "/stat" argument and
  // does not resume the batch.
  WriteRegString(settings::kHive, settings::kKey, settings::kDeinstallPrograms, "\tProg\t");
  StartAgainAtLogon("/stat");  // made by the batch
  Run(0, 1);
  ASSERT_EQ(platform_.tasks.tasks.count("\\PC Flinkolo"), 1u);
  EXPECT_EQ(platform_.tasks.tasks.at("\\PC Flinkolo").definition.actions.at(0).arguments, "/stat");
  EXPECT_EQ(journal_, (std::vector<std::string>{"main.Load", "main.Show", "main.Close"}));  // not resumed now
}

// A start at logon registers the next one; with a batch pending that start stays "/stat".
TEST_F(MainRun, AStartAtLogonWithAPendingUninstallKeepsTheStatisticsStart) {
  const char* runOnce = "Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce";
  platform_.system.programPath = "C:\\Programme\\PC Flinkolo\\pcflinkolo.exe";
  platform_.system.arguments = "/start";
  WriteRegString(settings::kHive, settings::kKey, settings::kDeinstallPrograms, "\tProg\t");
  // The first round uses the fake's default version, where the next start is a scheduler task, the
  // second uses XP, where it is the RunOnce value; either way the registered command ends in
  // "/stat".
  for (const bool xp : {false, true}) {
    if (xp) platform_.system.version = os::OsVersion{2, 5, 1, 2600, "Service Pack 3", 0x100, 1};
    StartAgainAtLogon("/stat");  // made by the batch
    Run(0, 1);
    const std::string registered =
        xp ? ReadRegString(Hive::CurrentUser, runOnce, "PC Flinkolo")
           : platform_.tasks.tasks.at("\\PC Flinkolo").definition.actions.at(0).arguments;
    EXPECT_TRUE(registered.ends_with("/stat")) << registered << (xp ? " (XP)" : " (Windows 7)");
  }
}

// Connecting to a scheduler whose service does not run starts the service, which can take
// seconds: a start then leaves the task for a later start.
TEST_F(MainRun, AStartDoesNotWaitForASchedulerThatDoesNotRun) {
  StartAgainAtLogon("/stat");
  // With the service stopped no delete is tried and the task stays; the next start, with the
  // service running, deletes it, and both runs still exit with 0.
  platform_.tasks.serviceRunning = false;
  Run(0, 1);
  EXPECT_EQ(platform_.tasks.deleteCalls, 0);
  EXPECT_EQ(platform_.tasks.tasks.count("\\PC Flinkolo"), 1u);
  platform_.tasks.serviceRunning = true;
  Run(0, 1);
  EXPECT_EQ(platform_.tasks.deleteCalls, 1);
  EXPECT_TRUE(platform_.tasks.tasks.empty());
  EXPECT_EQ(platform_.system.exitCodes, (std::vector<int>{0, 0}));
}

TEST_F(MainRun, NoSchedulerAtStartIsIgnored) {
  platform_.tasks.tasks["\\PC Flinkolo"] = {};
  // The fake reports the scheduler as unavailable through an error result; Main ignores it and
  // exits with 0.
  platform_.tasks.unavailable = static_cast<os::TaskResult>(0x80040154u);
  Run(0, 1);
  EXPECT_EQ(platform_.system.exitCodes, (std::vector<int>{0}));
}

class EndProgramTest : public ::testing::Test {
 protected:
  // EndProgram and the child window routines change global state, so it is reset before and after
  // each test.
  void SetUp() override { ResetProgramState(); }
  void TearDown() override { ResetProgramState(); }
  os::fake::FakePlatform platform_;
};

TEST_F(EndProgramTest, ClosesWindowsInLoadOrderAndARefusingOneStays) {
  std::vector<std::string> journal;
  FakeForm a("a"), b("b"), c("c");
  for (FakeForm* f : {&a, &b, &c}) f->journal = &journal;
  b.Load();
  a.Load();
  // Forms are kept in load order, here b, a, c, and EndProgram closes them in that order.
  c.Load();
  // Clears the load entries so only the closing order is checked.
  journal.clear();
  // A form whose close check returns false stays loaded and stays in LoadedForms; the exit code is
  // 0 all the same.
  a.canClose = [] { return false; };
  EndProgram();
  EXPECT_EQ(journal, (std::vector<std::string>{"b.Close", "a.Close", "c.Close"}));
  EXPECT_TRUE(a.loaded);
  EXPECT_FALSE(b.loaded);
  EXPECT_EQ(LoadedForms(), (std::vector<os::Form*>{&a}));
  EXPECT_EQ(platform_.system.exitCodes, (std::vector<int>{0}));
}

TEST_F(EndProgramTest, RestartPromptRepeatsEvery20SecondsOnNo) {
  gblnRestartRequired = true;
  // Each No waits about 20 seconds and asks again; Cancel ends the prompting without a restart.
  platform_.ui.answers = {os::kIdNo, os::kIdNo, os::kIdNo, os::kIdCancel};
  EndProgram();
  ASSERT_EQ(platform_.ui.shown.size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(platform_.ui.shown[i].text,
              "Nach der Optimierung mit PC Flinkolo befindet sich der Computer nun in einem eingeschränkten Modus! "
              "Sie sollten deshalb neustarten! Wollen Sie jetzt neustarten?");
    EXPECT_EQ(platform_.ui.shown[i].style, os::kMbYesNoCancel | os::kMbIconInformation | os::kMbSystemModal);
    EXPECT_EQ(platform_.ui.shown[i].caption, "PC Flinkolo");
  }
  // WaitSeconds(20) waits between 19 and 20 seconds, depending on where in the second it starts.
  for (std::size_t i = 1; i < 4; ++i) {
    const auto gap = platform_.ui.shown[i].atMs - platform_.ui.shown[i - 1].atMs;
    EXPECT_GT(gap, 19000u);
    EXPECT_LE(gap, 20000u);
  }
  EXPECT_TRUE(platform_.shutdown.exitCalls.empty());
  EXPECT_FALSE(gblnRestartInitiated);
  EXPECT_EQ(platform_.system.exitCodes, (std::vector<int>{0}));
}

TEST_F(EndProgramTest, YesRestartsWithReboot) {
  gblnRestartRequired = true;
  // Yes enables the shutdown privilege, asks for a reboot exit and marks the restart as started.
  platform_.ui.answers = {os::kIdYes};
  EndProgram();
  EXPECT_EQ(platform_.shutdown.exitCalls, (std::vector<std::uint32_t>{os::kExitReboot}));
  EXPECT_EQ(platform_.shutdown.privilegesEnabled, (std::vector<std::string>{"SeShutdownPrivilege"}));
  EXPECT_TRUE(gblnRestartInitiated);
  EXPECT_EQ(platform_.ui.shown.size(), 1u);
}

TEST_F(EndProgramTest, NoPromptWhenARestartIsUnderWayOrNotNeeded) {
  gblnRestartRequired = true;
  // A restart already under way, or none required, means no prompt in either call.
  gblnRestartInitiated = true;
  EndProgram();
  gblnRestartRequired = false;
  gblnRestartInitiated = false;
  EndProgram();
  EXPECT_TRUE(platform_.ui.shown.empty());
}

TEST_F(EndProgramTest, RefusedRestartIsSilentAndOldWindowsSkipsThePrivilege) {
  platform_.shutdown.refuse = true;
  // On this older version no privilege is enabled; a refused exit still marks the restart as
  // started and shows no further message.
  platform_.system.version = os::OsVersion{1, 4, 10, 0, "A", 0, 0};
  gblnRestartRequired = true;
  platform_.ui.answers = {os::kIdYes};
  EndProgram();
  EXPECT_TRUE(platform_.shutdown.privilegesEnabled.empty());
  EXPECT_EQ(platform_.shutdown.exitCalls.size(), 1u);
  EXPECT_TRUE(gblnRestartInitiated);
  EXPECT_EQ(platform_.ui.shown.size(), 1u);
}

TEST_F(EndProgramTest, ChildWindowsSitOnTheMainWindowsBottomEdge) {
  FakeForm main("main", {1000, 2000, 9000, 6000});
  FakeForm child("child", {0, 0, 5000, 3000});
  gfrmMain = &main;
  // The child is centred horizontally on the main window with its bottom edge on the main window's
  // bottom edge: left 1000 + (9000 − 5000) / 2 = 3000, top 2000 + 6000 − 3000 = 5000. It is shown
  // at alpha 248, owned by the main window, and becomes the current child.
  ShowChildForm(child);
  EXPECT_TRUE(child.loaded);
  EXPECT_EQ(child.bounds.left, 1000 + (9000 - 5000) / 2);
  EXPECT_EQ(child.bounds.top, 2000 + 6000 - 3000);
  EXPECT_EQ(child.alphas, (std::vector<int>{248}));
  EXPECT_EQ(child.owner, &main);
  EXPECT_TRUE(child.visible);
  EXPECT_EQ(gfrmCurrentChild, &child);
}

// A child window opens down and to the right of another that is open on its spot; shown again, an
// open child window comes to its spot if that is free.
TEST_F(EndProgramTest, ASecondChildWindowOpensOffsetFromTheFirst) {
  FakeForm main("main", {1000, 2000, 9000, 6000});
  FakeForm wizard("wizard", {0, 0, 8400, 4900});
  FakeForm restore("restore", {0, 0, 8400, 4900});
  FakeForm about("about", {0, 0, 8400, 4900});
  gfrmMain = &main;
  // The base spot for these children; each further open child goes 360 further down and to the
  // right.
  const std::int32_t left = 1000 + (9000 - 8400) / 2, top = 2000 + 6000 - 4900;
  ShowChildForm(wizard);
  ShowChildForm(restore);
  ShowChildForm(about);
  EXPECT_EQ(wizard.bounds.left, left);
  EXPECT_EQ(wizard.bounds.top, top);
  EXPECT_EQ(restore.bounds.left, left + 360);
  EXPECT_EQ(restore.bounds.top, top + 360);
  EXPECT_EQ(about.bounds.left, left + 720);
  EXPECT_EQ(about.bounds.top, top + 720);

  ShowChildForm(restore);  // shown again, it stays clear of the others
  EXPECT_EQ(restore.bounds.left, left + 360);
  // Closing the wizard and hiding the about window leave the base spot free.
  wizard.Close();
  about.Hide();
  ShowChildForm(restore);  // the spot is free again
  EXPECT_EQ(restore.bounds.left, left);
  EXPECT_EQ(restore.bounds.top, top);
  // Every ShowChildForm call on restore shows it, the repeated ones included.
  EXPECT_EQ(restore.showCalls, 3);
}

TEST_F(EndProgramTest, FadeOutStepsDownIn40MsStepsUnlessCancelled) {
  FakeForm form("f");
  gfrmCurrentChild = &form;
  // A nonzero second argument cancels: no alpha steps, no time passes, and the current child is
  // kept.
  FadeOutForm(form, 1);
  EXPECT_TRUE(form.alphas.empty());
  EXPECT_EQ(gfrmCurrentChild, &form);
  EXPECT_EQ(platform_.clock.nowMs, 0u);
  // With 0 the alpha starts at 254 and drops by 50 every 40 ms until the next step would go below
  // zero: six steps, 240 ms, and the current child is cleared.
  FadeOutForm(form, 0);
  EXPECT_EQ(form.alphas, (std::vector<int>{254, 204, 154, 104, 54, 4}));
  EXPECT_EQ(platform_.clock.nowMs, 240u);
  EXPECT_EQ(gfrmCurrentChild, nullptr);
}

// The user's switches open no window and leave the start's other work (the task scheduler, a
// pending uninstall batch) alone; their exit code is the program's.
TEST_F(MainRun, TheUsersSwitchesOpenNoWindowAndEndWithTheirExitCode) {
  struct {
    const char* arguments;
    std::vector<std::string> journal;
    int exitCode;
    bool printsSwitches;
  } cases[] = {{"/restore", {"restore"}, 1, false},
               {"/RESTORE", {"restore"}, 1, false},
               {"/?", {}, 0, true},
               {"/x", {}, kExitUnknownSwitch, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments);
    journal_.clear();
    platform_.system.exitCodes.clear();
    platform_.system.console.clear();
    platform_.system.arguments = c.arguments;
    // Shows that the restore switch's exit code is the one RestoreWithoutWindows returns.
    windows_.restoreExitCode = 1;
    // A pending uninstall and a logon start are set up in each case, so the test can see that
    // every switch leaves them alone.
    WriteRegString(settings::kHive, settings::kKey, settings::kDeinstallPrograms, "\tProg\t");
    StartAgainAtLogon("");
    const auto tasksBefore = platform_.tasks.tasks.size();
    Main(windows_);
    EXPECT_EQ(journal_, c.journal);
    EXPECT_EQ(platform_.system.exitCodes, std::vector<int>{c.exitCode});
    // Both "/?" and an unknown switch print the switch list, which mentions /restore; only the
    // unknown one adds the German error line.
    EXPECT_EQ(platform_.system.console.find("/restore") != std::string::npos, c.printsSwitches);
    EXPECT_EQ(platform_.system.console.find("Unbekannter Schalter: /x") != std::string::npos,
              std::string(c.arguments) == "/x");
    EXPECT_EQ(platform_.tasks.tasks.size(), tasksBefore);
    EXPECT_EQ(platform_.tasks.deleteCalls, 0);
    EXPECT_TRUE(platform_.ui.shown.empty());
  }
}

}  // namespace
}  // namespace flinkolo
