/*
 * Checks the scheduler task that starts the program again at logon. StartAgainAtLogon and
 * CreateStartTask register one task in the scheduler's root folder, with an exec action carrying
 * the quoted program path and the given arguments. Registering again replaces the arguments, and a
 * refused registration keeps the old task. On the older system version set in the last test, a
 * RunOnce value is written instead and no task is made.
 */
#include <gtest/gtest.h>

#include "core/program.h"
#include "core/program_state.h"
#include "core/settings.h"
#include "engine/scheduled_tasks.h"
#include "os/fake/fake_platform.h"

namespace flinkolo {
namespace {

class StartTask : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProgramState();
    // The path ends in ".EXE", while the task action and the RunOnce value expect ".exe".
    platform_.system.programPath = "C:\\Program Files\\PC Flinkolo\\PCFlinkolo.EXE";
  }
  os::fake::FakePlatform platform_;
};

TEST_F(StartTask, LogonTaskStartsTheProgramWithTheArguments) {
  StartAgainAtLogon("/stat");
  ASSERT_EQ(platform_.tasks.tasks.count("\\PC Flinkolo"), 1u);
  const auto& reg = platform_.tasks.tasks["\\PC Flinkolo"];
  // Only kTaskCreate is passed and no logon type, so the task runs without a stored password.
  EXPECT_EQ(reg.flags, os::kTaskCreate);
  EXPECT_EQ(reg.logonType, os::kLogonNone);
  const os::TaskDefinition& t = reg.definition;
  EXPECT_TRUE(t.settings.enabled);
  EXPECT_FALSE(t.settings.hidden);
  EXPECT_FALSE(t.settings.allowHardTerminate);
  EXPECT_EQ(t.settings.executionTimeLimit, "PT0S");
  EXPECT_FALSE(t.settings.stopIfGoingOnBatteries);
  EXPECT_FALSE(t.settings.allowDemandStart);
  EXPECT_FALSE(t.settings.disallowStartIfOnBatteries);
  EXPECT_TRUE(t.settings.startWhenAvailable);
  EXPECT_EQ(t.runLevel, os::kRunLevelHighest);
  EXPECT_EQ(t.principalUserId, "");
  EXPECT_EQ(t.triggers, (std::vector<os::TaskTrigger>{{os::kTriggerLogon, "", "BUERO-PC\\Anna"}}));
  EXPECT_EQ(t.actions, (std::vector<os::TaskAction>{
                           {os::kActionExec, "PC Flinkolo", "\"C:\\Program Files\\PC Flinkolo\\PCFlinkolo.exe\"", "/stat"}}));
  EXPECT_EQ(t.author, "Administrator");
  EXPECT_EQ(t.description,
            "Startet PC Flinkolo. PC Flinkolo sorgt dafür, dass Benutzer am PC schneller arbeiten können.");
}

TEST_F(StartTask, AnExistingTaskGetsTheNewArguments) {
  // Each round replaces the same task: it is set to the same arguments twice in a row and goes
  // back to empty at the end.
  for (const char* arguments : {"", "/stat", "/stat", ""}) {
    ASSERT_EQ(CreateStartTask(arguments), os::kTaskOk) << arguments;
    EXPECT_EQ(platform_.tasks.tasks["\\PC Flinkolo"].definition.actions[0].arguments, arguments);
  }
}

// The refused replacement returns the scheduler's code unchanged, and the old task still has its
// empty arguments, so it is not removed before the new one is accepted.
TEST_F(StartTask, AnExistingTaskStaysWhenItsReplacementIsRefused) {
  CreateStartTask("");
  platform_.tasks.failRegistration["\\PC Flinkolo"] = static_cast<os::TaskResult>(0x80070005u);
  EXPECT_EQ(CreateStartTask("/stat"), static_cast<os::TaskResult>(0x80070005u));
  EXPECT_EQ(platform_.tasks.tasks["\\PC Flinkolo"].definition.actions[0].arguments, "");
}

TEST_F(StartTask, SchedulerFailuresReachTheCaller) {
  // With the scheduler unavailable, its code reaches the caller of CreateStartTask unchanged.
  platform_.tasks.unavailable = static_cast<os::TaskResult>(0x80070005u);
  EXPECT_EQ(CreateStartTask("/stat"), static_cast<os::TaskResult>(0x80070005u));
  DeleteStartTask();  // ignored
}

// The RunOnce value is the bare program path, one blank and the arguments. No task is registered
// on this version.
TEST_F(StartTask, RunOnceBeforeVistaHasNoQuotesAndNoTrailingBlank) {
  platform_.system.version = os::OsVersion{2, 5, 1, 2600, "Service Pack 3", 0x200, 1};
  StartAgainAtLogon("/stat");
  const char* runOnce = "Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce";
  EXPECT_EQ(ReadRegString(Hive::CurrentUser, runOnce, "PC Flinkolo"),
            "C:\\Program Files\\PC Flinkolo\\PCFlinkolo.exe /stat");
  EXPECT_TRUE(platform_.tasks.tasks.empty());
}

}  // namespace
}  // namespace flinkolo
