/*
 * Tests the buttons of the wizard's Windows-functions page against a fake platform. Seed writes
 * each service's start value into the fake registry, and Now reads the values back. Click sends a
 * button's click through WindowsFunctionClicked with that button's own ClickGuard. The tests check
 * which services a click writes and in what order, what the change log gets, the button's caption,
 * and its enabled and busy state. SetUp loads the wizard through the form and puts it on the
 * Windows-functions page, so each subArrangeStep arranges that page.
 */
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/program_state.h"
#include "core/progress.h"
#include "core/settings.h"
#include "engine/change_log.h"
#include "engine/services.h"
#include "os/fake/fake_platform.h"
#include "tests/wizard/fake_pages.h"
#include "tests/wizard/fake_wizard_view.h"
#include "wizard/optimization_run.h"
#include "wizard/windows_functions.h"

namespace flinkolo {
namespace {

// The roaming application-data folder that the fake shell reports; the change log lies below it,
// where Log reads it.
constexpr const char* kAppData = "C:\\Users\\Anna\\AppData\\Roaming";

// The start values of the services, by name; no value: the service's key does not exist.
using Machine = std::map<std::string, std::optional<int>>;

class WindowsFunctionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Program state is reset before anything is attached, so that no earlier test's values, such
    // as intLastLine or an open job, reach this one.
    ResetProgramState();
    intLastLine = 0;
    platform_.shell.folderPaths[os::kCsidlAppData] = kAppData;
    platform_.files.AddFolder(kAppData);
    // The fake clock's start fixes the date that every change-log line carries and that Line
    // writes into its expected lines.
    platform_.clock.startSeconds = 1300147200 + 3600;  // 2011-03-15 01:00
    work_.Attach(wizard_, view_, form_);
    work_.AttachWindowsFunctions(functions_);
    // The wizard's Load runs as the form's load handler, as on the real window; the page is chosen
    // only after that, so that later arrangements show the Windows-functions page.
    form_.onLoad = [this] { wizard_.Load(); };
    form_.Load();
    wizard_.miAktStep = kPageWindowsFunctions;
  }
  void TearDown() override {
    // Closes a change log left open by a test, so it does not carry into the next one.
    CloseChangeLog();
    ResetProgramState();
  }
  // Writes only the services that have a value; one without a value stays absent only because each
  // case first empties the registry.
  void Seed(const Machine& machine) {
    for (const auto& [service, start] : machine)
      if (start) WriteRegNumber(Hive::LocalMachine, kServicesKey + service, "Start", *start);
  }
  // The start value of every service of the page, as the machine has it now.
  Machine Now() {
    // A service whose key exists but has no Start value reads as 0 here; a missing key is stored
    // as no value, so Now can be compared directly with a Machine.
    Machine now;
    for (const char* service : {"AeLookupSvc", "UxSms", "WPCSvc", "Wsearch", "W32Time"})
      if (RegKeyExists(Hive::LocalMachine, kServicesKey + std::string(service)))
        now[service] = ReadRegNumber(Hive::LocalMachine, kServicesKey + std::string(service), "Start", 0);
      else
        now[service] = std::nullopt;
    return now;
  }
  void Click(WindowsFunction function) {
    // jobEnded_[function] creates the button's guard on its first click; the callback re-arranges
    // the page, which is how the caption follows the new state.
    WindowsFunctionClicked(
        functions_, function, [this] { wizard_.subArrangeStep(); }, jobEnded_[function]);
  }
  std::string Log() {
    return platform_.files.Content(std::string(kAppData) + "\\Kestrow Software\\PC Flinkolo\\log.txt");
  }

  os::fake::FakePlatform platform_;
  FakeView view_;
  RunStages stages_;
  // Members are built in declaration order: stages_ before work_, and view_, work_ and form_
  // before wizard_, which takes references to them.
  OptimizationWork work_{stages_};
  os::fake::FakeForm form_{"frmAssistentOptimizer"};
  OptimizerWizard wizard_{view_, work_, form_};
  FakeFunctionsView functions_;
  std::map<WindowsFunction, ClickGuard> jobEnded_;  // each button's own, as the window keeps them
};

// Every service at start value 2; the cases build their machines by overriding entries of this
// one.
const Machine kAllOn{{"AeLookupSvc", 2}, {"UxSms", 2}, {"WPCSvc", 2}, {"Wsearch", 2}, {"W32Time", 2}};

// The expected log line of one service change, for example Line("W32Time", 2, 4) gives
// "ChangeService","W32Time","2","4","","", then the clock's date, ending in CRLF.
std::string Line(const char* service, int before, int after) {
  return "\"ChangeService\",\"" + std::string(service) + "\",\"" + std::to_string(before) + "\",\"" +
         std::to_string(after) + "\",\"\",\"\",\"2011-03-15\"\r\n";
}

TEST_F(WindowsFunctionsTest, AClickSwitchesAFunctionOffOrOnAsItsStateServiceSays) {
  struct Case {
    const char* name;
    Machine machine;
    WindowsFunction function;
    const char* captionBefore;
    // The services as each write leaves them, in the order of the writes.
    std::vector<Machine> writes;
    std::string log;
    const char* captionAfter;
  };
  // Copies the machine and overrides the given services; a nullopt entry makes Seed skip that
  // service, so its key does not exist.
  const auto with = [](Machine machine, const Machine& changes) {
    for (const auto& [service, start] : changes) machine[service] = start;
    return machine;
  };
  // Only switching off is logged. In the first case the first write leaves AeLookupSvc at 4 but
  // UxSms at 2, which shows that UxSms is written first when switching on.
  const Case cases[] = {
      {"glass look switched on again: UxSms first, nothing logged",
       with(kAllOn, {{"AeLookupSvc", 4}, {"UxSms", 4}}),
       WindowsFunction::Aero,
       "Aktivieren",
       {with(kAllOn, {{"AeLookupSvc", 4}}), kAllOn},
       "",
       "Deaktivieren"},
      {"glass look switched off: AeLookupSvc first, both logged",
       kAllOn,
       WindowsFunction::Aero,
       "Deaktivieren",
       {with(kAllOn, {{"AeLookupSvc", 4}}), with(kAllOn, {{"AeLookupSvc", 4}, {"UxSms", 4}})},
       Line("AeLookupSvc", 2, 4) + Line("UxSms", 2, 4),
       "Aktivieren"},
      {"UxSms off already: only AeLookupSvc is written and logged",
       with(kAllOn, {{"UxSms", 4}}),
       WindowsFunction::Aero,
       "Deaktivieren",
       {with(kAllOn, {{"AeLookupSvc", 4}, {"UxSms", 4}})},
       Line("AeLookupSvc", 2, 4),
       "Aktivieren"},
      {"no parental controls on this system: nothing changes",
       with(kAllOn, {{"WPCSvc", std::nullopt}}),
       WindowsFunction::Jugendschutz,
       "Deaktivieren",
       {},
       "",
       "Deaktivieren"},
      {"a manual start counts as switched on",
       with(kAllOn, {{"Wsearch", 3}}),
       WindowsFunction::IndexedSearch,
       "Deaktivieren",
       {with(kAllOn, {{"Wsearch", 4}})},
       Line("Wsearch", 3, 4),
       "Aktivieren"},
      {"time synchronisation switched off",
       kAllOn,
       WindowsFunction::TimeSynchronisation,
       "Deaktivieren",
       {with(kAllOn, {{"W32Time", 4}})},
       Line("W32Time", 2, 4),
       "Aktivieren"},
      {"time synchronisation switched on",
       with(kAllOn, {{"W32Time", 4}}),
       WindowsFunction::TimeSynchronisation,
       "Aktivieren",
       {kAllOn},
       "",
       "Deaktivieren"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from an empty registry and no log file, so no case sees another's writes.
    platform_.registry = {};
    platform_.files.DeleteFileAt(os::FileApi::Wide,
                                 std::string(kAppData) + "\\Kestrow Software\\PC Flinkolo\\log.txt");
    Seed(c.machine);
    // Arranging before the click makes captionBefore come from the seeded machine.
    wizard_.subArrangeStep();
    EXPECT_EQ(functions_.captions[c.function], c.captionBefore);

    // The services after each write to them (the change counter's writes leave them as they are).
    std::vector<Machine> writes;
    Machine last = Now();
    // Counts a registry change only when one of the five services differs from the last snapshot,
    // so writes to other values are not recorded.
    platform_.registry.afterChange = [&] {
      if (Now() == last) return;
      last = Now();
      writes.push_back(last);
      // The button stays disabled, and the pointer busy, while the click works.
      EXPECT_FALSE(functions_.enabled.at(c.function));
      EXPECT_TRUE(functions_.busy);
    };
    Click(c.function);
    platform_.registry.afterChange = nullptr;

    EXPECT_EQ(writes, c.writes);
    EXPECT_EQ(Log(), c.log);
    EXPECT_EQ(functions_.captions[c.function], c.captionAfter);
    EXPECT_TRUE(functions_.enabled[c.function]);
    EXPECT_FALSE(functions_.busy);
    // Once the click has ended, the change log it opened is closed again.
    EXPECT_FALSE(ChangeLogOpenForAppending());
  }
}

// A double-click on a function's button: the second click comes within the user's double-click
// time of the end of the first click's job, when the button already says the opposite, and does
// not switch the function straight back. Another button takes its click; a click after that
// time is a job of its own.
TEST_F(WindowsFunctionsTest, AButtonTakesOneClickPerJob) {
  struct Case {
    const char* name;
    int startBefore;  // W32Time's
    int startAfterTheDoubleClick;
    std::string log;
  };
  const Case cases[] = {
      {"Deaktivieren: one switch-off, one line in the log", 2, 4, Line("W32Time", 2, 4)},
      {"Aktivieren: one switch-on, nothing logged", 4, 2, ""},
  };
  // With a 500 ms double-click time, the second click 150 ms after the first job falls inside it
  // and is swallowed; the later Sleep(500) moves the last click past that time.
  platform_.ui.doubleClickMs = 500;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform_.registry = {};
    platform_.files.DeleteFileAt(os::FileApi::Wide,
                                 std::string(kAppData) + "\\Kestrow Software\\PC Flinkolo\\log.txt");
    // Fresh guards for each case, so the previous case's job end does not swallow this case's
    // first click.
    jobEnded_.clear();
    Seed(kAllOn);
    // Seeded after kAllOn, so W32Time starts at the case's value.
    Seed({{"W32Time", c.startBefore}});
    wizard_.subArrangeStep();

    Click(WindowsFunction::TimeSynchronisation);
    platform_.clock.Sleep(150);
    Click(WindowsFunction::TimeSynchronisation);
    // Only the first click switched the service, so it holds the opposite of its start value.
    EXPECT_EQ(Now()["W32Time"], c.startAfterTheDoubleClick);
    EXPECT_EQ(Log(), c.log);
    EXPECT_TRUE(functions_.enabled[WindowsFunction::TimeSynchronisation]);

    // The guard belongs to one button: IndexedSearch switches Wsearch from 2 to 4, even inside the
    // other button's double-click time.
    Click(WindowsFunction::IndexedSearch);  // another button
    EXPECT_EQ(Now()["Wsearch"], 4);

    platform_.clock.Sleep(500);
    Click(WindowsFunction::TimeSynchronisation);
    // A click after the double-click time switches W32Time back to its start value.
    EXPECT_EQ(Now()["W32Time"], c.startBefore);
  }
}

TEST_F(WindowsFunctionsTest, TheCaptionsFollowTheStateServices) {
  // Aero reads as off from AeLookupSvc at 4 alone, although UxSms is at 2; WPCSvc at 3 counts as
  // on.
  Seed({{"AeLookupSvc", 4}, {"UxSms", 2}, {"WPCSvc", 3}, {"W32Time", 4}});
  // A start value that is not a number reads as 0.
  platform_.registry.SetValue(Hive::LocalMachine, kServicesKey + std::string("Wsearch"), "Start",
                              {os::kRegSz, std::string("4\0", 2)});
  wizard_.subArrangeStep();
  EXPECT_EQ(functions_.captions, (std::map<WindowsFunction, std::string>{
                                     {WindowsFunction::Aero, "Aktivieren"},
                                     {WindowsFunction::Jugendschutz, "Deaktivieren"},
                                     {WindowsFunction::IndexedSearch, "Deaktivieren"},
                                     {WindowsFunction::TimeSynchronisation, "Aktivieren"},
                                 }));
  // The Back button stays enabled on this page.
  EXPECT_TRUE(view_.buttons[static_cast<int>(WizardButton::Back)].enabled);
}

TEST_F(WindowsFunctionsTest, SwitchingOffReportsOnTheFirstProgressLineAndSwitchingOnReportsNothing) {
  Seed(kAllOn);
  intLastLine = 3;  // the run's last report was on another line
  Click(WindowsFunction::Aero);
  EXPECT_EQ(intLastLine, 1);
  // The fake clock advanced 1000 ms once, for the one new progress line that both services share;
  // the switch-on click below leaves it there.
  EXPECT_EQ(platform_.clock.nowMs, 1000u);  // one new line, both services on it
  Click(WindowsFunction::Aero);
  EXPECT_EQ(platform_.clock.nowMs, 1000u);
  EXPECT_EQ(Now(), kAllOn);
}

// A read-only log file cannot be opened, and the message shows error 5. Nothing is switched off,
// the caption stays, the button is enabled again, and no change records are wanted.
TEST_F(WindowsFunctionsTest, WithoutItsLogNothingIsSwitchedOffAndTheUserIsTold) {
  Seed(kAllOn);
  const std::string log = std::string(kAppData) + "\\Kestrow Software\\PC Flinkolo\\log.txt";
  platform_.files.AddFile(log, os::kAttrReadOnly);
  Click(WindowsFunction::Aero);
  EXPECT_EQ(Now(), kAllOn);
  ASSERT_EQ(platform_.ui.shown.size(), 1u);
  EXPECT_EQ(platform_.ui.shown[0].text,
            "Das Änderungsprotokoll " + log +
                " kann nicht geöffnet werden (Fehler 5). Die Windows-Funktion wird "
                "deshalb nicht ausgeschaltet.");
  EXPECT_EQ(platform_.ui.shown[0].style, os::kMbOk | os::kMbIconStop);
  EXPECT_EQ(functions_.captions[WindowsFunction::Aero], "Deaktivieren");
  EXPECT_TRUE(functions_.enabled[WindowsFunction::Aero]);
  EXPECT_FALSE(ChangesNeedRecords());
}

TEST_F(WindowsFunctionsTest, AClickWhileARunAppendsLeavesTheRunsLogAndTheServicesAlone) {
  Seed(kAllOn);
  // While a run holds the job with its log open, a click writes no service and neither closes that
  // log nor adds to it; the run's own entry is the only line.
  JobScope run;  // the run holds the job while its log is open
  OpenChangeLog();
  Click(WindowsFunction::IndexedSearch);
  EXPECT_TRUE(ChangeLogOpenForAppending());
  AppendChangeLogEntry(kLogChangeService, "TrkWks", "2", "4", "", "");
  CloseChangeLog();
  EXPECT_EQ(Log(), Line("TrkWks", 2, 4));
  EXPECT_EQ(Now(), kAllOn);
}

}  // namespace
}  // namespace flinkolo
