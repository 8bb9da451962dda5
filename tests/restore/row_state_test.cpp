// The state of each row's object as the restore list reads it from the machine.
#include "restore/row_state.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/restore/restore_fixture.h"

namespace flinkolo {
namespace {

// One parameter case: the change log to write, a function that builds what lies on the machine,
// and the state the single row must get; name becomes the test's name.
struct StateCase {
  const char* name;
  std::string log;                               // the change log
  std::function<void(RestoreFixture&)> machine;  // what lies on the machine now
  RowState expected;
};

class RowStateTest : public RestoreFixture, public ::testing::WithParamInterface<StateCase> {
 public:
  // Writes the log, builds the machine, then reads the rows and their states. States are compared
  // through RowStateText, so a failing case prints readable text.
  void Run(const StateCase& c) {
    WriteLog(c.log);
    c.machine(*this);
    std::vector<RestoreRow> rows = ReadRestoreRows();
    // Every case must yield exactly one row; a task and a service of one name count as one.
    ASSERT_EQ(rows.size(), 1u);
    ReadRowStates(rows);
    EXPECT_EQ(RowStateText(rows[0].state), RowStateText(c.expected));
  }
  using RestoreFixture::Quarantine;
  using RestoreFixture::Service;
  // Lets the MACHINE lambdas, which get only a fixture reference, reach the fixture's protected
  // fake platform.
  os::fake::FakePlatform& platform() { return platform_; }
  // Adds a task named Updater in the given folder with one logon trigger, enabled or not; the task
  // cases add it to one or two folders.
  void Task(const std::string& folder, bool enabled) {
    os::TaskDefinition task;
    task.settings.enabled = enabled;
    task.triggers.push_back({os::kTriggerLogon, "", ""});
    platform_.tasks.AddTask(folder, "Updater", task);
  }
  void Value(Hive hive, const std::string& key, const std::string& name, const std::string& data) {
    WriteRegString(hive, key, name, data);
  }
};

TEST_P(RowStateTest, ReadFromTheMachine) { Run(GetParam()); }

// Service TrkWks logged as going from 2 to 4: start 4 on the machine reads Off, start 2 reads
// Back, and any other start or a missing service reads Changed.
const std::string kService2To4 = RestoreFixture::ServiceLine("TrkWks", "2", "4");
// Two runs: 2 to 3, later 3 to 4.
const std::string kServiceTwice =
    RestoreFixture::ServiceLine("WerSvc", "2", "3") + RestoreFixture::ServiceLine("WerSvc", "3", "4");
// A run value: absent reads Off, present with the logged data reads Back, present with other data
// reads Changed. For the value naming a variable, only an expandable string with the same text
// reads Back; a plain string reads Changed.
const std::string kRunValue =
    RestoreFixture::RunLine(RestoreFixture::kHkcuRun, "Blauwal", "C:\\Blauwal\\update.exe /tray");
// Two values of one add-on key: both back with their logged text read Back, only one back reads
// Changed, and neither present reads Off.
const std::string kAddOn =
    RestoreFixture::AddOnLine("{AB12}", "ButtonText", "Recherche", "Recherche-Leiste") +
    RestoreFixture::AddOnLine("{AB12}", "Exec", "C:\\Recherche\\leiste.exe", "Recherche-Leiste");
// Only an expandable string works with the variable: the undo writes it back as one.
const std::string kRunValueWithVariable =
    RestoreFixture::RunLine(RestoreFixture::kHkcuRun, "Blauwal", "%ProgramFiles%\\Blauwal\\update.exe");
// For kAddOnTwice below, the later Exec text on the machine reads Back and the earlier one reads
// Changed.
const std::string kAddOnKey = std::string(RestoreFixture::kExtensions) + "{AB12}";
// Two runs took the add-on's "Exec", the user having set it anew between them: the undo leaves the later
// text.
const std::string kAddOnTwice =
    RestoreFixture::AddOnLine("{AB12}", "Exec", "C:\\Alt\\leiste.exe", "Recherche-Leiste") +
    RestoreFixture::AddOnLine("{AB12}", "Exec", "C:\\Neu\\leiste.exe", "Recherche-Leiste");
// A task line for Updater, whose task the cases add in one or two folders. Disabled in every
// folder reads Off, enabled in every folder reads Back, and mixed or absent reads Changed. A
// scheduler that reports a failure also reads Changed, even when its one task is disabled.
const std::string kTask = RestoreFixture::TaskLine("Updater");
// A task and a service of one name make one row, which stands for both.
const std::string kTaskAndService = RestoreFixture::TaskLine("Updater") + RestoreFixture::ServiceLine("Updater", "2", "4");
// The shortcut cases write an empty log, so their one row comes from the quarantine folder alone.
// Absent from its startup folder reads Off, present with the quarantined content reads Back, and
// present with other content reads Changed.
const char* const kShortcut = "Eichhorn.lnk";

using F = RestoreFixture;
// Wraps a body into a function of the fixture and gives the body t to reach the helpers; the cast
// holds because Run passes *this, which is a RowStateTest. The (void)t keeps an empty body, as in
// MACHINE(), from leaving t unused; an empty body leaves nothing on the machine.
#define MACHINE(body)                        \
  [](RestoreFixture& f) {                    \
    auto& t = static_cast<RowStateTest&>(f); \
    (void)t;                                 \
    body;                                    \
  }

// Each case becomes one run of ReadFromTheMachine, named by its name field through the last
// argument. With the two WerSvc runs, start 4 reads Off, start 2 (before the first run) reads
// Back, and start 3 (between the runs) reads Changed.
INSTANTIATE_TEST_SUITE_P(
    Cases, RowStateTest,
    ::testing::Values(
        StateCase{"service_as_left", kService2To4, MACHINE(t.Service("TrkWks", 4)), RowState::Off},
        StateCase{"service_back", kService2To4, MACHINE(t.Service("TrkWks", 2)), RowState::Back},
        StateCase{"service_changed", kService2To4, MACHINE(t.Service("TrkWks", 3)), RowState::Changed},
        StateCase{"service_gone", kService2To4, MACHINE(), RowState::Changed},
        StateCase{"service_of_two_runs_as_the_last_left_it", kServiceTwice, MACHINE(t.Service("WerSvc", 4)),
                  RowState::Off},
        StateCase{"service_of_two_runs_back_to_before_the_first", kServiceTwice,
                  MACHINE(t.Service("WerSvc", 2)), RowState::Back},
        StateCase{"service_of_two_runs_between", kServiceTwice, MACHINE(t.Service("WerSvc", 3)),
                  RowState::Changed},
        StateCase{"value_absent", kRunValue, MACHINE(), RowState::Off},
        StateCase{"value_back", kRunValue,
                  MACHINE(t.Value(Hive::CurrentUser, F::kRun, "Blauwal", "C:\\Blauwal\\update.exe /tray")),
                  RowState::Back},
        StateCase{"value_with_other_data", kRunValue,
                  MACHINE(t.Value(Hive::CurrentUser, F::kRun, "Blauwal", "C:\\Blauwal\\neu.exe")),
                  RowState::Changed},
        StateCase{"value_naming_a_variable_back_expandable", kRunValueWithVariable, MACHINE({
                    t.platform().registry.SetValue(Hive::CurrentUser, F::kRun, "Blauwal",
                                                   {os::kRegExpandSz, "%ProgramFiles%\\Blauwal\\update.exe"});
                  }),
                  RowState::Back},
        StateCase{
            "value_naming_a_variable_back_as_plain_text", kRunValueWithVariable,
            MACHINE(t.Value(Hive::CurrentUser, F::kRun, "Blauwal", "%ProgramFiles%\\Blauwal\\update.exe")),
            RowState::Changed},
        StateCase{"add_on_absent", kAddOn, MACHINE(), RowState::Off},
        StateCase{"add_on_back", kAddOn, MACHINE({
                    t.Value(Hive::LocalMachine, kAddOnKey, "ButtonText", "Recherche");
                    t.Value(Hive::LocalMachine, kAddOnKey, "Exec", "C:\\Recherche\\leiste.exe");
                  }),
                  RowState::Back},
        StateCase{"add_on_half_back", kAddOn,
                  MACHINE(t.Value(Hive::LocalMachine, kAddOnKey, "ButtonText", "Recherche")),
                  RowState::Changed},
        StateCase{"add_on_of_two_runs_back_with_the_later_text", kAddOnTwice,
                  MACHINE(t.Value(Hive::LocalMachine, kAddOnKey, "Exec", "C:\\Neu\\leiste.exe")),
                  RowState::Back},
        StateCase{"add_on_of_two_runs_with_the_earlier_text", kAddOnTwice,
                  MACHINE(t.Value(Hive::LocalMachine, kAddOnKey, "Exec", "C:\\Alt\\leiste.exe")),
                  RowState::Changed},
        StateCase{"task_disabled_everywhere", kTask, MACHINE({
                    t.Task("\\", false);
                    t.Task("\\Vendor\\Sub", false);
                  }),
                  RowState::Off},
        StateCase{"task_enabled_everywhere", kTask, MACHINE({
                    t.Task("\\", true);
                    t.Task("\\Vendor\\Sub", true);
                  }),
                  RowState::Back},
        StateCase{"task_enabled_in_one_folder_only", kTask, MACHINE({
                    t.Task("\\", true);
                    t.Task("\\Vendor\\Sub", false);
                  }),
                  RowState::Changed},
        StateCase{"task_gone", kTask, MACHINE(), RowState::Changed},
        StateCase{"task_and_service_both_off", kTaskAndService, MACHINE({
                    t.Task("\\", false);
                    t.Service("Updater", 4);
                  }),
                  RowState::Off},
        StateCase{"task_and_service_both_back", kTaskAndService, MACHINE({
                    t.Task("\\", true);
                    t.Service("Updater", 2);
                  }),
                  RowState::Back},
        StateCase{"task_back_but_its_service_still_off", kTaskAndService, MACHINE({
                    t.Task("\\", true);
                    t.Service("Updater", 4);
                  }),
                  RowState::Changed},
        StateCase{"task_scheduler_unreachable", kTask, MACHINE({
                    t.Task("\\", false);
                    t.platform().tasks.unavailable = static_cast<os::TaskResult>(0x80070005u);
                  }),
                  RowState::Changed},
        StateCase{"shortcut_absent", "", MACHINE(t.Quarantine("Startup", kShortcut)), RowState::Off},
        StateCase{"shortcut_back_as_its_copy", "", MACHINE({
                    t.Quarantine("Startup", kShortcut);
                    t.platform().files.AddFile(std::string(F::kStartup) + "\\" + kShortcut, os::kAttrNormal,
                                               "Verweis");
                  }),
                  RowState::Back},
        StateCase{"shortcut_of_other_content", "", MACHINE({
                    t.Quarantine("CommonStartup", kShortcut);
                    t.platform().files.AddFile(std::string(F::kCommonStartup) + "\\" + kShortcut,
                                               os::kAttrNormal, "anders");
                  }),
                  RowState::Changed}),
    [](const ::testing::TestParamInfo<StateCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace flinkolo
