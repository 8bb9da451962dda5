/*
 * Tests the optimizer wizard's defragmentation page: the proposed time for a later run, the
 * defragmenter command line for each Windows version, waiting for and cancelling a running
 * defragmenter, switching off afterwards, and scheduling a task for a picked time. A fixture wires
 * the wizard, its view, its work and its form to a test platform. The platform's clock, processes,
 * dialogs, shutdown and task scheduler record what the wizard does and let each test script
 * answers and timing. A started defragmenter ends only when a test clears the platform's list of
 * running processes, usually from the clock's window-event hook, which ends the wizard's wait
 * loop.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/program_state.h"
#include "core/progress.h"
#include "engine/scheduled_tasks.h"
#include "os/fake/fake_platform.h"
#include "tests/wizard/fake_pages.h"
#include "tests/wizard/fake_wizard_view.h"
#include "wizard/defrag.h"
#include "wizard/optimization_run.h"

namespace flinkolo {
namespace {

// Every start time and expected date below is built from this value, plus hour, minute and second
// offsets.
constexpr std::int64_t k20110315 = 1300147200;  // 2011-03-15 00:00 local time

// TheDefragmenterOfEachWindowsVersion maps each of these versions to the command line it expects
// and to whether Later is offered.
const os::OsVersion kWindowsXp{2, 5, 1, 2600, "Service Pack 3", 0x100, 1};
const os::OsVersion kVista{2, 6, 0, 6002, "Service Pack 2", 0, 1};
const os::OsVersion kWindows7{2, 6, 1, 7601, "Service Pack 1", 0, 1};
const os::OsVersion kWindows8{2, 6, 2, 9200, "", 0, 1};

// The proposal drops the seconds and adds one hour. For example, 14:37:12 gives 15:37:00 and
// midnight gives 01:00:00. When the hour wraps, the date rolls over, even across a year end.
TEST(DefragPickers, ProposeTheNextHourAtTheCurrentMinute) {
  struct {
    const char* name;
    std::int64_t now;
    PickedTime expected;
  } cases[] = {
      {"14:37", k20110315 + 14 * 3600 + 37 * 60 + 12, {{2011, 3, 15}, 15, 37, 0}},
      {"midnight", k20110315, {{2011, 3, 15}, 1, 0, 0}},
      {"22:59", k20110315 + 22 * 3600 + 59 * 60 + 59, {{2011, 3, 15}, 23, 59, 0}},
      // An hour after 23:05 lies on the next day: a task for 01:05 or 00:05 of today would never start.
      {"23:05", k20110315 + 23 * 3600 + 5 * 60, {{2011, 3, 16}, 0, 5, 0}},
      {"23:05 on New Year's Eve", 1325376000 - 3600 + 5 * 60, {{2012, 1, 1}, 0, 5, 0}},
  };
  for (const auto& c : cases) {
    const PickedTime proposed = ProposedDefragTime(c.now);
    // The picked time is printed on failure because PickedTime has no printer of its own.
    EXPECT_EQ(proposed, c.expected) << c.name << ": " << FormatIsoDate(proposed.date) << " " << proposed.hour
                                    << ":" << proposed.minute << ":" << proposed.second;
  }
}

class DefragTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Globals such as gblnCancel outlive a test, so they are reset both before and after each one.
    ResetProgramState();
    intLastLine = 0;
    gblnIsNT = true;
    platform_.system.environment = {{"windir", "C:\\Windows"}, {"SystemRoot", "C:\\Windows"}};
    // The clock starts at 14:37 on the base date, so the picked time proposed at load is 15:37 on
    // the same day.
    platform_.clock.startSeconds = k20110315 + 14 * 3600 + 37 * 60;
    work_.Attach(wizard_, view_, form_);
    work_.AttachDefrag(defrag_);
    // The pickers are preset only after wizard_.Load(), inside the form's load handler, as the
    // real form does.
    form_.onLoad = [this] {
      wizard_.Load();
      PresetDefragPickers(defrag_);
    };
    // A refused QueryUnload keeps the form loaded. This is how a close during a running
    // defragmentation is turned down.
    form_.canClose = [this] {
      if (!wizard_.QueryUnload(CloseSource::Program)) return false;
      wizard_.Unload();
      return true;
    };
    // The form is loaded last so that the clock, the environment and both handlers are already in
    // place.
    form_.Load();
  }
  void TearDown() override { ResetProgramState(); }
  // Page 140 shown, then Next with the choice given and, when given, the time picked.
  void NextOnPage140(DefragChoice choice, std::optional<PickedTime> picked = std::nullopt) {
    // The page is shown before the pickers are set, because showing page 140 proposes a fresh time
    // and would overwrite a picked one.
    wizard_.miAktStep = kPageDefrag;
    wizard_.SubShowStep();
    wizard_.subArrangeStep();
    if (picked) defrag_.pickers = *picked;
    defrag_.choice = choice;
    wizard_.cmdNext_Click();
  }
  void UseWindows(const os::OsVersion& version) { platform_.system.version = version; }
  // The defragmenter that is started ends by itself after this many rounds of window events.
  void DefragmenterEndsAfter(int rounds) {
    // doEventsCalls counts the rounds of window events. Clearing the running list at the given
    // round is what makes the wizard see that the defragmenter has gone.
    platform_.clock.onDoEvents = [this, rounds] {
      if (platform_.clock.doEventsCalls == rounds) platform_.processes.running.clear();
    };
  }

  // Members are built in declaration order, so stages_, view_ and form_ must come before work_ and
  // wizard_, which take references to them.
  os::fake::FakePlatform platform_;
  FakeView view_;
  RunStages stages_;
  OptimizationWork work_{stages_};
  os::fake::FakeForm form_{"frmAssistentOptimizer"};
  OptimizerWizard wizard_{view_, work_, form_};
  FakeDefragView defrag_;
};

TEST_F(DefragTest, ThePickersAreProposedWhenTheWizardLoads) {
  EXPECT_EQ(defrag_.pickers, (PickedTime{{2011, 3, 15}, 15, 37, 0}));
}

TEST_F(DefragTest, TheDefragmenterOfEachWindowsVersion) {
  struct {
    const char* name;
    os::OsVersion version;
    std::string commandLine;
    bool laterOffered;
  } cases[] = {
      {"XP", kWindowsXp, "C:\\Windows\\system32\\defrag.exe C: -f", false},
      {"Vista", kVista, "C:\\Windows\\system32\\defrag.exe -c -f", true},
      {"Windows 7", kWindows7, "C:\\Windows\\system32\\defrag.exe /C /F /H", true},
      {"Windows 8", kWindows8, "C:\\Windows\\system32\\defrag.exe /C /F /H", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    UseWindows(c.version);
    // The fixture is shared by every case, so the recorded starts and the round counter are reset
    // for each version.
    platform_.processes.startedWithoutWindow.clear();
    platform_.clock.doEventsCalls = 0;
    DefragmenterEndsAfter(1);
    // Later is selected before arranging the page. The pickers then show exactly when the Later
    // option is offered, and on XP neither is shown.
    defrag_.choice = DefragChoice::Later;
    wizard_.miAktStep = kPageDefrag;
    wizard_.subArrangeStep();
    EXPECT_EQ(defrag_.laterOption, c.laterOffered);
    EXPECT_EQ(defrag_.laterPickers, c.laterOffered);
    // Each defragmenter ends after one round, so the loop moves on to the finished page.
    NextOnPage140(DefragChoice::Now);
    EXPECT_EQ(platform_.processes.startedWithoutWindow, std::vector<std::string>{c.commandLine});
    EXPECT_EQ(wizard_.miAktStep, kPageFinished);
  }
}

TEST_F(DefragTest, ThePickersShowOnlyWhileLaterIsSelected) {
  UseWindows(kWindows7);
  wizard_.miAktStep = kPageDefrag;
  // The option is offered on Windows 7 whatever is selected. Only the pickers follow the choice.
  for (DefragChoice choice : {DefragChoice::NotNow, DefragChoice::Later, DefragChoice::Now}) {
    defrag_.choice = choice;
    wizard_.subArrangeStep();  // what a click of an option does
    EXPECT_TRUE(defrag_.laterOption);
    EXPECT_EQ(defrag_.laterPickers, choice == DefragChoice::Later);
  }
}

TEST_F(DefragTest, NowWaitsForTheDefragmenterInStepsOf100Ms) {
  bool runningWhileWaiting = true;
  platform_.clock.onDoEvents = [&] {
    // The flag stays true only if every round saw the running flag, a nonzero PID and the running
    // page.
    runningWhileWaiting = runningWhileWaiting && wizard_.mblnDefragRunning && wizard_.mlngDefragPID != 0 &&
                          view_.shown.back() == kPageDefragRunning;
    if (platform_.clock.doEventsCalls == 7) platform_.processes.running.clear();
  };
  NextOnPage140(DefragChoice::Now);
  EXPECT_TRUE(runningWhileWaiting);
  EXPECT_TRUE(defrag_.movingBar);
  // Seven rounds at 100 ms each add up to 700 ms on the clock.
  EXPECT_EQ(platform_.clock.doEventsCalls, 7);
  EXPECT_EQ(platform_.clock.nowMs, 700u);
  EXPECT_FALSE(wizard_.mblnDefragRunning);
  EXPECT_TRUE(platform_.processes.terminated.empty());  // it ended by itself
  EXPECT_EQ(wizard_.miAktStep, kPageFinished);
  EXPECT_EQ(view_.shown.back(), kPageFinished);
  EXPECT_TRUE(platform_.shutdown.exitCalls.empty());
  EXPECT_TRUE(form_.loaded);
}

TEST_F(DefragTest, CancellingEndsTheDefragmenterAtTheNextStepAndTheWizardGoesOn) {
  // The wizard must clear this flag itself, or the defragmenter would be ended at once.
  gblnCancel = true;  // left from earlier work: a new defragmentation starts afresh
  std::uint64_t answeredAt = 0;
  platform_.clock.onDoEvents = [&] {
    // The user closes the wizard twice: "No" lets the defragmenter go on, "Yes" cancels it.
    if (platform_.clock.doEventsCalls == 3 || platform_.clock.doEventsCalls == 5) {
      form_.Close();
      answeredAt = platform_.clock.nowMs;
    }
  };
  platform_.ui.answers = {os::kIdNo, os::kIdYes};
  NextOnPage140(DefragChoice::Now);

  ASSERT_EQ(platform_.ui.shown.size(), 2u);
  EXPECT_EQ(platform_.ui.shown[1].text, "Wollen Sie die Defragmentierung wirklich abbrechen?");
  EXPECT_EQ(platform_.ui.shown[1].style, os::kMbYesNo | os::kMbIconWarning);
  ASSERT_EQ(platform_.processes.terminated.size(), 1u);
  EXPECT_EQ(platform_.processes.terminated[0], static_cast<std::uint32_t>(wizard_.mlngDefragPID));
  // The wait loop stops in the round in which "Yes" was answered, so no sixth round runs.
  EXPECT_EQ(platform_.clock.doEventsCalls, 5);
  // The process is ended within one 100 ms step of the answer.
  EXPECT_LE(platform_.clock.nowMs - answeredAt, 100u);
  EXPECT_TRUE(form_.loaded);  // the close was refused
  EXPECT_EQ(view_.shown.back(), kPageFinished);
  EXPECT_TRUE(platform_.shutdown.exitCalls.empty());
  // Afterwards the wizard closes as always.
  form_.Close();
  EXPECT_FALSE(form_.loaded);
}

TEST_F(DefragTest, AMissingDefragmenterIsSaidOnceAndTheWizardGoesOn) {
  // Starting the process fails, so the wizard reports that defragmentation is not supported and
  // skips the wait loop.
  platform_.processes.startFails = true;
  NextOnPage140(DefragChoice::Now);
  ASSERT_EQ(platform_.ui.shown.size(), 1u);
  EXPECT_EQ(platform_.ui.shown[0].text,
            "Die Defragmentierung wird von PC Flinkolo auf diesem System nicht unterstützt!");
  EXPECT_EQ(platform_.ui.shown[0].caption, "PC Flinkolo");
  EXPECT_EQ(platform_.ui.shown[0].style, os::kMbOk | os::kMbIconInformation);
  EXPECT_EQ(platform_.clock.doEventsCalls, 0);  // no waiting
  EXPECT_FALSE(wizard_.mblnDefragRunning);
  EXPECT_EQ(view_.shown.back(), kPageFinished);
  form_.Close();
  EXPECT_FALSE(form_.loaded);
  // Closing afterwards asks nothing, because no defragmentation is running.
  EXPECT_EQ(platform_.ui.shown.size(), 1u);
}

TEST_F(DefragTest, SwitchingOffAfterTheDefragmentationClosesTheWizardAndEndsTheProgram) {
  struct {
    const char* name;
    bool cancel;
  } cases[] = {{"finished", false}, {"cancelled", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case reloads the form, since the previous case unloaded it, so program state and all
    // recorded lists start empty.
    ResetProgramState();
    platform_.shutdown.exitCalls.clear();
    platform_.system.exitCodes.clear();
    platform_.processes.terminated.clear();
    platform_.clock.doEventsCalls = 0;
    form_.Load();
    wizard_.mblnChangesMade = true;
    defrag_.restartTicked = true;
    std::vector<std::string> order;
    platform_.clock.onDoEvents = [&] {
      // The defragmenter runs for two rounds. In the cancelled case the user then closes and
      // answers "Yes".
      if (platform_.clock.doEventsCalls < 2) return;
      if (c.cancel) {
        platform_.ui.answers = {os::kIdYes};
        form_.Close();
      } else {
        platform_.processes.running.clear();
      }
    };
    platform_.shutdown.onEndSession = [&] {
      order.push_back(form_.loaded ? "shutdown, wizard open" : "shutdown, wizard closed");
      // The shutdown must not start before the defragmenter has ended or been terminated.
      EXPECT_TRUE(platform_.processes.running.empty());  // the defragmenter has ended first
    };
    // The form writes each Close call into order, interleaved with the shutdown entries.
    form_.journal = &order;
    NextOnPage140(DefragChoice::Now);
    form_.journal = nullptr;

    EXPECT_EQ(platform_.processes.terminated.size(), c.cancel ? 1u : 0u);
    // The shutdown privilege is enabled before the system is switched off.
    EXPECT_EQ(platform_.shutdown.exitCalls, std::vector<std::uint32_t>{os::kExitShutdown});
    EXPECT_EQ(platform_.shutdown.privilegesEnabled.back(), "SeShutdownPrivilege");
    EXPECT_TRUE(gblnRestartInitiated);
    // The wizard's own close request and unload ran: the statistics start is registered.
    EXPECT_FALSE(form_.loaded);
    // The wizard's unload registers this task, which proves that the wizard's own close ran after
    // the shutdown.
    EXPECT_EQ(platform_.tasks.tasks.count("\\PC Flinkolo"), 1u);
    EXPECT_EQ(platform_.system.exitCodes, std::vector<int>{0});
    const std::vector<std::string> expected =
        c.cancel ? std::vector<std::string>{"frmAssistentOptimizer.Close", "shutdown, wizard open",
                                            "frmAssistentOptimizer.Close"}
                 : std::vector<std::string>{"shutdown, wizard open", "frmAssistentOptimizer.Close"};
    EXPECT_EQ(order, expected);
    // The Next handler ends with the window: page 200 is not shown any more.
    EXPECT_EQ(view_.shown.back(), kPageDefragRunning);
    platform_.tasks.tasks.clear();
  }
}

TEST_F(DefragTest, NotNowDoesNothingButGoOn) {
  NextOnPage140(DefragChoice::NotNow);
  EXPECT_TRUE(platform_.processes.startedWithoutWindow.empty());
  EXPECT_TRUE(platform_.tasks.tasks.empty());
  EXPECT_EQ(view_.shown.back(), kPageFinished);
}

TEST_F(DefragTest, LaterSchedulesTheDefragmentationAtThePickedDateAndTime) {
  UseWindows(kWindows7);
  // An earlier choice is replaced.
  platform_.tasks.AddTask("\\", kOwnDefragTaskName, DefragTaskDefinition("2011-03-01T10:00:00"));
  NextOnPage140(DefragChoice::Later, PickedTime{{2011, 3, 16}, 9, 5, 0});
  EXPECT_EQ(view_.shown.back(), kPageFinished);
  EXPECT_TRUE(platform_.processes.startedWithoutWindow.empty());
  ASSERT_EQ(platform_.tasks.tasks.count("\\Defrag.Exe"), 1u);
  const auto& registered = platform_.tasks.tasks["\\Defrag.Exe"];
  EXPECT_EQ(registered.definition, DefragTaskDefinition("2011-03-16T09:05:00"));
  // Create-or-update overwrites the earlier task without a separate delete call.
  EXPECT_EQ(registered.flags, os::kTaskCreateOrUpdate);
  EXPECT_EQ(platform_.tasks.deleteCalls, 0);  // replaced by the registration itself
  EXPECT_TRUE(platform_.ui.shown.empty());

  // The proposal at 23:05 gives a task of the next day.
  platform_.clock.startSeconds = k20110315 + 23 * 3600 + 5 * 60;
  NextOnPage140(DefragChoice::Later);
  EXPECT_EQ(platform_.tasks.tasks["\\Defrag.Exe"].definition.triggers.at(0).startBoundary,
            "2011-03-16T00:05:00");
}

// The wizard loaded at 14:37; the user reaches page 140 three hours later.
TEST_F(DefragTest, ThePickersProposeAfreshWhenPage140IsShown) {
  // Three hours pass after the load at 14:37, so it is now 17:37 and showing the page proposes
  // 18:37.
  platform_.clock.nowMs = 3 * 3600 * 1000;
  wizard_.miAktStep = kPageUninstall;
  // With nothing to uninstall, Next goes straight to page 140.
  wizard_.cmdNext_Click();  // nothing to uninstall
  ASSERT_EQ(view_.shown.back(), kPageDefrag);
  EXPECT_EQ(defrag_.pickers, (PickedTime{{2011, 3, 15}, 18, 37, 0}));
  // Clicking an option keeps what the user picked.
  defrag_.pickers = {{2011, 3, 20}, 8, 0, 0};
  defrag_.choice = DefragChoice::Later;
  // Arranging the page again after a click must not re-propose the time.
  wizard_.subArrangeStep();
  EXPECT_EQ(defrag_.pickers, (PickedTime{{2011, 3, 20}, 8, 0, 0}));
}

TEST_F(DefragTest, LaterRefusesAPastTimeAndTellsAFailedSchedulingKeepingTheEarlierTask) {
  UseWindows(kWindows7);
  const os::TaskDefinition earlier = DefragTaskDefinition("2011-03-01T10:00:00");
  platform_.tasks.AddTask("\\", kOwnDefragTaskName, earlier);
  struct {
    const char* name;
    PickedTime picked;
    bool registrationFails;
    std::string message;
    std::uint32_t style;
  } cases[] = {
      {"a minute ago",
       {{2011, 3, 15}, 14, 36, 0},
       false,
       kDefragTimePassed,
       os::kMbOk | os::kMbIconInformation},
      {"yesterday, later in the day",
       {{2011, 3, 14}, 20, 0, 0},
       false,
       kDefragTimePassed,
       os::kMbOk | os::kMbIconInformation},
      {"the scheduler refuses",
       {{2011, 3, 15}, 15, 37, 0},
       true,
       "Die Defragmentierung konnte nicht geplant werden!\r\n\r\nFehler 0x80070005",
       os::kMbOk | os::kMbIconStop},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    platform_.ui.shown.clear();
    // Each case starts from a scheduler that accepts registrations, and the failure is set again
    // only where needed.
    platform_.tasks.failRegistration.clear();
    if (c.registrationFails)
      platform_.tasks.failRegistration["\\Defrag.Exe"] = static_cast<os::TaskResult>(0x80070005u);
    NextOnPage140(DefragChoice::Later, c.picked);
    ASSERT_EQ(platform_.ui.shown.size(), 1u);
    EXPECT_EQ(platform_.ui.shown[0].text, c.message);
    EXPECT_EQ(platform_.ui.shown[0].caption, "PC Flinkolo");
    EXPECT_EQ(platform_.ui.shown[0].style, c.style);
    // The page stays with what the user picked; the earlier task is untouched.
    EXPECT_EQ(wizard_.miAktStep, kPageDefrag);
    EXPECT_EQ(defrag_.pickers, c.picked);
    EXPECT_EQ(platform_.tasks.tasks.at("\\Defrag.Exe").definition, earlier);
  }
  // No case deletes the earlier task.
  EXPECT_EQ(platform_.tasks.deleteCalls, 0);
}

}  // namespace
}  // namespace flinkolo
