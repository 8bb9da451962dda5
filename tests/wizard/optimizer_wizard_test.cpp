/*
 * Tests the wizard's page flow and buttons on their own: FakeWork takes the place of the
 * optimization, so each page action only notes a call. Next and Back are clicked through quick and
 * manual mode on kWindows7 and kWindowsXp. The tests compare the pages reached, the calls noted
 * and the button states. Further tests cover ignoring the second click of a double-click, the
 * close questions, unloading, help topics and the list sort state.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "core/program_state.h"
#include "core/settings.h"
#include "os/fake/fake_platform.h"
#include "tests/wizard/fake_wizard_view.h"
#include "wizard/optimizer_wizard.h"

namespace flinkolo {
namespace {

// Notes each page action as a short string and lets a test steer outcomes through flags. The flags
// decline the warning, cancel the run, make scheduling fail or succeed, and pick the
// defragmentation choice.
class FakeWork : public WizardWork {
 public:
  OptimizerWizard* wizard = nullptr;
  // Moves the wizard as a finished run would: progress page, changes marked, transit page, each
  // shown and arranged in turn. The wizard pointer must be set before this is called.
  void StartRun(bool fromEndProcessesPage) override {
    calls.push_back(fromEndProcessesPage ? "run(20)" : "run(5)");
    if (declineEndProcesses && fromEndProcessesPage) return;  // "No": the page stays
    if (cancelRun) {
      // A cancelled run only sets closedByRun and leaves the page alone;
      // ACancelledRunEndsTheNextHandler relies on that.
      wizard->closedByRun = true;
      return;
    }
    wizard->miAktStep = kPageProgress;
    wizard->SubShowStep();
    wizard->subArrangeStep();
    wizard->mblnChangesMade = true;
    wizard->miAktStep = kPageTransit;
    wizard->SubShowStep();
    wizard->subArrangeStep();
  }
  void subSaveGreenList() override { calls.push_back("subSaveGreenList"); }
  void subGetTheProgramsBack() override { calls.push_back("subGetTheProgramsBack"); }
  void subUninstallPrograms(bool fromRegistry) override {
    calls.push_back(fromRegistry ? "uninstall(true)" : "uninstall(false)");
  }
  void subDefrag() override { calls.push_back("subDefrag"); }
  bool CreateDefragTask() override {
    calls.push_back("CreateDefragTask");
    // False keeps page 140 on screen, which
    // PageDefragProposesATimeWhenShownAndStaysWhenSchedulingFails checks.
    return defragScheduled;
  }
  void ProposeDefragTime() override { calls.push_back("ProposeDefragTime"); }
  DefragChoice SelectedDefragChoice() override { return defrag; }
  void ArrangePageControls(int page) override { calls.push_back("arrange(" + std::to_string(page) + ")"); }
  void RestartWindows() override { calls.push_back("restart"); }
  void EndProcessesOptionSelected() override {}

  std::vector<std::string> calls;
  bool defragScheduled = true;
  bool declineEndProcesses = false;
  bool cancelRun = false;
  DefragChoice defrag = DefragChoice::NotNow;
};

class WizardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProgramState();
    // StartRun needs the wizard in order to move it through the run's pages.
    work_.wizard = &wizard_;
    form_.onLoad = [this] { wizard_.Load(); };
  }
  void TearDown() override { ResetProgramState(); }
  void UseWindows(const os::OsVersion& version) { platform_.system.version = version; }
  // Clicks Next until page 200 or until the page stops changing; returns the pages shown.
  std::vector<int> ClickThrough() {
    std::vector<int> pages{wizard_.miAktStep};
    // At most 20 clicks, so a flow that never reaches page 200 ends the loop instead of hanging. A
    // click that leaves the page unchanged stops it as well.
    for (int i = 0; i < 20 && wizard_.miAktStep != kPageFinished; ++i) {
      const int before = wizard_.miAktStep;
      wizard_.cmdNext_Click();
      if (wizard_.miAktStep == before) break;
      pages.push_back(wizard_.miAktStep);
    }
    return pages;
  }
  ButtonState Button(WizardButton b) { return view_.buttons[static_cast<int>(b)]; }

  os::fake::FakePlatform platform_;
  FakeView view_;
  FakeWork work_;
  os::fake::FakeForm form_{"frmAssistentOptimizer"};
  OptimizerWizard wizard_{view_, work_, form_};
};

// Page 120 appears in the sequences only for kWindows7.
const os::OsVersion kWindows7{2, 6, 1, 7601, "Service Pack 1", 0, 1};
const os::OsVersion kWindowsXp{2, 5, 1, 2600, "Service Pack 3", 0x100, 1};

TEST_F(WizardTest, QuickOptimizationPageSequences) {
  struct {
    os::OsVersion version;
    DefragChoice defrag;
    std::vector<int> pages;
  } cases[] = {
      {kWindows7, DefragChoice::NotNow, {10, 20, 120, 130, 132, 140, 200}},
      {kWindowsXp, DefragChoice::NotNow, {10, 20, 130, 132, 140, 200}},
      {kWindows7, DefragChoice::Now, {10, 20, 120, 130, 132, 140, 200}},
  };
  // Page 120 is missing for kWindowsXp. The run's progress and transit pages pass within one
  // click, so they never show in the list.
  for (const auto& c : cases) {
    ResetProgramState();
    UseWindows(c.version);
    work_.calls.clear();
    work_.defrag = c.defrag;
    form_.loaded = false;
    form_.Load();
    EXPECT_EQ(ClickThrough(), c.pages);
  }
  // Calls are cleared for each case, so only the last case (Now) remains: page 140 runs subDefrag
  // rather than creating a task.
  EXPECT_EQ(work_.calls,
            (std::vector<std::string>{"run(20)", "arrange(120)", "arrange(130)", "subSaveGreenList",
                                      "uninstall(false)", "arrange(140)", "ProposeDefragTime", "subDefrag"}));
  EXPECT_EQ(view_.shown.end()[-2], kPageDefragRunning);  // shown while the defragmentation runs
}

// The second click of a double-click on Next or Back comes within the user's double-click time
// of the page change that the first click made: the button of the new page does not take it. A
// click after that time does.
TEST_F(WizardTest, TheSecondClickOfADoubleClickDoesNotActOnTheNewPage) {
  struct Case {
    const char* name;
    int page;                  // where the user double-clicks
    bool back;                 // on Back, else on Next
    int firstPage;             // the page the first click shows
    const char* secondAction;  // what the button of that page does, if anything is noted of it
    int secondPage;            // the page a click there shows
  };
  const Case cases[] = {
      {"Next on page 10: the run of page 20 does not start", kPageQuick, false, kPageEndProcesses, "run(20)",
       kPageWindowsFunctions},
      {"Next on page 20: the run ends on page 120, which stays", kPageEndProcesses, false,
       kPageWindowsFunctions, "arrange(130)", kPageAllowedPrograms},
      {"Next on page 130: nothing of page 132 is uninstalled", kPageAllowedPrograms, false, kPageUninstall,
       "uninstall(false)", kPageDefrag},
      {"Next on page 140: page 200 does not restart Windows", kPageDefrag, false, kPageFinished, "restart",
       kPageFinished},
      {"Back on page 132 goes back one page", kPageUninstall, true, kPageAllowedPrograms, nullptr,
       kPageWindowsFunctions},
  };
  // With 500 ms, the clicks 150 and 499 ms after the page change are ignored, and the click at 500
  // ms is taken.
  platform_.ui.doubleClickMs = 500;
  UseWindows(kWindows7);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetProgramState();
    form_.loaded = false;
    form_.Load();
    // The start page is shown and arranged directly, as a click that led there would do.
    wizard_.miAktStep = c.page;
    wizard_.SubShowStep();
    wizard_.subArrangeStep();
    platform_.clock.Sleep(3000);  // the user reads the page
    const auto click = [&] { c.back ? wizard_.cmdBack_Click() : wizard_.cmdNext_Click(); };
    const auto done = [&] {
      return c.secondAction ? std::count(work_.calls.begin(), work_.calls.end(), c.secondAction) : 0;
    };
    click();
    ASSERT_EQ(wizard_.miAktStep, c.firstPage);
    // Cleared so that done() counts only what the new page's button did.
    work_.calls.clear();

    platform_.clock.Sleep(150);  // the second click of the double-click
    click();
    EXPECT_EQ(wizard_.miAktStep, c.firstPage);
    EXPECT_EQ(done(), 0);
    platform_.clock.Sleep(349);
    click();
    EXPECT_EQ(wizard_.miAktStep, c.firstPage);
    EXPECT_EQ(done(), 0);

    platform_.clock.Sleep(1);  // the double-click time after the page change
    click();
    EXPECT_EQ(wizard_.miAktStep, c.secondPage);
    if (c.secondAction) {
      EXPECT_EQ(done(), 1);
    }
  }
}

TEST_F(WizardTest, ManualPageSequences) {
  struct {
    const char* name;
    os::OsVersion version;
    std::set<std::string> ticked;
    std::vector<int> pages;
  } cases[] = {
      {"nothing ticked", kWindows7, {}, {5, 200}},
      {"nothing ticked, XP", kWindowsXp, {}, {5, 200}},
      {"everything", kWindows7, {"endp", "deas", "wifu", "deau", "unin", "defr"}, {5, 20, 120, 130, 132, 140, 200}},
      {"everything, XP", kWindowsXp, {"endp", "wifu", "deau", "unin", "defr"}, {5, 20, 130, 132, 140, 200}},
      {"functions and defrag", kWindows7, {"wifu", "defr"}, {5, 120, 140, 200}},
      {"autostart only", kWindows7, {"deau"}, {5, 130, 200}},
  };
  for (const auto& c : cases) {
    ResetProgramState();
    UseWindows(c.version);
    work_.calls.clear();
    form_.loaded = false;
    wizard_.subStartInManualMode();
    view_.ticked = c.ticked;
    // The case name is printed on a mismatch so the failing case can be found.
    EXPECT_EQ(ClickThrough(), c.pages) << c.name;
  }
  // Without "unin" the page is passed by through its own action, which finds nothing to uninstall.
  EXPECT_EQ(work_.calls, (std::vector<std::string>{"run(5)", "arrange(130)", "subSaveGreenList", "uninstall(false)"}));
}

TEST_F(WizardTest, ManualModePreparesTheStepList) {
  wizard_.subStartInManualMode();
  EXPECT_TRUE(form_.loaded);
  EXPECT_TRUE(wizard_.mblnManualStepMode);
  EXPECT_EQ(wizard_.miAktStep, kPageSelectSteps);
  EXPECT_EQ(view_.shown.back(), kPageSelectSteps);
  // The step list is filled once, and the busy pointer is off again afterwards.
  EXPECT_EQ(view_.fills, 1);
  EXPECT_FALSE(view_.pointerBusy);
  EXPECT_FALSE(wizard_.ToDo("endp"));
  view_.ticked = {"endp"};
  EXPECT_TRUE(wizard_.ToDo("endp"));
  // The automatic mode does every step.
  form_.loaded = false;
  form_.Load();
  EXPECT_TRUE(wizard_.ToDo("defr"));
  // Nine step codes; the one at index 5 is the scheduled-tasks code.
  EXPECT_EQ(kStepCodes.size(), 9u);
  EXPECT_STREQ(kStepCodes[5].code, "dest");
}

TEST_F(WizardTest, ButtonsPerPageKeepCaptionsAPageDoesNotSet) {
  form_.Load();
  EXPECT_EQ(Button(WizardButton::Next).caption, ">> Weiter...");
  EXPECT_FALSE(Button(WizardButton::Back).enabled);
  EXPECT_EQ(Button(WizardButton::Close).caption, "&Schliessen");
  wizard_.cmdNext_Click();
  EXPECT_EQ(Button(WizardButton::Next).caption, "Optimierung starten");
  EXPECT_TRUE(Button(WizardButton::Back).enabled);
  // On page 20, focus goes to the end-processes option because that page was the last shown.
  EXPECT_EQ(view_.focus, "optProcesses");

  // The page is set and arranged without being shown, so only the buttons change.
  wizard_.miAktStep = kPageProgress;
  wizard_.subArrangeStep();
  EXPECT_EQ(Button(WizardButton::Close).caption, "Abbrechen");
  EXPECT_FALSE(Button(WizardButton::Next).enabled);
  EXPECT_FALSE(Button(WizardButton::Back).enabled);
  wizard_.miAktStep = kPageDefrag;  // "Abbrechen" stays until page 110
  wizard_.subArrangeStep();
  EXPECT_EQ(Button(WizardButton::Close).caption, "Abbrechen");
  EXPECT_TRUE(Button(WizardButton::Back).enabled);
  wizard_.miAktStep = kPageTransit;
  wizard_.subArrangeStep();
  EXPECT_EQ(Button(WizardButton::Close).caption, "&Schliessen");
  EXPECT_TRUE(Button(WizardButton::Next).enabled);
  wizard_.miAktStep = kPageFinished;
  wizard_.subArrangeStep();
  // On page 200, Next becomes the restart button and Back is disabled.
  EXPECT_EQ(Button(WizardButton::Next).caption, "PC neustarten");
  EXPECT_FALSE(Button(WizardButton::Back).enabled);
  wizard_.cmdNext_Click();
  EXPECT_EQ(work_.calls.back(), "restart");
}

TEST_F(WizardTest, EveryLoadingStartsFromTheDesignButtons) {
  const auto expectFirstPageButtons = [&](const char* when) {
    EXPECT_EQ(Button(WizardButton::Close).caption, "&Schliessen") << when;
    EXPECT_TRUE(Button(WizardButton::Close).enabled) << when;
    EXPECT_EQ(Button(WizardButton::Back).caption, "<< Zurück") << when;
    EXPECT_FALSE(Button(WizardButton::Back).enabled) << when;
    EXPECT_EQ(Button(WizardButton::Next).caption, ">> Weiter...") << when;
    EXPECT_TRUE(Button(WizardButton::Next).enabled) << when;
  };
  // Defragmenting leaves "Abbrechen" on the close button up to page 200.
  form_.Load();
  work_.defrag = DefragChoice::Now;
  ClickThrough();
  // Defragmenting now keeps Abbrechen on the close button up to page 200, so the reload below must
  // restore the design captions.
  ASSERT_EQ(Button(WizardButton::Close).caption, "Abbrechen");
  form_.Close();
  form_.Load();
  expectFirstPageButtons("after page 200");

  // Closed while the progress page had Next disabled.
  wizard_.miAktStep = kPageProgress;
  // Arranged without showing, so Next and Back stay disabled when the form closes.
  wizard_.subArrangeStep();
  form_.Close();
  form_.Load();
  expectFirstPageButtons("after page 100");
}

TEST_F(WizardTest, BackOnEveryPage) {
  struct {
    int page;
    std::set<std::string> ticked;
    int expected;
  } cases[] = {
      {5, {}, 5},        {10, {}, 10},      {20, {}, 10},      {100, {}, 100},         {120, {}, 120},
      {130, {}, 120},    {132, {"deau"}, 130}, {132, {}, 120}, {140, {"unin"}, 132},   {140, {}, 140},
      {150, {}, 150},    {200, {}, 200},
  };
  // wifu is always ticked. From 132, Back goes to 130 with deau and to 120 without. From 140 it
  // goes to 132 only with unin, and otherwise stays. Pages 5, 10, 100, 120, 150 and 200 stay put.
  for (const auto& c : cases) {
    wizard_.mblnManualStepMode = true;
    view_.ticked = c.ticked;
    view_.ticked.insert("wifu");
    wizard_.miAktStep = c.page;
    wizard_.cmdBack_Click();
    EXPECT_EQ(wizard_.miAktStep, c.expected) << "Back on page " << c.page;
  }
}

TEST_F(WizardTest, DecliningTheEndProcessesQuestionStaysOnPage20) {
  form_.Load();
  wizard_.cmdNext_Click();
  // The run returns at once, as if the warning had been answered No.
  work_.declineEndProcesses = true;
  wizard_.cmdNext_Click();
  EXPECT_EQ(wizard_.miAktStep, kPageEndProcesses);
  EXPECT_EQ(view_.shown.back(), kPageEndProcesses);
}

TEST_F(WizardTest, LaterDefragmentationCreatesTheTask) {
  form_.Load();
  work_.defrag = DefragChoice::Later;
  ClickThrough();
  // Scheduling is the last call, and its success moves the wizard on to page 200.
  EXPECT_EQ(work_.calls.back(), "CreateDefragTask");
  EXPECT_EQ(wizard_.miAktStep, kPageFinished);
}

// A time is proposed each time page 140 comes to be shown, not again while it stays shown; a
// refused or failed scheduling keeps the page with what the user picked.
TEST_F(WizardTest, PageDefragProposesATimeWhenShownAndStaysWhenSchedulingFails) {
  form_.Load();
  work_.defrag = DefragChoice::Later;
  work_.defragScheduled = false;
  // Page 140 is the last page reached, because the failed scheduling keeps it.
  EXPECT_EQ(ClickThrough(), (std::vector<int>{10, 20, 120, 130, 132, 140}));
  const auto count = [&](const char* call) {
    return std::count(work_.calls.begin(), work_.calls.end(), call);
  };
  EXPECT_EQ(count("ProposeDefragTime"), 1);
  EXPECT_EQ(count("CreateDefragTask"), 1);
  EXPECT_EQ(view_.shown.back(), kPageDefrag);
  wizard_.cmdNext_Click();
  EXPECT_EQ(wizard_.miAktStep, kPageDefrag);
  EXPECT_EQ(count("CreateDefragTask"), 2);
  EXPECT_EQ(count("ProposeDefragTime"), 1);

  // Leaving page 140 and coming back proposes a time again.
  wizard_.cmdBack_Click();
  wizard_.cmdNext_Click();  // back on page 140
  EXPECT_EQ(count("ProposeDefragTime"), 2);
  work_.defragScheduled = true;
  wizard_.cmdNext_Click();
  EXPECT_EQ(wizard_.miAktStep, kPageFinished);
}

TEST_F(WizardTest, ACancelledRunEndsTheNextHandler) {
  form_.Load();
  wizard_.cmdNext_Click();
  work_.cancelRun = true;
  const auto shownBefore = view_.shown.size();
  wizard_.cmdNext_Click();
  // Nothing more is shown after a run that closed the wizard.
  EXPECT_EQ(view_.shown.size(), shownBefore);
}

TEST_F(WizardTest, CloseQuestions) {
  form_.Load();
  // During the work: refused; Yes sets the cancel flag, No lets the work go on.
  wizard_.mblnWorkInProgress = true;
  // Answers are used in order: No to the first question, Yes to the second.
  platform_.ui.answers = {os::kIdNo, os::kIdYes};
  EXPECT_FALSE(wizard_.QueryUnload(CloseSource::CloseButton));
  EXPECT_FALSE(gblnCancel);
  EXPECT_FALSE(wizard_.QueryUnload(CloseSource::CloseButton));
  EXPECT_TRUE(gblnCancel);
  EXPECT_TRUE(view_.pointerBusy);
  EXPECT_EQ(platform_.ui.shown[0].text, "Wollen Sie wirklich abbrechen?");
  EXPECT_EQ(platform_.ui.shown[0].style, os::kMbYesNo | os::kMbIconWarning);
  EXPECT_TRUE(form_.alphas.empty());  // a refused close does not fade
  wizard_.mblnWorkInProgress = false;

  gblnCancel = false;
  // While defragmentation runs, its own question is asked, and Yes again only sets the cancel
  // flag.
  wizard_.mblnDefragRunning = true;
  platform_.ui.answers = {os::kIdYes};
  EXPECT_FALSE(wizard_.QueryUnload(CloseSource::CloseBox));
  EXPECT_TRUE(gblnCancel);
  EXPECT_EQ(platform_.ui.shown.back().text, "Wollen Sie die Defragmentierung wirklich abbrechen?");
  wizard_.mblnDefragRunning = false;

  // After processes were ended: the close box asks for the restart, cmdClose does not.
  gblnRestartRequired = true;
  const auto asked = platform_.ui.shown.size();
  EXPECT_TRUE(wizard_.QueryUnload(CloseSource::CloseButton));
  EXPECT_EQ(platform_.ui.shown.size(), asked);
  // An allowed close fades the form in six steps.
  EXPECT_EQ(form_.alphas.size(), 6u);
  platform_.ui.answers = {os::kIdYes};
  // The close box asks about the restart, and Yes restarts.
  EXPECT_TRUE(wizard_.QueryUnload(CloseSource::CloseBox));
  ASSERT_EQ(platform_.ui.shown.size(), asked + 1);
  EXPECT_EQ(platform_.ui.shown.back().caption, "Neustart erforderlich");
  EXPECT_EQ(platform_.ui.shown.back().text,
            "Sie müssen den Computer neustarten, damit die Änderungen aktiv werden! Möchten Sie den Neustart jetzt "
            "vornehmen?");
  EXPECT_EQ(work_.calls.back(), "restart");
  // A close by the program asks nothing.
  EXPECT_TRUE(wizard_.QueryUnload(CloseSource::Program));
  EXPECT_EQ(platform_.ui.shown.size(), asked + 1);
}

TEST_F(WizardTest, UnloadRegistersTheStatisticsStartAndGivesProgramsBack) {
  form_.Load();
  // Unloading on page 130 with changes made saves the green list first and registers the
  // statistics task with the /stat argument.
  wizard_.miAktStep = kPageAllowedPrograms;
  wizard_.mblnChangesMade = true;
  wizard_.Unload();
  EXPECT_EQ(work_.calls, (std::vector<std::string>{"subSaveGreenList", "subGetTheProgramsBack"}));
  EXPECT_EQ(platform_.tasks.tasks["\\PC Flinkolo"].definition.actions.at(0).arguments, "/stat");

  work_.calls.clear();
  platform_.tasks.tasks.clear();
  // On page 200 without changes, only the programs are given back and no task is created.
  wizard_.miAktStep = kPageFinished;
  wizard_.mblnChangesMade = false;
  wizard_.Unload();
  EXPECT_EQ(work_.calls, (std::vector<std::string>{"subGetTheProgramsBack"}));
  EXPECT_TRUE(platform_.tasks.tasks.empty());
}

TEST_F(WizardTest, HelpTopicsAndF1) {
  form_.Load();
  // Help topics follow the page: F1 on page 10 gives 105, F1 on page 130 gives 111, and the info
  // button on the step page gives 103.
  wizard_.KeyDown(112);
  wizard_.miAktStep = kPageAllowedPrograms;
  wizard_.KeyDown(112);
  wizard_.KeyDown(113);  // F2 does nothing
  wizard_.subStartInManualMode();
  wizard_.cmdInfo_Click();
  const std::string file = "C:\\Program Files\\Kestrow Software\\PC Flinkolo\\help\\pcflinkolo.chm";
  EXPECT_EQ(platform_.ui.helpShown,
            (std::vector<std::pair<std::string, int>>{{file, 105}, {file, 111}, {file, 103}}));
}

TEST(ListSort, HeaderClicksAlternateOnTheSameColumn) {
  ListSortState sort;
  // The first click on a column sorts it ascending.
  sort.HeaderClicked(0);
  EXPECT_EQ(sort.column(), 0);
  EXPECT_FALSE(sort.descending());
  sort.HeaderClicked(0);
  EXPECT_TRUE(sort.descending());
  sort.HeaderClicked(1);  // another column keeps the order
  EXPECT_EQ(sort.column(), 1);
  EXPECT_TRUE(sort.descending());
  // A second click on the same column turns the order over again.
  sort.HeaderClicked(1);
  EXPECT_FALSE(sort.descending());
}

}  // namespace
}  // namespace flinkolo
