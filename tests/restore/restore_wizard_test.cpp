/*
 * Drives RestoreWizard against a fake view and a fake window through clicks, key presses and close
 * requests, and checks the pages shown, the button captions and states, the machine after the run
 * and the global flags. The setup leaves two rows that can be undone: the service WerSvc, now at
 * start 4 and logged as going from 3 to 4, and a quarantined startup shortcut. The window's load
 * and close hooks forward to Load and QueryUnload, so form_.Load() and form_.Close() reach the
 * wizard. CloseDuringTheRun uses the clock's event pump to close the window once in the middle of
 * a run.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "restore/restore_wizard.h"
#include "tests/core/recording_progress.h"
#include "tests/restore/fake_restore_view.h"
#include "tests/restore/restore_fixture.h"

namespace flinkolo {
namespace {

// The restore window with a progress page that keeps its titles and line texts.
class RestoreWindow : public os::fake::FakeForm, public ProgressHost {
 public:
  // The caption starts as a placeholder, and after loading it must read the product name, which
  // OpensOnTheChoiceWithItsButtons checks.
  RestoreWindow() : FakeForm("frmRestore") { caption = "%Productname%"; }
  // Hands the run a recording page, so the titles and line texts it writes stay in page.titles and
  // page.lines for comparison.
  ProgressPage& progressPage() override { return page; }
  test::RecordingProgressPage page;
};

class RestoreWizardTest : public RestoreFixture {
 protected:
  void SetUp() override {
    RestoreFixture::SetUp();
    // Without these hooks, form_.Load() and form_.Close() would never reach the wizard, and Close
    // would not be refused during a run.
    form_.onLoad = [this] { wizard_.Load(); };
    form_.canClose = [this] { return wizard_.QueryUnload(); };
    Service("WerSvc", 4, "Windows-Fehlerberichterstattung");
    WriteLog(ServiceLine("WerSvc", "3", "4"));
    Quarantine(kQuarantineStartup, "Flotte.lnk");
  }
  std::string Caption(RestoreButton b) { return view_.buttons[static_cast<int>(b)].caption; }
  bool Enabled(RestoreButton b) { return view_.buttons[static_cast<int>(b)].enabled; }
  // The window asks to close once, at the first time window events run during the run.
  void CloseDuringTheRun(int answer) {
    platform_.ui.answers = {answer};
    // Runs on every event pump, but acts only while the wizard's own run is working, and only
    // once, as asked_ records.
    platform_.clock.onDoEvents = [this] {
      if (!wizard_.mblnWorkInProgress || asked_) return;
      asked_ = true;
      form_.Close();
      EXPECT_TRUE(form_.loaded);  // refused while the run works
    };
  }

  FakeRestoreView view_;
  RestoreWindow form_;
  // Declared after view_ and form_: members initialize in declaration order, so both already exist
  // when the wizard takes references to them.
  RestoreWizard wizard_{view_, form_};
  bool asked_ = false;
};

TEST_F(RestoreWizardTest, OpensOnTheChoiceWithItsButtons) {
  form_.Load();
  EXPECT_EQ(form_.caption, "PC Flinkolo");
  EXPECT_EQ(view_.shown, std::vector<int>{kRestorePageChoice});
  EXPECT_EQ(wizard_.miAktStep, kRestorePageChoice);
  EXPECT_EQ(Caption(RestoreButton::Close), "&Schliessen");
  EXPECT_TRUE(Enabled(RestoreButton::Close));
  EXPECT_FALSE(Enabled(RestoreButton::Back));
  EXPECT_EQ(Caption(RestoreButton::Back), "<< Zurück");
  EXPECT_EQ(Caption(RestoreButton::Next), ">> Weiter...");
  EXPECT_TRUE(Enabled(RestoreButton::Next));
  EXPECT_EQ(view_.list.RowCount(), 2u);
  EXPECT_EQ(view_.themes, 1);
}

TEST_F(RestoreWizardTest, NextAndBackOnEveryPage) {
  form_.Load();
  wizard_.cmdBack_Click();  // nothing before page 10
  EXPECT_EQ(wizard_.miAktStep, kRestorePageChoice);
  wizard_.cmdNext_Click();  // single changes are chosen: the list
  EXPECT_EQ(wizard_.miAktStep, kRestorePageList);
  EXPECT_EQ(view_.shown.back(), kRestorePageList);
  EXPECT_TRUE(Enabled(RestoreButton::Back));
  EXPECT_TRUE(Enabled(RestoreButton::Next));
  EXPECT_EQ(Caption(RestoreButton::Next), ">> Weiter...");
  EXPECT_EQ(view_.focus.back(), RestoreFocus::List);
  wizard_.cmdBack_Click();
  EXPECT_EQ(wizard_.miAktStep, kRestorePageChoice);
  EXPECT_FALSE(Enabled(RestoreButton::Back));
  wizard_.cmdNext_Click();
  wizard_.cmdNext_Click();  // the run from page 20, nothing ticked

  EXPECT_EQ(StartOf("WerSvc"), 4);
  // The run shows the progress page, then the last page.
  const auto progress = std::find(view_.shown.begin(), view_.shown.end(), kRestorePageProgress);
  ASSERT_NE(progress, view_.shown.end());
  EXPECT_EQ(std::count(progress, view_.shown.end(), kRestorePageList), 0);
  EXPECT_EQ(view_.shown.back(), kRestorePageFinished);
  EXPECT_EQ(wizard_.miAktStep, kRestorePageFinished);
  EXPECT_FALSE(Enabled(RestoreButton::Back));
  EXPECT_TRUE(Enabled(RestoreButton::Next));
  EXPECT_EQ(Caption(RestoreButton::Next), "PC neustarten");
  EXPECT_EQ(Caption(RestoreButton::Close), "&Schliessen");
  EXPECT_EQ(view_.focus.back(), RestoreFocus::NextButton);
  wizard_.cmdBack_Click();  // no way back
  EXPECT_EQ(wizard_.miAktStep, kRestorePageFinished);

  wizard_.cmdNext_Click();  // "PC neustarten"
  // On the last page, Next restarts the machine through one exit call with the reboot flag.
  EXPECT_EQ(platform_.shutdown.exitCalls, std::vector<std::uint32_t>{os::kExitReboot});
  EXPECT_TRUE(gblnRestartInitiated);
  EXPECT_EQ(wizard_.miAktStep, kRestorePageFinished);
}

// A double-click on Next of page 10: its second click lands on Next of page 20 within the user's
// double-click time and does not start the restore; after the run, a click as soon does not
// restart Windows. Clicks after that time do.
TEST_F(RestoreWizardTest, TheSecondClickOfADoubleClickDoesNotActOnTheNewPage) {
  // Times in milliseconds: Next at 0 shows page 20, and the clicks at 150 and 499 fall inside the
  // 500 ms and are dropped. The click at 500 runs the restore. The click at 499 comes only 349 ms
  // after the dropped click at 150, so the time counts from the page change, not from the last
  // click.
  platform_.ui.doubleClickMs = 500;
  form_.Load();
  // Ticks the first row, which the restored start value below shows to be the WerSvc row.
  view_.list.SetChecked(0, true);
  wizard_.cmdNext_Click();
  ASSERT_EQ(wizard_.miAktStep, kRestorePageList);
  platform_.clock.Sleep(150);
  wizard_.cmdNext_Click();
  platform_.clock.Sleep(349);
  wizard_.cmdNext_Click();
  EXPECT_EQ(wizard_.miAktStep, kRestorePageList);
  EXPECT_EQ(std::count(view_.shown.begin(), view_.shown.end(), kRestorePageProgress), 0);
  EXPECT_EQ(StartOf("WerSvc"), 4);

  platform_.clock.Sleep(1);
  wizard_.cmdNext_Click();
  EXPECT_EQ(wizard_.miAktStep, kRestorePageFinished);
  EXPECT_EQ(StartOf("WerSvc"), 3);  // restored
  // Right after the run, the last page drops Next; 500 ms later the same click restarts.
  wizard_.cmdNext_Click();
  EXPECT_TRUE(platform_.shutdown.exitCalls.empty());
  platform_.clock.Sleep(500);
  wizard_.cmdNext_Click();
  EXPECT_EQ(platform_.shutdown.exitCalls, std::vector<std::uint32_t>{os::kExitReboot});
}

TEST_F(RestoreWizardTest, EverythingGoesFromPage10StraightToTheRun) {
  form_.Load();
  view_.everything = true;
  std::vector<bool> buttonsDuringTheRun;
  // Takes a snapshot of the buttons and flags from inside the run, at each registry change the run
  // makes.
  platform_.registry.afterChange = [&] {
    buttonsDuringTheRun = {Enabled(RestoreButton::Back), Enabled(RestoreButton::Next),
                           Enabled(RestoreButton::Close)};
    EXPECT_TRUE(gblnRestoreMode);
    EXPECT_TRUE(gblnWorkInProgress);
    EXPECT_EQ(view_.shown.back(), kRestorePageProgress);
  };
  wizard_.cmdNext_Click();
  EXPECT_EQ(buttonsDuringTheRun, (std::vector<bool>{false, false, true}));
  EXPECT_EQ(StartOf("WerSvc"), 3);
  EXPECT_TRUE(platform_.files.Exists(std::string(kStartup) + "\\Flotte.lnk"));
  EXPECT_EQ(std::count(view_.shown.begin(), view_.shown.end(), kRestorePageList), 0);
  // The run's title without "Rückgängig:", the service's line as the services step shows it.
  EXPECT_EQ(form_.page.titles, std::vector<std::string>{"Wiederherstellung läuft"});
  EXPECT_EQ(form_.page.lines[1], "Beenden und auf manuell setzen:");
  EXPECT_EQ(form_.page.bars.front(), true);
  EXPECT_EQ(gfrmCurrentWizard, &form_);
  EXPECT_FALSE(gblnRestoreMode);
  EXPECT_FALSE(gblnWorkInProgress);
}

TEST_F(RestoreWizardTest, ClosingOutsideTheRunAsksNothing) {
  // Each pass loads the window anew, since the Close at the end of the pass unloads it.
  for (int page : {kRestorePageChoice, kRestorePageList, kRestorePageFinished}) {
    form_.Load();
    // One Next reaches the list; a second Next, with nothing ticked, runs and reaches the last
    // page.
    if (page != kRestorePageChoice) wizard_.cmdNext_Click();
    if (page == kRestorePageFinished) wizard_.cmdNext_Click();
    ASSERT_EQ(wizard_.miAktStep, page);
    form_.Close();
    EXPECT_FALSE(form_.loaded) << page;
  }
  EXPECT_TRUE(platform_.ui.shown.empty());
}

TEST_F(RestoreWizardTest, NoToTheQuestionDuringTheRunLetsItEndOnItsLastPage) {
  form_.Load();
  view_.everything = true;
  CloseDuringTheRun(os::kIdNo);
  wizard_.cmdNext_Click();
  ASSERT_TRUE(asked_);
  ASSERT_EQ(platform_.ui.shown.size(), 1u);
  EXPECT_EQ(platform_.ui.shown[0].text, "Wollen Sie wirklich abbrechen?");
  EXPECT_EQ(platform_.ui.shown[0].style, os::kMbYesNo | os::kMbIconWarning);
  // No keeps the cancel flag clear: the window stays, and the run ends on its last page as usual.
  EXPECT_FALSE(gblnCancel);
  EXPECT_TRUE(form_.loaded);
  EXPECT_EQ(wizard_.miAktStep, kRestorePageFinished);
}

TEST_F(RestoreWizardTest, YesToTheQuestionLetsTheRunFinishAndThenClosesTheWindow) {
  form_.Load();
  view_.everything = true;
  // Yes sets the cancel flag; the close waits for the run to end, and the window then unloads
  // without showing the last page.
  CloseDuringTheRun(os::kIdYes);
  wizard_.cmdNext_Click();
  ASSERT_TRUE(asked_);
  EXPECT_TRUE(gblnCancel);
  EXPECT_FALSE(form_.loaded);
  // The run went on to its end: both rows are undone; the last page was never shown.
  EXPECT_EQ(StartOf("WerSvc"), 3);
  EXPECT_TRUE(platform_.files.Exists(std::string(kStartup) + "\\Flotte.lnk"));
  EXPECT_EQ(std::count(view_.shown.begin(), view_.shown.end(), kRestorePageFinished), 0);
  EXPECT_FALSE(gblnRestoreMode);
  EXPECT_FALSE(gblnWorkInProgress);
}

TEST_F(RestoreWizardTest, TheRunDoesNotStartWhileTheOptimizationWorks) {
  form_.Load();
  gblnWorkInProgress = true;  // the optimization run
  view_.everything = true;
  // With everything chosen, Next does nothing while the flag is set, not even a page change.
  wizard_.cmdNext_Click();
  EXPECT_EQ(wizard_.miAktStep, kRestorePageChoice);
  // With single changes chosen, the first Next still moves to the list, but the second does not
  // start the run, and no message is shown.
  view_.everything = false;
  wizard_.cmdNext_Click();
  wizard_.cmdNext_Click();
  EXPECT_EQ(wizard_.miAktStep, kRestorePageList);
  EXPECT_EQ(StartOf("WerSvc"), 4);
  EXPECT_TRUE(platform_.ui.shown.empty());
  EXPECT_TRUE(gblnWorkInProgress);  // still the optimization's

  gblnWorkInProgress = false;
  wizard_.cmdNext_Click();
  EXPECT_EQ(wizard_.miAktStep, kRestorePageFinished);
}

TEST_F(RestoreWizardTest, F1OpensTheHelpWithContext100) {
  form_.Load();
  // Key codes other than 112 open no help; 112 and the info button then add one help call each.
  wizard_.KeyDown(113);
  wizard_.KeyDown(116);
  EXPECT_TRUE(platform_.ui.helpShown.empty());
  wizard_.KeyDown(112);
  wizard_.cmdInfo_Click();
  const std::pair<std::string, int> help{
      "C:\\Program Files\\Kestrow Software\\PC Flinkolo\\help\\pcflinkolo.chm", 100};
  EXPECT_EQ(platform_.ui.helpShown, (std::vector<std::pair<std::string, int>>{help, help}));
}

TEST_F(RestoreWizardTest, ALoadingAfterAClosingReadsTheStoreAgainAndStartsOver) {
  form_.Load();
  view_.everything = true;
  wizard_.cmdNext_Click();
  form_.Close();
  Quarantine(kQuarantineCommonStartup, "Neu.lnk");
  view_.everything = false;
  form_.Load();
  // The second load starts on page 10 again with a fresh button state, not on the last page that
  // the earlier run reached.
  EXPECT_EQ(wizard_.miAktStep, kRestorePageChoice);
  EXPECT_EQ(view_.list.RowCount(), 3u);
  EXPECT_EQ(Caption(RestoreButton::Next), ">> Weiter...");
  EXPECT_FALSE(Enabled(RestoreButton::Back));
  EXPECT_EQ(view_.list.resets, 2);
}

}  // namespace
}  // namespace flinkolo
