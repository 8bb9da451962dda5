/*
 * Tests the scheduled-task steps against a fake task scheduler: switching off tasks that start at
 * logon or system start, switching tasks on again by name across folders, switching off the
 * Windows scheduled defragmentation, and creating the program's own one-time defragmentation task.
 * The fixture opens the change log in a fake AppData folder before each test and closes it
 * afterward. Log() closes the log to read it, so it comes after the steps whose lines it should
 * see. Switching a task off writes a SchTaskDeactivate line before the task is registered again.
 * Several tests check that order together with the registrations, the undo by name and the tuned
 * count kept in settings.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/program_state.h"
#include "core/progress.h"
#include "core/settings.h"
#include "engine/change_log.h"
#include "engine/scheduled_tasks.h"
#include "os/fake/fake_platform.h"

namespace flinkolo {
namespace {

// Fake roaming AppData folder; the log path used below is built from it.
constexpr const char* kAppData = "C:\\Users\\Anna\\AppData\\Roaming";
constexpr os::TaskResult kAccessDenied = static_cast<os::TaskResult>(0x80070005u);
// A quoted program path that no allowed-list entry covers, so a logon task running it is switched
// off under the default list.
const std::string kForeignProgram = "\"C:\\Program Files\\Blauwal\\update.exe\"";

// Builds an exec task with the given enabled state and one trigger per listed type, in order, so a
// repeated type gives repeated triggers.
os::TaskDefinition Task(bool enabled, std::vector<int> triggerTypes,
                        const std::string& path = kForeignProgram) {
  os::TaskDefinition task;
  task.settings.enabled = enabled;
  for (int type : triggerTypes) task.triggers.push_back({type, "", ""});
  task.actions.push_back({os::kActionExec, "", path, ""});
  task.author = "Blauwal GmbH";
  return task;
}

// The expected log line for one switched-off task, ending in CRLF; its date comes from the fake
// clock set in SetUp.
std::string Line(const std::string& name) {
  return "\"SchTaskDeactivate\",\"" + name + "\",\"1\",\"0\",\"\",\"\",\"2011-03-15\"\r\n";
}

class ScheduledTasksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProgramState();
    intLastLine = 0;
    gblnIsNT = true;
    // Each test starts from the default allowed list; the parameterized rows then set their own.
    gsGreenListByDefault = settings::kDefaultGreenList;
    platform_.system.environment = {{"windir", "C:\\Windows"}};
    // AppData resolves to kAppData and that folder exists in the fake file system, where the
    // change log is opened.
    platform_.shell.folderPaths[os::kCsidlAppData] = kAppData;
    platform_.files.AddFolder(kAppData);
    platform_.clock.startSeconds = 1300147200;  // 2011-03-15
    // The log is open for every test; one test reopens it under failing conditions.
    OpenChangeLog();
  }
  void TearDown() override {
    CloseChangeLog();
    ResetProgramState();
  }
  // Closes the log first so everything written is in the fake file when it is read; the later
  // CloseChangeLog in TearDown then finds it already closed.
  std::string Log() {
    CloseChangeLog();
    return platform_.files.Content(std::string(kAppData) + "\\Kestrow Software\\PC Flinkolo\\log.txt");
  }
  // Looks a task up by its full path; at() throws for a task that doesn't exist, which fails the
  // test.
  bool Enabled(const std::string& folder, const std::string& name) {
    return platform_.tasks.tasks.at(os::fake::FakeTaskScheduler::PathOf(folder, name))
        .definition.settings.enabled;
  }
  // The tuned count from settings, 0 when unset; in these tests only the defrag step adds to it.
  std::int32_t TunedCount() { return settings::ReadNumber(settings::kTunedCount, 0); }

  os::fake::FakePlatform platform_;
};

// ---- switching off tasks that start at logon or at system start ----

struct LogonCase {
  const char* name;
  os::TaskDefinition task;
  std::string greenList;
  // When false, the row expects no registration and no log line.
  bool switchedOff;
};

class LogonTaskRules : public ScheduledTasksTest, public ::testing::WithParamInterface<LogonCase> {};

// Each row adds one task in one folder and runs the step once.
TEST_P(LogonTaskRules, OneLineAndOneRegistrationPerTaskSwitchedOff) {
  const LogonCase& c = GetParam();
  gsGreenListByDefault = c.greenList;
  platform_.tasks.AddTask("\\Blauwal", "Updater", c.task);
  DisableLogonTasks();
  const auto& registration = platform_.tasks.tasks.at("\\Blauwal\\Updater");
  if (c.switchedOff) {
    EXPECT_FALSE(registration.definition.settings.enabled);
    // A switched-off task is registered again with the update flag and no logon type, exactly
    // once.
    EXPECT_EQ(registration.flags, os::kTaskUpdate);
    EXPECT_EQ(registration.logonType, os::kLogonNone);
    EXPECT_EQ(platform_.tasks.registerEnabledCalls, std::vector<std::string>{"\\Blauwal\\Updater"});
    EXPECT_EQ(Log(), Line("Updater"));
  } else {
    EXPECT_TRUE(platform_.tasks.registerEnabledCalls.empty());
    EXPECT_EQ(Log(), "");
  }
  // Everything else of the task stays as it was.
  os::TaskDefinition expected = c.task;
  // Only the enabled flag may differ from the original; in AlreadyDisabled it is false both before
  // and after.
  expected.settings.enabled = c.task.settings.enabled && !c.switchedOff;
  EXPECT_EQ(registration.definition, expected);
  // Switching off logon tasks never adds to the tuned count.
  EXPECT_EQ(TunedCount(), 0);
}

os::TaskDefinition Hidden(os::TaskDefinition task) {
  task.settings.hidden = true;
  return task;
}

// Replaces all actions with one COM-handler action that has no path, leaving no program path to
// compare with the allowed list.
os::TaskDefinition ComHandler(os::TaskDefinition task) {
  task.actions = {{os::kActionComHandler, "", "", ""}};
  return task;
}

os::TaskDefinition WithoutAction(os::TaskDefinition task) {
  task.actions.clear();
  return task;
}

const std::string kGreen = settings::kDefaultGreenList;
// A program path the default allowed list covers, with an argument after it.
const std::string kSidebar = "C:\\Program Files\\Windows Sidebar\\sidebar.exe /autoRun";

// Read across the rows: a logon or boot trigger anywhere in the list switches a task off. Other
// trigger types, no trigger, a disabled or hidden task, or a program on the allowed list keep it
// on; the list is matched ignoring case, here by the folder alone. Under the default list a COM
// handler or a missing action keeps the task on, but with an empty list the COM handler is
// switched off. The program's own task stays on even then.
INSTANTIATE_TEST_SUITE_P(
    Tasks, LogonTaskRules,
    ::testing::Values(
        LogonCase{"LogonTrigger", Task(true, {os::kTriggerLogon}), kGreen, true},
        LogonCase{"BootTrigger", Task(true, {os::kTriggerBoot}), kGreen, true},
        LogonCase{"TimeAndLogonTriggers", Task(true, {os::kTriggerTime, os::kTriggerLogon}), kGreen, true},
        LogonCase{"LogonAndBootTriggers",
                  Task(true, {os::kTriggerLogon, os::kTriggerBoot, os::kTriggerLogon}), kGreen, true},
        LogonCase{"OnlyTimeTriggers", Task(true, {os::kTriggerTime, os::kTriggerTime}), kGreen, false},
        LogonCase{"OtherTriggerTypes", Task(true, {2, 3, 4, 6, 7, 11}), kGreen, false},
        LogonCase{"NoTrigger", Task(true, {}), kGreen, false},
        LogonCase{"AlreadyDisabled", Task(false, {os::kTriggerLogon}), kGreen, false},
        LogonCase{"HiddenTask", Hidden(Task(true, {os::kTriggerLogon})), kGreen, false},
        LogonCase{"AllowedProgram", Task(true, {os::kTriggerLogon}, kSidebar), kGreen, false},
        LogonCase{"AllowedProgramInOtherCase",
                  Task(true, {os::kTriggerBoot}, "c:\\program files\\windows sidebar"), kGreen, false},
        LogonCase{"ComHandlerWithoutPath", ComHandler(Task(true, {os::kTriggerLogon})), kGreen, false},
        LogonCase{"NoAction", WithoutAction(Task(true, {os::kTriggerLogon})), kGreen, false},
        LogonCase{"ComHandlerWithEmptyAllowedList", ComHandler(Task(true, {os::kTriggerLogon})), "", true},
        LogonCase{"TheProgramItself",
                  Task(true, {os::kTriggerLogon},
                       "\"C:\\PROGRAM FILES\\Kestrow Software\\PC Flinkolo\\pcflinkolo.exe\""),
                  "", false}),
    [](const auto& info) { return std::string(info.param.name); });

// Depth first: each folder's subfolders are walked before its own tasks, and the root's tasks come
// last. Tasks with the same name in different folders each get their own line and registration.
TEST_F(ScheduledTasksTest, LogonTasksAreWalkedDepthFirstWithTheRootsOwnTasksLast) {
  const auto logon = Task(true, {os::kTriggerLogon});
  platform_.tasks.AddFolder("\\A\\B\\C");
  platform_.tasks.AddFolder("\\D");
  platform_.tasks.AddTask("\\", "Root", logon);
  platform_.tasks.AddTask("\\A", "InA", logon);
  platform_.tasks.AddTask("\\A\\B", "InB", logon);
  platform_.tasks.AddTask("\\A\\B\\C", "InC", logon);
  platform_.tasks.AddTask("\\D", "InD", logon);
  platform_.tasks.AddTask("\\D", "Updater", logon);
  platform_.tasks.AddTask("\\A\\B", "Updater", logon);  // the same name in another folder
  DisableLogonTasks();
  EXPECT_EQ(platform_.tasks.registerEnabledCalls,
            (std::vector<std::string>{"\\A\\B\\C\\InC", "\\A\\B\\InB", "\\A\\B\\Updater", "\\A\\InA",
                                      "\\D\\InD", "\\D\\Updater", "\\Root"}));
  EXPECT_EQ(Log(), Line("InC") + Line("InB") + Line("Updater") + Line("InA") + Line("InD") + Line("Updater") +
                       Line("Root"));
  // Every task ends switched off, including both tasks named Updater.
  for (const auto& [path, registration] : platform_.tasks.tasks)
    EXPECT_FALSE(registration.definition.settings.enabled) << path;
  EXPECT_EQ(TunedCount(), 0);
}

TEST_F(ScheduledTasksTest, ARefusedRegistrationKeepsItsLineAndTheWalkGoesOn) {
  const auto logon = Task(true, {os::kTriggerLogon});
  platform_.tasks.AddTask("\\Blauwal", "NeedsPassword", logon);
  platform_.tasks.AddTask("\\Blauwal", "Updater", logon);
  // Only this task's registration fails; the walk still reaches the next task.
  platform_.tasks.failRegistration["\\Blauwal\\NeedsPassword"] = kAccessDenied;
  DisableLogonTasks();
  // The line was written before the registration: undoing it switches on a task that runs.
  EXPECT_EQ(Log(), Line("NeedsPassword") + Line("Updater"));
  // The task whose registration failed is still on even though its line is in the log.
  EXPECT_TRUE(Enabled("\\Blauwal", "NeedsPassword"));
  EXPECT_FALSE(Enabled("\\Blauwal", "Updater"));
}

// Neither step may change a task when its log line can't be written, whether the log fails to open
// or fails to write.
TEST_F(ScheduledTasksTest, NoTaskIsSwitchedOffWithoutItsLine) {
  platform_.tasks.AddTask("\\Blauwal", "Updater", Task(true, {os::kTriggerLogon}));
  platform_.tasks.AddTask(kDefragTaskFolder, kDefragTaskName, Task(true, {os::kTriggerTime}));
  const std::string log = std::string(kAppData) + "\\Kestrow Software\\PC Flinkolo\\log.txt";
  // In the false round a read-only file makes OpenChangeLog fail; in the true round the log opens
  // but every write fails.
  for (bool opens : {false, true}) {
    CloseChangeLog();
    // A log that cannot be opened, or one that takes no line (a full disk).
    platform_.files.AddFile(log, opens ? os::kAttrNormal : os::kAttrReadOnly);
    EXPECT_EQ(OpenChangeLog().ok, opens);
    // From here on writes fail, so the first line is refused.
    if (opens) platform_.files.writeFailure = os::IoResult{false, 112, "Kein Platz."};
    DisableLogonTasks();
    DisableScheduledDefrag();
    EXPECT_TRUE(Enabled("\\Blauwal", "Updater")) << opens;
    EXPECT_TRUE(Enabled(kDefragTaskFolder, kDefragTaskName)) << opens;
    EXPECT_TRUE(platform_.tasks.registerEnabledCalls.empty()) << opens;
    EXPECT_EQ(TunedCount(), 0) << opens;
  }
  EXPECT_EQ(platform_.ui.shown.size(), 2u);  // one report per refused line
}

// The program ending hard right after a task was registered again.
struct ProgramEnded {};

// afterChange throws right after a registration, which ends each step there. The tasks are already
// off and both lines are already in the log, so an undo can find them.
TEST_F(ScheduledTasksTest, AProgramThatEndsRightAfterTheSwitchOffKeepsTheRecord) {
  platform_.tasks.AddTask("\\Blauwal", "Updater", Task(true, {os::kTriggerLogon}));
  platform_.tasks.AddTask(kDefragTaskFolder, kDefragTaskName, Task(true, {os::kTriggerTime}));
  platform_.tasks.afterChange = [] { throw ProgramEnded{}; };
  EXPECT_THROW(DisableLogonTasks(), ProgramEnded);
  // The defrag task is switched off here through DisableTaskByName directly.
  EXPECT_THROW(DisableTaskByName(kDefragTaskFolder, kDefragTaskName), ProgramEnded);
  platform_.tasks.afterChange = nullptr;
  EXPECT_FALSE(Enabled("\\Blauwal", "Updater"));
  EXPECT_FALSE(Enabled(kDefragTaskFolder, kDefragTaskName));
  EXPECT_EQ(Log(), Line("Updater") + Line(kDefragTaskName));
}

// A folder whose subfolder list fails still has its own tasks handled, and a folder whose task
// list fails doesn't stop the walk.
TEST_F(ScheduledTasksTest, FoldersThatCannotBeListedBelowTheRootAreLeftOut) {
  const auto logon = Task(true, {os::kTriggerLogon});
  platform_.tasks.AddTask("\\A", "InA", logon);
  platform_.tasks.AddTask("\\A\\B", "InB", logon);
  platform_.tasks.AddTask("\\C", "InC", logon);
  platform_.tasks.AddTask("\\D", "InD", logon);
  platform_.tasks.AddTask("\\", "Root", logon);
  platform_.tasks.failFolderListing["\\A"] = kAccessDenied;  // its subfolders are not reached
  platform_.tasks.failTaskListing["\\C"] = kAccessDenied;    // its tasks are not reached
  DisableLogonTasks();
  // InA is handled but A's subfolder isn't reached, C adds nothing, and InD and Root follow.
  EXPECT_EQ(Log(), Line("InA") + Line("InD") + Line("Root"));
  EXPECT_TRUE(Enabled("\\A\\B", "InB"));
  EXPECT_TRUE(Enabled("\\C", "InC"));
}

// Two runs, the first with the root listing failing and the second with the scheduler unavailable;
// neither touches a task or writes a line.
TEST_F(ScheduledTasksTest, WithoutSchedulerOrRootListingLogonTasksStayAsTheyAre) {
  const auto logon = Task(true, {os::kTriggerLogon});
  platform_.tasks.AddTask("\\A", "InA", logon);
  platform_.tasks.AddTask("\\", "Root", logon);
  platform_.tasks.failFolderListing["\\"] = kAccessDenied;
  DisableLogonTasks();
  platform_.tasks.failFolderListing.clear();
  platform_.tasks.unavailable = static_cast<os::TaskResult>(0x80070422u);  // the service is disabled
  DisableLogonTasks();
  EXPECT_TRUE(platform_.tasks.registerEnabledCalls.empty());
  EXPECT_EQ(Log(), "");
}

// ---- switching tasks on again ----

class EnableEverywhere : public ScheduledTasksTest {
 protected:
  // Seven disabled logon tasks: four named Updater in \\, \\A, \\A\\B and \\D, plus, in \\D\\E, a
  // lower-case updater, a task with another name and a hidden task.
  void SetUp() override {
    ScheduledTasksTest::SetUp();
    const auto off = Task(false, {os::kTriggerLogon});
    platform_.tasks.AddFolder("\\A\\B");
    platform_.tasks.AddFolder("\\D\\E");
    platform_.tasks.AddTask("\\", "Updater", off);
    platform_.tasks.AddTask("\\A", "Updater", off);
    platform_.tasks.AddTask("\\A\\B", "Updater", off);
    platform_.tasks.AddTask("\\D", "Updater", off);
    platform_.tasks.AddTask("\\D\\E", "Other", off);
    platform_.tasks.AddTask("\\D\\E", "updater",
                            off);  // another name: names are compared with regard to case
    platform_.tasks.AddTask("\\D\\E", "Hidden", Hidden(off));
  }
};

// Switching on handles the root's tasks first, then walks each subfolder with its own subfolders
// before its tasks, so \\A\\B comes before \\A.
TEST_F(EnableEverywhere, RootFirstThenEachSubfolderAfterItsOwnSubfolders) {
  EXPECT_EQ(EnableTaskEverywhere("Updater"), os::kTaskOk);
  EXPECT_EQ(platform_.tasks.registerEnabledCalls,
            (std::vector<std::string>{"\\Updater", "\\A\\B\\Updater", "\\A\\Updater", "\\D\\Updater"}));
  for (const char* folder : {"\\", "\\A", "\\A\\B", "\\D"}) {
    const auto& registration =
        platform_.tasks.tasks.at(os::fake::FakeTaskScheduler::PathOf(folder, "Updater"));
    EXPECT_TRUE(registration.definition.settings.enabled) << folder;
    // The same update flag and logon type as when switching off.
    EXPECT_EQ(registration.flags, os::kTaskUpdate) << folder;
    EXPECT_EQ(registration.logonType, os::kLogonNone) << folder;
  }
  // Names are compared with regard to case, so the lower-case task stays off.
  EXPECT_FALSE(Enabled("\\D\\E", "updater"));
  EXPECT_FALSE(Enabled("\\D\\E", "Other"));
  EXPECT_EQ(Log(), "");  // switching on writes no line, even with the log open
}

// Hidden tasks aren't listed, so even an exact name never reaches them.
TEST_F(EnableEverywhere, HiddenTasksAreNotListedAndStayOff) {
  EXPECT_EQ(EnableTaskEverywhere("Hidden"), os::kTaskOk);
  EXPECT_FALSE(Enabled("\\D\\E", "Hidden"));
  EXPECT_TRUE(platform_.tasks.registerEnabledCalls.empty());
}

// A task is registered once per trigger, three times for three triggers, and a task with no
// trigger is never registered.
TEST_F(EnableEverywhere, OnceForEachTriggerAndNeverWithoutOne) {
  platform_.tasks.AddTask("\\F", "Three",
                          Task(false, {os::kTriggerTime, os::kTriggerLogon, os::kTriggerBoot}));
  platform_.tasks.AddTask("\\F", "None", Task(false, {}));
  EXPECT_EQ(EnableTaskEverywhere("Three"), os::kTaskOk);
  EXPECT_EQ(EnableTaskEverywhere("None"), os::kTaskOk);
  EXPECT_EQ(platform_.tasks.registerEnabledCalls, std::vector<std::string>(3, "\\F\\Three"));
  EXPECT_TRUE(Enabled("\\F", "Three"));
  EXPECT_FALSE(Enabled("\\F", "None"));
}

// With a start folder only the folders below it are walked, not the start folder's own tasks, so
// \\A\\Updater stays off. A start folder that doesn't exist gives kTaskPathNotFound.
TEST_F(EnableEverywhere, AStartFolderWalksOnlyTheFoldersBelowIt) {
  EXPECT_EQ(EnableTaskEverywhere("Updater", std::string("\\A")), os::kTaskOk);
  EXPECT_EQ(platform_.tasks.registerEnabledCalls, std::vector<std::string>{"\\A\\B\\Updater"});
  EXPECT_EQ(EnableTaskEverywhere("Updater", std::string("\\Fehlt")), os::kTaskPathNotFound);
}

// Neither a failed task list in \\A nor a failed registration in \\A\\B stops the walk: \\D is
// still reached and the result is kTaskOk.
TEST_F(EnableEverywhere, FailuresInsideOneFolderAreIgnored) {
  platform_.tasks.failTaskListing["\\A"] = kAccessDenied;
  platform_.tasks.failRegistration["\\A\\B\\Updater"] = kAccessDenied;
  EXPECT_EQ(EnableTaskEverywhere("Updater"), os::kTaskOk);
  EXPECT_TRUE(Enabled("\\", "Updater"));
  EXPECT_FALSE(Enabled("\\A\\B", "Updater"));
  EXPECT_FALSE(Enabled("\\A", "Updater"));
  EXPECT_TRUE(Enabled("\\D", "Updater"));
}

// A failed subfolder listing ends the whole walk with that error: the root's task was already
// switched on, and \\D is never reached.
TEST_F(EnableEverywhere, AFolderThatCannotBeListedEndsTheWalkAndReachesTheCaller) {
  platform_.tasks.failFolderListing["\\A"] = kAccessDenied;
  EXPECT_EQ(EnableTaskEverywhere("Updater"), kAccessDenied);
  EXPECT_EQ(platform_.tasks.registerEnabledCalls, std::vector<std::string>{"\\Updater"});
  EXPECT_FALSE(Enabled("\\D", "Updater"));
}

// An unavailable scheduler is returned whatever the start folder; a failed root listing is
// returned as well.
TEST_F(EnableEverywhere, AnUnreachableSchedulerReachesTheCaller) {
  const auto unavailable = static_cast<os::TaskResult>(0x80070422u);
  platform_.tasks.unavailable = unavailable;
  EXPECT_EQ(EnableTaskEverywhere("Updater"), unavailable);
  EXPECT_EQ(EnableTaskEverywhere("Updater", std::string("\\A")), unavailable);
  platform_.tasks.unavailable.reset();
  platform_.tasks.failFolderListing["\\"] = kAccessDenied;
  EXPECT_EQ(EnableTaskEverywhere("Updater"), kAccessDenied);
}

TEST_F(ScheduledTasksTest, UndoingTheLoggedNamesSwitchesEveryTaskOnAgain) {
  const auto logon = Task(true, {os::kTriggerLogon, os::kTriggerTime});
  platform_.tasks.AddTask("\\A", "Updater", logon);
  platform_.tasks.AddTask("\\B\\C", "Updater", logon);
  platform_.tasks.AddTask("\\B", "Tray", Task(true, {os::kTriggerBoot}));
  // A copy of every registration, to show afterward that the round trip changes nothing.
  const auto before = platform_.tasks.tasks;
  DisableLogonTasks();
  const std::string log = Log();
  for (const auto& [path, registration] : platform_.tasks.tasks)
    EXPECT_FALSE(registration.definition.settings.enabled) << path;
  // Two lines of the same name: undoing the first already switches both tasks on.
  EXPECT_EQ(log, Line("Updater") + Line("Updater") + Line("Tray"));
  // The names in log order; the second Updater call finds both tasks already on and must still
  // succeed.
  for (const char* name : {"Updater", "Tray", "Updater"}) EXPECT_EQ(EnableTaskEverywhere(name), os::kTaskOk);
  for (const auto& [path, registration] : platform_.tasks.tasks)
    EXPECT_EQ(registration.definition, before.at(path).definition) << path;
}

// ---- the scheduled defragmentation of Windows ----

class Progress : public ProgressPage {
 public:
  void SetTaskDescription(const std::string& text) override { title = text; }
  int HighestLine() const override { return 1; }
  bool HasLine(int n) const override { return n == 1; }
  void CreateLine(int) override {}
  int LineTop(int) const override { return 0; }
  int LineHeight(int) const override { return 0; }
  void PlaceAndShowLine(int, int) override {}
  void SetLineText(int, const std::string&) override {}
  void SetLineIcon(int, StatusIcon) override {}
  void PlaceDetail(int) override {}
  void ShowDetail(bool) override {}
  os::Label& Detail() override { return detail; }
  void ShowBar(bool visible) override { bar = visible; }
  std::string title;
  bool bar = false;
  os::fake::FakeLabel detail{6000, 100};
};

// A fake form that is also a progress host and hands out the page above.
class Wizard : public os::fake::FakeForm, public ProgressHost {
 public:
  Wizard() : FakeForm("frmAssistentOptimizer") {}
  ProgressPage& progressPage() override { return page; }
  Progress page;
};

class ScheduledDefrag : public ScheduledTasksTest {
 protected:
  void SetUp() override {
    ScheduledTasksTest::SetUp();
    // The defrag step reports through the current wizard, so it is set before every defrag test.
    gfrmCurrentWizard = &wizard_;
  }
  Wizard wizard_;
};

// One switch-off sets the page title, shows the busy bar, registers the task again with the update
// flag, writes one line and adds 1 to the tuned count.
TEST_F(ScheduledDefrag, IsSwitchedOffLoggedAndCountedUnderABusyBar) {
  platform_.tasks.AddTask(kDefragTaskFolder, "ScheduledDefrag",
                          Task(true, {os::kTriggerTime}, "%windir%\\system32\\defrag.exe"));
  DisableScheduledDefrag();
  EXPECT_EQ(wizard_.page.title, "Unnötige Aufgabenplanungen deaktivieren");
  EXPECT_TRUE(wizard_.page.bar);
  const auto& registration = platform_.tasks.tasks.at("\\Microsoft\\Windows\\Defrag\\ScheduledDefrag");
  EXPECT_FALSE(registration.definition.settings.enabled);
  EXPECT_EQ(registration.flags, os::kTaskUpdate);
  EXPECT_EQ(registration.logonType, os::kLogonNone);
  EXPECT_EQ(Log(), "\"SchTaskDeactivate\",\"ScheduledDefrag\",\"1\",\"0\",\"\",\"\",\"2011-03-15\"\r\n");
  EXPECT_EQ(TunedCount(), 1);
}

TEST_F(ScheduledDefrag, AlreadyDisabledGivesNoLineAndNoCount) {
  platform_.tasks.AddTask(kDefragTaskFolder, "ScheduledDefrag", Task(false, {os::kTriggerTime}));
  DisableScheduledDefrag();
  EXPECT_TRUE(platform_.tasks.registerEnabledCalls.empty());
  EXPECT_EQ(Log(), "");
  EXPECT_EQ(TunedCount(), 0);
}

// Only the exact name in exactly that folder qualifies: another case, a longer name, a subfolder
// or the root are all left alone.
TEST_F(ScheduledDefrag, OnlyTheTaskOfThatExactNameInItsFolder) {
  const auto on = Task(true, {os::kTriggerTime});
  platform_.tasks.AddTask(kDefragTaskFolder, "scheduleddefrag", on);
  platform_.tasks.AddTask(kDefragTaskFolder, "ScheduledDefragHelper", on);
  platform_.tasks.AddTask("\\Microsoft\\Windows\\Defrag\\Below", "ScheduledDefrag", on);
  platform_.tasks.AddTask("\\", "ScheduledDefrag", on);
  DisableScheduledDefrag();
  EXPECT_TRUE(platform_.tasks.registerEnabledCalls.empty());
  EXPECT_EQ(Log(), "");
  EXPECT_EQ(TunedCount(), 0);
}

// Hidden is set on an enabled task; the step must leave it on, without a line or a count.
TEST_F(ScheduledDefrag, AHiddenScheduledDefragIsNotTouched) {
  auto hidden = Task(true, {os::kTriggerTime});
  hidden.settings.hidden = true;
  platform_.tasks.AddTask(kDefragTaskFolder, "ScheduledDefrag", hidden);
  DisableScheduledDefrag();
  EXPECT_TRUE(Enabled(kDefragTaskFolder, "ScheduledDefrag"));
  EXPECT_EQ(Log(), "");
  EXPECT_EQ(TunedCount(), 0);
}

// In the first run neither the folder nor the task exists; in the second the task exists but the
// scheduler is unavailable. Neither run logs or counts.
TEST_F(ScheduledDefrag, AMissingFolderOrSchedulerDoesNothing) {
  DisableScheduledDefrag();
  platform_.tasks.AddTask(kDefragTaskFolder, "ScheduledDefrag", Task(true, {os::kTriggerTime}));
  platform_.tasks.unavailable = kAccessDenied;
  DisableScheduledDefrag();
  EXPECT_EQ(Log(), "");
  EXPECT_EQ(TunedCount(), 0);
}

// As with logon tasks the line comes before the registration, and the count is added even though
// the task stays on.
TEST_F(ScheduledDefrag, ARefusedRegistrationKeepsItsLineAndCount) {
  platform_.tasks.AddTask(kDefragTaskFolder, "ScheduledDefrag", Task(true, {os::kTriggerTime}));
  platform_.tasks.failRegistration["\\Microsoft\\Windows\\Defrag\\ScheduledDefrag"] = kAccessDenied;
  DisableScheduledDefrag();
  EXPECT_TRUE(Enabled(kDefragTaskFolder, "ScheduledDefrag"));
  EXPECT_EQ(Log(), Line("ScheduledDefrag"));
  EXPECT_EQ(TunedCount(), 1);
}

// ---- the program's own defragmentation task ----

struct BoundaryCase {
  const char* name;
  CivilDate date;
  int hour, minute, second;
  const char* expected;
};

class StartBoundary : public ::testing::TestWithParam<BoundaryCase> {};

// Zero-pads each part into date, T, then time: 9, 5, 0 on 2011-03-15 gives 2011-03-15T09:05:00.
TEST_P(StartBoundary, DateTAndTimeOnTheTwentyFourHourClock) {
  const BoundaryCase& c = GetParam();
  EXPECT_EQ(DefragStartBoundary(c.date, c.hour, c.minute, c.second), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Pickers, StartBoundary,
    ::testing::Values(BoundaryCase{"MorningOfMarch15", {2011, 3, 15}, 9, 5, 0, "2011-03-15T09:05:00"},
                      BoundaryCase{"Afternoon", {2011, 3, 15}, 14, 30, 0, "2011-03-15T14:30:00"},
                      BoundaryCase{"Midnight", {2012, 1, 1}, 0, 0, 0, "2012-01-01T00:00:00"},
                      BoundaryCase{"LastSecond", {2010, 12, 31}, 23, 59, 59, "2010-12-31T23:59:59"}),
    [](const auto& info) { return std::string(info.param.name); });

// The task is created or updated as \\Defrag.Exe in the root. It runs defrag once at the given
// time as SYSTEM at the highest run level, with no time limit and no battery limits, and writes no
// log line.
TEST_F(ScheduledTasksTest, DefragTaskRunsDefragOnceAtTheChosenTime) {
  EXPECT_EQ(CreateDefragTask("2011-03-15T09:05:00"), os::kTaskOk);
  ASSERT_EQ(platform_.tasks.tasks.count("\\Defrag.Exe"), 1u);
  const auto& registration = platform_.tasks.tasks.at("\\Defrag.Exe");
  EXPECT_EQ(registration.flags, os::kTaskCreateOrUpdate);
  EXPECT_EQ(registration.logonType, os::kLogonNone);
  const os::TaskDefinition& t = registration.definition;
  EXPECT_TRUE(t.settings.enabled);
  EXPECT_FALSE(t.settings.hidden);
  EXPECT_FALSE(t.settings.allowHardTerminate);
  EXPECT_EQ(t.settings.executionTimeLimit, "PT0S");
  EXPECT_FALSE(t.settings.stopIfGoingOnBatteries);
  EXPECT_TRUE(t.settings.allowDemandStart);
  EXPECT_FALSE(t.settings.disallowStartIfOnBatteries);
  EXPECT_TRUE(t.settings.startWhenAvailable);
  EXPECT_EQ(t.runLevel, os::kRunLevelHighest);
  EXPECT_EQ(t.principalUserId, "SYSTEM");
  EXPECT_EQ(t.triggers, (std::vector<os::TaskTrigger>{{os::kTriggerTime, "2011-03-15T09:05:00", ""}}));
  // The action path is windir from SetUp plus system32\\defrag.exe, in quotes.
  EXPECT_EQ(t.actions, (std::vector<os::TaskAction>{{os::kActionExec, "Defrag.Exe",
                                                     "\"C:\\Windows\\system32\\defrag.exe\"", "-c -i"}}));
  EXPECT_EQ(t.author, "Administrator");
  EXPECT_EQ(t.description, "Defragmentiert das System");
  EXPECT_EQ(Log(), "");
}

// The error is returned rather than thrown. A failed later creation leaves the earlier definition
// exactly as it was.
TEST_F(ScheduledTasksTest, AFailedDefragTaskIsReportedAndTheEarlierOneStays) {
  platform_.tasks.unavailable = kAccessDenied;
  EXPECT_EQ(CreateDefragTask("2011-03-15T09:05:00"), kAccessDenied);  // returns; nothing to catch
  platform_.tasks.unavailable.reset();
  EXPECT_EQ(platform_.tasks.tasks.count("\\Defrag.Exe"), 0u);

  EXPECT_EQ(CreateDefragTask("2011-03-15T09:05:00"), os::kTaskOk);
  platform_.tasks.failRegistration["\\Defrag.Exe"] = kAccessDenied;
  EXPECT_EQ(CreateDefragTask("2011-03-20T18:00:00"), kAccessDenied);
  ASSERT_EQ(platform_.tasks.tasks.count("\\Defrag.Exe"), 1u);
  // DefragTaskDefinition builds the definition the first call registered, so the whole task is
  // compared.
  EXPECT_EQ(platform_.tasks.tasks.at("\\Defrag.Exe").definition, DefragTaskDefinition("2011-03-15T09:05:00"));
  EXPECT_EQ(Log(), "");
}

// The second call updates the task in place: still one task, holding only the new trigger.
TEST_F(ScheduledTasksTest, ASecondDefragTaskReplacesTheFirst) {
  EXPECT_EQ(CreateDefragTask("2011-03-15T09:05:00"), os::kTaskOk);
  EXPECT_EQ(CreateDefragTask("2011-03-20T18:00:00"), os::kTaskOk);
  ASSERT_EQ(platform_.tasks.tasks.size(), 1u);
  EXPECT_EQ(platform_.tasks.tasks.at("\\Defrag.Exe").definition.triggers,
            (std::vector<os::TaskTrigger>{{os::kTriggerTime, "2011-03-20T18:00:00", ""}}));
  EXPECT_EQ(platform_.tasks.deleteCalls, 0);  // replaced in one step, never deleted first
}

// A disabled, hidden task of the same name with other triggers is overwritten by the full
// definition, not merged with it.
TEST_F(ScheduledTasksTest, ADefragTaskOfAnotherShapeIsReplacedWhole) {
  os::TaskDefinition other = Task(false, {os::kTriggerLogon, os::kTriggerTime});
  other.settings.hidden = true;
  platform_.tasks.AddTask("\\", "Defrag.Exe", other);
  EXPECT_EQ(CreateDefragTask("2011-03-15T09:05:00"), os::kTaskOk);
  EXPECT_EQ(platform_.tasks.tasks.at("\\Defrag.Exe").definition, DefragTaskDefinition("2011-03-15T09:05:00"));
}

}  // namespace
}  // namespace flinkolo
