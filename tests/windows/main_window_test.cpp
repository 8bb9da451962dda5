#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <map>
#include <set>

#include "core/program.h"
#include "core/program_state.h"
#include "core/settings.h"
#include "engine/change_log.h"
#include "engine/installed_programs.h"
#include "engine/services.h"
#include "os/fake/fake_platform.h"
#include "restore/changes_viewer.h"
#include "restore/restore_wizard.h"
#include "tests/restore/fake_restore_view.h"
#include "tests/wizard/fake_pages.h"
#include "tests/wizard/fake_wizard_view.h"
#include "windows/main_window.h"
#include "windows/popup_menus.h"
#include "wizard/optimization_run.h"

namespace flinkolo {
namespace {

constexpr const char* kAppData = "C:\\Users\\Anna\\AppData\\Roaming";
constexpr const char* kNothingToUndo = "Es gibt zur Zeit nichts rückgängig zu machen!";

// The later stages of the run record when they run; the autostart stage records a change as
// the real one does; at one stage the user presses something in the main window.
class PressingStages : public RunStages {
 public:
  void DisableIEAddOns() override { Note("addons"); }
  void EmptyTempFolders() override { Note("temp"); }
  void RemoveAutostartEntries() override {
    Note("autostart");
    AppendChangeLogEntry(kLogRegDelete, "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Run", "Blauwal",
                         "C:\\Blauwal\\update.exe", kSubKindAutoStartDel, "Blauwal");
  }
  void DisableScheduledDefrag() override { Note("defrag"); }
  void LoadInstalledPrograms() override { Note("programs"); }
  void subLoadUninstallList() override {}
  void subAutoStartProgrammListeAufbereiten() override {}
  void Note(const std::string& stage) {
    calls.push_back(stage);
    if (stage == pressAt && press) press();
  }
  std::vector<std::string> calls;
  std::string pressAt;
  std::function<void()> press;
};

// Menus whose user chooses entry `choose` (0: dismisses the menu); what a choice gives comes from
// the program's own reading of the definition.
class FakePopupMenus : public PopupMenus {
 public:
  struct Shown {
    std::string definition;
    std::uint32_t alignment;
    float x, y;
    os::Form* owner;
  };
  std::string MenuInt(const std::string& p_sMenuItems, std::int16_t& p_iUsersChoice,
                      std::uint32_t p_iMenuAlignment, bool p_blnReturnDefaultMenu, float p_X, float p_Y,
                      os::Form* p_frmOwner) override {
    EXPECT_FALSE(p_blnReturnDefaultMenu);
    EXPECT_EQ(p_iUsersChoice, 0);
    shown.push_back({p_sMenuItems, p_iMenuAlignment, p_X, p_Y, p_frmOwner});
    p_iUsersChoice = static_cast<std::int16_t>(choose);
    return MenuChoiceResult(ParseMenuDefinition(p_sMenuItems), choose);
  }
  std::vector<Shown> shown;
  int choose = 0;
};

// The main window's label of the last optimization.
class FakeMainView : public MainWindowView {
 public:
  void SetLastOptimized(const std::string& caption) override { lastOptimized = caption; }
  std::string lastOptimized;
};

class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProgramState();
    gblnIsNT = true;
    gsGreenListByDefault = settings::kDefaultGreenList;
    platform_.system.environment = {
        {"SystemRoot", "C:\\Windows"}, {"USERNAME", "Anna"}, {"COMPUTERNAME", "PC"}};
    platform_.shell.folderPaths[os::kCsidlAppData] = kAppData;
    platform_.files.AddFolder(kAppData);
    platform_.clock.startSeconds = 1300147200 + 3600;  // 2011-03-15 01:00
    platform_.processes.users = std::vector<os::LoggedOnUser>{{"Anna", "PC", "", ""}};
    work_.Attach(wizard_, view_, form_);
    WriteRegNumber(Hive::LocalMachine, std::string(kServicesKey) + "TrkWks", "Start", 2);
    WriteRegNumber(Hive::LocalMachine, std::string(kServicesKey) + "WerSvc", "Start", 3);
    for (const char* service : {"TrkWks", "WerSvc"})
      WriteRegNumber(Hive::LocalMachine, std::string(kServicesKey) + service, "Type", 0x20);
    platform_.processes.Start("C:\\Windows\\System32\\svchost.exe");
    form_.onLoad = [this] { wizard_.Load(); };
    form_.canClose = [this] { return wizard_.QueryUnload(CloseSource::Program); };
    restoreForm_.onLoad = [this] { restore_.Load(); };
    restoreForm_.canClose = [this] { return restore_.QueryUnload(); };
    // As the windows have it: the wizards show their page help, the about box and the changes
    // viewer fade out as they close.
    form_.pageHelp = [this] { wizard_.cmdInfo_Click(); };
    restoreForm_.pageHelp = [this] { restore_.cmdInfo_Click(); };
    aboutForm_.canClose = [this] {
      FadeOutForm(aboutForm_, 0);
      return true;
    };
    viewerForm_.canClose = [this] {
      FadeOutForm(viewerForm_, 0);
      return true;
    };
    main_.AttachMenus(menus_, mainForm_, aboutForm_);
    main_.AttachChangesViewer(viewerForm_);
  }
  void TearDown() override {
    CloseChangeLog();
    ResetProgramState();
  }
  std::string Log() { return platform_.files.Content(ChangeLogPath()); }
  std::vector<std::string> Messages() {
    std::vector<std::string> texts;
    for (const auto& shown : platform_.ui.shown) texts.push_back(shown.text);
    return texts;
  }

  os::fake::FakePlatform platform_;
  FakeView view_;
  PressingStages stages_;
  OptimizationWork work_{stages_};
  os::fake::FakeForm form_{"frmAssistentOptimizer"};
  OptimizerWizard wizard_{view_, work_, form_};
  FakeRestoreView restoreView_;
  os::fake::FakeForm restoreForm_{"frmRestore"};
  RestoreWizard restore_{restoreView_, restoreForm_};
  FakeMainView mainView_;
  MainWindowButtons main_{wizard_, form_, restore_, restoreForm_, &mainView_};
  FakePopupMenus menus_;
  os::fake::FakeForm mainForm_{"frmMain", {1000, 1000, 8988, 6588}};
  os::fake::FakeForm aboutForm_{"frmAbout", {0, 0, 5736, 4680}};
  os::fake::FakeForm viewerForm_{"frmChangements"};
};

const std::string kServiceLines =
    "\"ChangeService\",\"TrkWks\",\"2\",\"4\",\"\",\"\",\"2011-03-15\"\r\n"
    "\"ChangeService\",\"WerSvc\",\"3\",\"4\",\"\",\"\",\"2011-03-15\"\r\n";
const std::string kAutostartLine =
    "\"RegDelete\",\"HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Run\",\"Blauwal\",\"C:"
    "\\Blauwal\\update.exe\","
    "\"AutoStartDel\",\"Blauwal\",\"2011-03-15\"\r\n";

struct PressCase {
  const char* name;
  bool manualRun;
  std::set<std::string> ticked;  // manual run only
  std::function<void(MainWindowButtons&)> press;
  std::vector<std::string> stages;  // the stages that run
  std::string log;
};

void PrintTo(const PressCase& c, std::ostream* out) { *out << c.name; }

class PressedDuringARun : public MainWindowTest, public ::testing::WithParamInterface<PressCase> {};

// Pressed between two stages of a working run, the buttons change nothing of the run: every
// change is recorded, the stages chosen at the start are the ones done, no question is asked.
TEST_P(PressedDuringARun, ChangesNothingOfTheRun) {
  const PressCase& c = GetParam();
  if (c.manualRun) {
    main_.cmdStepByStep_Click();
    view_.ticked = c.ticked;
  } else {
    main_.cmdFlinkolo_Click();
    wizard_.cmdNext_Click();  // page 20, processes are not ended
  }
  ASSERT_TRUE(form_.visible);
  const int fills = view_.fills;
  stages_.pressAt = c.manualRun ? "temp" : "addons";
  stages_.press = [&] {
    ASSERT_TRUE(wizard_.mblnWorkInProgress);
    c.press(main_);
  };
  wizard_.cmdNext_Click();  // the run

  EXPECT_EQ(stages_.calls, c.stages);
  EXPECT_EQ(Log(), c.log);
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(wizard_.mblnManualStepMode, c.manualRun);
  EXPECT_EQ(view_.fills, fills);  // the step list was not built again
  EXPECT_EQ(wizard_.miAktStep, c.manualRun ? kPageAllowedPrograms : kPageWindowsFunctions);
  EXPECT_EQ(form_.showCalls, 1);
}

const auto kUndo = [](MainWindowButtons& main) { main.cmdRestoreSettings_Click(); };
const auto kCtrlF5 = [](MainWindowButtons& main) { EXPECT_TRUE(main.KeyDown(kKeyF5, kShiftMaskCtrl)); };
const auto kQuick = [](MainWindowButtons& main) { main.cmdFlinkolo_Click(); };
const auto kManual = [](MainWindowButtons& main) { main.cmdStepByStep_Click(); };
const std::vector<std::string> kAllStages = {"addons", "temp", "autostart", "defrag", "programs"};

INSTANTIATE_TEST_SUITE_P(
    MainWindow, PressedDuringARun,
    ::testing::Values(
        PressCase{"UndoInAQuickRun", false, {}, kUndo, kAllStages, kServiceLines + kAutostartLine},
        PressCase{"CtrlF5InAQuickRun", false, {}, kCtrlF5, kAllStages, kServiceLines + kAutostartLine},
        PressCase{"QuickInAQuickRun", false, {}, kQuick, kAllStages, kServiceLines + kAutostartLine},
        PressCase{"ManualInAQuickRun", false, {}, kManual, kAllStages, kServiceLines + kAutostartLine},
        PressCase{"QuickInAManualRun",
                  true,
                  {"detf", "deau"},
                  kQuick,
                  {"temp", "autostart", "programs"},
                  kAutostartLine},
        PressCase{"UndoInAManualRun",
                  true,
                  {"detf", "deau"},
                  kUndo,
                  {"temp", "autostart", "programs"},
                  kAutostartLine},
        PressCase{"ManualInAManualRun",
                  true,
                  {"detf", "deau"},
                  kManual,
                  {"temp", "autostart", "programs"},
                  kAutostartLine}),
    [](const ::testing::TestParamInfo<PressCase>& info) { return std::string(info.param.name); });

TEST_F(MainWindowTest, UndoWithNothingRecordedSaysSo) {
  main_.cmdRestoreSettings_Click();  // no log file at all
  platform_.files.AddFolder(std::string(kAppData) + "\\Kestrow Software");
  platform_.files.AddFolder(ProductDataFolder());
  platform_.files.AddFile(ChangeLogPath(), os::kAttrNormal, "\r\n");
  EXPECT_TRUE(main_.KeyDown(kKeyF5, kShiftMaskCtrl));  // an empty line records nothing
  ASSERT_EQ(Messages(), (std::vector<std::string>{kNothingToUndo, kNothingToUndo}));
  EXPECT_EQ(platform_.ui.shown[0].style, os::kMbOk | os::kMbIconInformation);
  EXPECT_EQ(platform_.ui.shown[0].caption, "PC Flinkolo");
  EXPECT_EQ(platform_.files.OpenFiles(), 0u);
  // The restore window was loaded to read the store, and is not kept.
  EXPECT_EQ(restoreView_.list.resets, 2);
  EXPECT_FALSE(restoreForm_.loaded);
  EXPECT_EQ(restoreForm_.showCalls, 0);
}

TEST_F(MainWindowTest, UndoAfterARunFindsItsChanges) {
  os::fake::FakeForm mainWindow{"frmMain", {1000, 1000, 8988, 6588}};
  gfrmMain = &mainWindow;
  main_.cmdFlinkolo_Click();
  wizard_.cmdNext_Click();
  wizard_.cmdNext_Click();
  main_.cmdRestoreSettings_Click();
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(platform_.files.OpenFiles(), 0u);
  EXPECT_TRUE(restoreForm_.visible);
  EXPECT_EQ(restoreForm_.owner, &mainWindow);
  EXPECT_EQ(restoreForm_.alphas, std::vector<int>{248});
  EXPECT_EQ(restore_.rows().size(), 3u);  // two services and the Run value
  EXPECT_EQ(restore_.miAktStep, kRestorePageChoice);
}

TEST_F(MainWindowTest, AQuarantinedFileAloneIsSomethingToUndo) {
  platform_.files.AddFile(ProductDataFolder() + "\\Quarantine\\CommonStartup\\Flotte.lnk");
  main_.cmdRestoreSettings_Click();
  EXPECT_TRUE(Messages().empty());
  EXPECT_TRUE(restoreForm_.visible);
  EXPECT_EQ(restore_.rows().size(), 1u);
}

// While the restore run works, the main window's buttons and the optimization's start do
// nothing: an optimization would take the log from the run, and log the run's own changes.
TEST_F(MainWindowTest, NothingStartsWhileTheRestoreRunWorks) {
  WriteRegNumber(Hive::LocalMachine, std::string(kServicesKey) + "TrkWks", "Start", 4);
  platform_.files.AddFile(ChangeLogPath(), os::kAttrNormal, kServiceLines);
  main_.cmdFlinkolo_Click();
  wizard_.cmdNext_Click();  // page 20 of the optimization
  main_.cmdRestoreSettings_Click();
  ASSERT_TRUE(restoreForm_.visible);
  restoreView_.everything = true;
  int presses = 0;
  platform_.clock.onDoEvents = [&] {
    if (!restore_.mblnWorkInProgress) return;
    ++presses;
    main_.cmdFlinkolo_Click();
    main_.cmdStepByStep_Click();
    main_.cmdRestoreSettings_Click();
    wizard_.cmdNext_Click();  // "Optimierung starten"
  };
  restore_.cmdNext_Click();
  platform_.clock.onDoEvents = nullptr;

  EXPECT_GT(presses, 0);
  EXPECT_TRUE(stages_.calls.empty());
  EXPECT_EQ(wizard_.miAktStep, kPageEndProcesses);
  EXPECT_FALSE(wizard_.mblnManualStepMode);
  EXPECT_EQ(restoreView_.list.resets, 1);
  EXPECT_EQ(Log(), kServiceLines);  // the restore logged nothing, no run appended
  EXPECT_EQ(ReadRegNumber(Hive::LocalMachine, std::string(kServicesKey) + "TrkWks", "Start", 0), 2);
  EXPECT_EQ(restore_.miAktStep, kRestorePageFinished);
  EXPECT_TRUE(Messages().empty());

  wizard_.cmdNext_Click();  // once the restore is over, the optimization starts
  EXPECT_EQ(stages_.calls.size(), kAllStages.size());
}

// The wizard with the pages that have work behind them: each job lets window events run, and
// what is pressed meanwhile, in either wizard or in the main window, starts nothing.
class OneJobAtATime : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    work_.AttachWindowsFunctions(functions_);
    work_.AttachAllowedPrograms(allowed_);
    work_.AttachUninstall(uninstall_);
    work_.AttachDefrag(defrag_);
    form_.canClose = [this] {
      if (!wizard_.QueryUnload(CloseSource::CloseButton)) return false;
      wizard_.Unload();
      return true;
    };
    for (const char* service : {"AeLookupSvc", "UxSms", "WPCSvc", "Wsearch", "W32Time"}) StartIs(service, 2);
  }
  static void StartIs(const std::string& service, int start) {
    WriteRegNumber(Hive::LocalMachine, kServicesKey + service, "Start", start);
  }
  static int StartOf(const std::string& service) {
    return ReadRegNumber(Hive::LocalMachine, kServicesKey + service, "Start", 0);
  }
  void ClickFunction(WindowsFunction function) {
    WindowsFunctionClicked(
        functions_, function, [this] { wizard_.subArrangeStep(); }, jobEnded_[function]);
  }
  // A program whose uninstaller runs until the test ends it, ticked on page 132.
  void TickAlphaForUninstalling() {
    const std::string key = std::string(kUninstallKey) + "Alpha";
    WriteRegString(Hive::LocalMachine, key, "DisplayName", "Alpha Pro");
    WriteRegString(Hive::LocalMachine, key, "UninstallString", "C:\\Alpha\\uninst.exe");
    LoadInstalledPrograms();
    uninstall_.subLoadUninstallList();
    uninstallView_.list.SetChecked(0, true);
  }

  FakeFunctionsView functions_;
  std::map<WindowsFunction, ClickGuard> jobEnded_;
  FakeProgramsView programsView_;
  AllowedPrograms allowed_{programsView_};
  FakeUninstallView uninstallView_;
  ProgramUninstall uninstall_{uninstallView_};
  FakeDefragView defrag_;
};

// Closing the wizard and pressing Next while a function button's click works: the close is
// refused, so the allowed programs come back only after the click, without a line in its log;
// the wizard does not walk on into the uninstall.
TEST_F(OneJobAtATime, AFunctionButtonsClickKeepsTheWizardWhereItIs) {
  StartIs("TrkWks", 4);  // switched off by an earlier run, allowed again on page 130
  platform_.files.AddFile(ChangeLogPath(), os::kAttrNormal, kServiceLines);
  allowed_.subAutoStartProgrammListeAufbereiten();
  ASSERT_EQ(allowed_.elements().at(0).key, "TrkWks");
  programsView_.SelectProgramsOption();  // "Ja, diese Programme:"
  programsView_.list.SetChecked(0, true);
  TickAlphaForUninstalling();
  main_.cmdFlinkolo_Click();
  wizard_.miAktStep = kPageWindowsFunctions;
  bool pressed = false;
  platform_.clock.onDoEvents = [&] {
    platform_.processes.running.clear();  // an uninstaller ends at once
    if (pressed) return;
    pressed = true;
    for (int i = 0; i < 3; ++i) wizard_.cmdNext_Click();
    wizard_.cmdBack_Click();
    form_.Close();
  };
  ClickFunction(WindowsFunction::TimeSynchronisation);
  platform_.clock.onDoEvents = nullptr;

  ASSERT_TRUE(pressed);
  EXPECT_TRUE(form_.loaded);
  EXPECT_EQ(wizard_.miAktStep, kPageWindowsFunctions);
  EXPECT_TRUE(platform_.processes.startedShown.empty());
  EXPECT_EQ(StartOf("W32Time"), 4);
  EXPECT_EQ(StartOf("TrkWks"), 4);
  const std::string logged =
      kServiceLines + "\"ChangeService\",\"W32Time\",\"2\",\"4\",\"\",\"\",\"2011-03-15\"\r\n";
  EXPECT_EQ(Log(), logged);
  EXPECT_TRUE(Messages().empty());

  form_.Close();  // the click is over
  EXPECT_FALSE(form_.loaded);
  EXPECT_EQ(StartOf("TrkWks"), 2);
  EXPECT_EQ(Log(), logged);
}

// During the defragmentation the main window's optimizations leave the wizard as it is, neither
// passing page 140 again nor page 140's own work starts a second defragmenter, and the restore
// wizard's last page does not restart Windows.
TEST_F(OneJobAtATime, TheDefragmentationWaitStartsNothingElse) {
  StartIs("TrkWks", 4);
  platform_.files.AddFile(ChangeLogPath(), os::kAttrNormal, kServiceLines);
  main_.cmdRestoreSettings_Click();
  restoreView_.everything = true;
  restore_.cmdNext_Click();
  ASSERT_EQ(restore_.miAktStep, kRestorePageFinished);
  main_.cmdFlinkolo_Click();
  wizard_.miAktStep = kPageDefrag;
  defrag_.choice = DefragChoice::Now;
  int rounds = 0;
  platform_.clock.onDoEvents = [&] {
    if (++rounds == 1) {
      main_.cmdStepByStep_Click();  // "Manuelle Optimierung..."
      wizard_.cmdNext_Click();      // nothing ticked: the run at once, then page 140 and its choice
      main_.cmdFlinkolo_Click();
      work_.subDefrag();
      restore_.cmdNext_Click();  // "PC neustarten"
    }
    if (rounds >= 3) platform_.processes.running.clear();
  };
  wizard_.cmdNext_Click();
  platform_.clock.onDoEvents = nullptr;

  EXPECT_GE(rounds, 3);
  EXPECT_EQ(platform_.processes.startedWithoutWindow.size(), 1u);
  EXPECT_TRUE(stages_.calls.empty());
  EXPECT_EQ(view_.fills, 0);
  EXPECT_FALSE(wizard_.mblnManualStepMode);
  EXPECT_EQ(wizard_.miAktStep, kPageFinished);
  EXPECT_TRUE(platform_.shutdown.exitCalls.empty());
  EXPECT_EQ(Log(), kServiceLines);
}

// A function button clicked again and again during the restore run: every click is refused, the
// run reads the whole log and undoes every row.
TEST_F(OneJobAtATime, AFunctionButtonCannotCutTheRestoreRunShort) {
  StartIs("TrkWks", 4);
  StartIs("WerSvc", 4);
  platform_.files.AddFile(ChangeLogPath(), os::kAttrNormal, kServiceLines + kAutostartLine);
  main_.cmdFlinkolo_Click();
  wizard_.miAktStep = kPageWindowsFunctions;
  main_.cmdRestoreSettings_Click();
  ASSERT_EQ(restore_.rows().size(), 3u);
  restoreView_.everything = true;
  int clicks = 0;
  bool inClick = false;
  platform_.clock.onDoEvents = [&] {
    if (!restore_.mblnWorkInProgress || inClick) return;
    inClick = true;
    ClickFunction(kWindowsFunctions[clicks++ % kWindowsFunctions.size()].function);
    inClick = false;
    platform_.clock.nowMs += 20;  // the events took their time: the run lets them run again soon
  };
  restore_.cmdNext_Click();
  platform_.clock.onDoEvents = nullptr;

  EXPECT_GE(clicks, 2);  // also while the run reads the log
  EXPECT_EQ(StartOf("TrkWks"), 2);
  EXPECT_EQ(StartOf("WerSvc"), 3);
  EXPECT_EQ(
      ReadRegString(Hive::CurrentUser, "Software\\Microsoft\\Windows\\CurrentVersion\\Run", "Blauwal", ""),
      "C:\\Blauwal\\update.exe");
  for (const char* service : {"AeLookupSvc", "UxSms", "WPCSvc", "Wsearch", "W32Time"})
    EXPECT_EQ(StartOf(service), 2) << service;
  EXPECT_EQ(Log(), kServiceLines + kAutostartLine);
  EXPECT_EQ(restore_.miAktStep, kRestorePageFinished);
  EXPECT_TRUE(Messages().empty());
}

// The past changes, read while the restore run reads the log (the statistics window's
// "Ansicht..." loads them anew), leave the run its log: every ticked row is undone.
TEST_F(OneJobAtATime, ThePastChangesReadDuringTheRestoreRunLeaveItItsLog) {
  StartIs("TrkWks", 4);
  StartIs("WerSvc", 4);
  platform_.files.AddFile(ChangeLogPath(), os::kAttrNormal, kServiceLines + kAutostartLine);
  main_.cmdRestoreSettings_Click();
  ASSERT_EQ(restore_.rows().size(), 3u);
  restoreView_.everything = true;
  int reads = 0;
  platform_.clock.onDoEvents = [&] {
    platform_.clock.nowMs += 20;  // the events took their time: the run lets them run again soon
    if (!restore_.mblnWorkInProgress) return;
    ++reads;
    ReadChangeRows();
  };
  restore_.cmdNext_Click();
  platform_.clock.onDoEvents = nullptr;

  EXPECT_GE(reads, 2);  // also while the run reads the log
  EXPECT_EQ(StartOf("TrkWks"), 2);
  EXPECT_EQ(StartOf("WerSvc"), 3);
  EXPECT_EQ(
      ReadRegString(Hive::CurrentUser, "Software\\Microsoft\\Windows\\CurrentVersion\\Run", "Blauwal", ""),
      "C:\\Blauwal\\update.exe");
  EXPECT_EQ(Log(), kServiceLines + kAutostartLine);
  EXPECT_EQ(restore_.miAktStep, kRestorePageFinished);
  EXPECT_EQ(platform_.files.OpenFiles(), 0u);
}

// The uninstall batch is a job: the restore run does not start while it waits for an uninstaller.
TEST_F(OneJobAtATime, TheRestoreRunWaitsForTheUninstallBatch) {
  StartIs("TrkWks", 4);
  platform_.files.AddFile(ChangeLogPath(), os::kAttrNormal, kServiceLines);
  TickAlphaForUninstalling();
  main_.cmdFlinkolo_Click();
  main_.cmdRestoreSettings_Click();
  ASSERT_TRUE(restoreForm_.visible);
  restoreView_.everything = true;
  wizard_.miAktStep = kPageUninstall;
  int rounds = 0;
  platform_.clock.onDoEvents = [&] {
    if (platform_.processes.startedShown.empty()) return;
    if (++rounds == 1) {
      restore_.cmdNext_Click();
      main_.cmdRestoreSettings_Click();
      main_.cmdStepByStep_Click();
    } else {
      platform_.processes.running.clear();
    }
  };
  wizard_.cmdNext_Click();  // the batch
  platform_.clock.onDoEvents = nullptr;

  EXPECT_GE(rounds, 2);
  EXPECT_EQ(restore_.miAktStep, kRestorePageChoice);
  EXPECT_EQ(StartOf("TrkWks"), 4);
  EXPECT_EQ(wizard_.miAktStep, kPageDefrag);
  EXPECT_FALSE(wizard_.mblnManualStepMode);
  EXPECT_EQ(restoreView_.list.resets, 1);

  restore_.cmdNext_Click();  // once the batch is over
  EXPECT_EQ(restore_.miAktStep, kRestorePageFinished);
  EXPECT_EQ(StartOf("TrkWks"), 2);
}

// The date of the last optimization is read at load and again whenever a child window closes:
// after a run, when the wizard closes.
TEST_F(MainWindowTest, TheDateOfTheRunShowsWhenTheWizardCloses) {
  main_.ShowLastOptimized();
  EXPECT_EQ(mainView_.lastOptimized, "Zuletzt optimiert: Noch nie");
  main_.cmdFlinkolo_Click();
  wizard_.cmdNext_Click();                                            // page 20
  wizard_.cmdNext_Click();                                            // the run
  EXPECT_EQ(mainView_.lastOptimized, "Zuletzt optimiert: Noch nie");  // the wizard is open
  form_.Close();
  ASSERT_FALSE(form_.loaded);
  main_.ChildWindowClosed();
  EXPECT_EQ(mainView_.lastOptimized, "Zuletzt optimiert: heute");
}

struct CloseCase {
  const char* name;
  bool restoreRun;       // else the optimization run
  bool cancelledBefore;  // the job's own close box was answered Yes already
  int answer;            // to the question of the main window's close
  bool ends;             // the main window closes once the job has stopped
  std::vector<std::string> stages;
};

void PrintTo(const CloseCase& c, std::ostream* out) { *out << c.name; }

class ClosedDuringAJob : public MainWindowTest, public ::testing::WithParamInterface<CloseCase> {};

// Closing the main window while a job works asks the job's window whether to cancel; the main
// window stays while the job works. On Yes the job stops at its next check and the program ends
// once it has stopped; on No the job goes on and the program stays.
TEST_P(ClosedDuringAJob, EndsTheProgramOnceTheJobHasStoppedWhenTheUserAgreed) {
  const CloseCase& c = GetParam();
  std::vector<bool> closes;
  std::vector<bool> endsDuringTheJob;
  const auto closeMain = [&] {
    if (c.cancelledBefore) {
      platform_.ui.answers = {os::kIdYes};
      (c.restoreRun ? restoreForm_ : form_).Close();
    }
    platform_.ui.answers = {c.answer};
    closes.push_back(main_.QueryClose([&] {
      form_.Close();
      restoreForm_.Close();
      return !form_.loaded && !restoreForm_.loaded;
    }));
    endsDuringTheJob.push_back(main_.EndsNow());
  };
  if (c.restoreRun) {
    WriteRegNumber(Hive::LocalMachine, std::string(kServicesKey) + "TrkWks", "Start", 4);
    platform_.files.AddFile(ChangeLogPath(), os::kAttrNormal, kServiceLines);
    main_.cmdRestoreSettings_Click();
    restoreView_.everything = true;
    platform_.clock.onDoEvents = [&] {
      if (restore_.mblnWorkInProgress && closes.empty()) closeMain();
    };
    restore_.cmdNext_Click();
    platform_.clock.onDoEvents = nullptr;
  } else {
    main_.cmdFlinkolo_Click();
    wizard_.cmdNext_Click();  // page 20
    stages_.pressAt = "addons";
    stages_.press = closeMain;
    wizard_.cmdNext_Click();  // the run
  }

  ASSERT_EQ(closes, std::vector<bool>{false});
  EXPECT_EQ(endsDuringTheJob, std::vector<bool>{false});
  EXPECT_EQ(Messages().back(), "Wollen Sie wirklich abbrechen?");
  EXPECT_EQ(main_.EndsNow(), c.ends);
  EXPECT_EQ(stages_.calls, c.stages);
  // A job that was cancelled closed its window as it stopped.
  const bool cancelled = c.cancelledBefore || c.answer == os::kIdYes;
  EXPECT_EQ((c.restoreRun ? restoreForm_ : form_).loaded, !cancelled);
  EXPECT_EQ(gblnCancel, cancelled);
}

INSTANTIATE_TEST_SUITE_P(
    MainWindow, ClosedDuringAJob,
    ::testing::Values(CloseCase{"YesInTheRun", false, false, os::kIdYes, true, {"addons"}},
                      CloseCase{"NoInTheRun", false, false, os::kIdNo, false, kAllStages},
                      CloseCase{"NoInARunCancelledAlready", false, true, os::kIdNo, false, {"addons"}},
                      CloseCase{"YesInARunCancelledAlready", false, true, os::kIdYes, true, {"addons"}},
                      CloseCase{"YesInTheRestoreRun", true, false, os::kIdYes, true, {}},
                      CloseCase{"NoInTheRestoreRun", true, false, os::kIdNo, false, {}}),
    [](const ::testing::TestParamInfo<CloseCase>& info) { return std::string(info.param.name); });

// Without a job every child window closes, and so does the main window, at once.
TEST_F(MainWindowTest, WithoutAJobTheMainWindowClosesAtOnce) {
  main_.cmdFlinkolo_Click();
  EXPECT_TRUE(main_.QueryClose([&] {
    form_.Close();
    return !form_.loaded;
  }));
  EXPECT_FALSE(main_.EndsAfterJob());
  EXPECT_TRUE(Messages().empty());
}

TEST_F(MainWindowTest, OnlyCtrlF5PressesTheUndo) {
  struct {
    int key, shift;
    bool handled;
  } cases[] = {{kKeyF5, kShiftMaskCtrl, true},
               {kKeyF5, kShiftMaskCtrl | 1, false},
               {kKeyF5, 0, false},
               {kKeyF5, kShiftMaskCtrl | 4, false},
               {115, kShiftMaskCtrl, false}};
  for (const auto& c : cases) EXPECT_EQ(main_.KeyDown(c.key, c.shift), c.handled) << c.key << " " << c.shift;
  EXPECT_EQ(Messages(), (std::vector<std::string>{kNothingToUndo}));
}

TEST_F(MainWindowTest, TheTwoOptimizationsOpenTheWizardInTheirModes) {
  os::fake::FakeForm mainWindow{"frmMain", {1000, 1000, 8988, 6588}};
  gfrmMain = &mainWindow;
  main_.cmdStepByStep_Click();
  EXPECT_TRUE(wizard_.mblnManualStepMode);
  EXPECT_EQ(wizard_.miAktStep, kPageSelectSteps);
  EXPECT_EQ(view_.fills, 1);
  EXPECT_TRUE(form_.visible);
  EXPECT_EQ(form_.owner, &mainWindow);
  EXPECT_EQ(form_.alphas, (std::vector<int>{248}));
  EXPECT_EQ(gfrmCurrentChild, &form_);

  // The quick optimization on the open wizard switches the mode; the page stays.
  main_.cmdFlinkolo_Click();
  EXPECT_FALSE(wizard_.mblnManualStepMode);
  EXPECT_EQ(wizard_.miAktStep, kPageSelectSteps);
  EXPECT_EQ(form_.showCalls, 2);
}

// ---- the options and help menus, and the help ----

constexpr const char* kOptionsMenu =
    "<history>Vergangene Änderungen zeigen...,-,<retdel>Rückgängig-Datenspeicher leeren";
constexpr const char* kHelpMenu = "<help>PC Flinkolo-Hilfe...,-,<about>Über...";
constexpr const char* kEmptyQuestion = "Rückgängig-Datenspeicher leeren\r\n\r\nSind Sie sicher?";
constexpr const char* kEmptied = "Rückgängig-Datenspeicher ist jetzt geleert!";
const std::string kHelpFile = "C:\\Program Files\\Kestrow Software\\PC Flinkolo\\help\\pcflinkolo.chm";

struct MenuCase {
  const char* name;
  bool helpMenu;  // else the options menu
  int chosen;     // 0: the menu dismissed
  std::deque<int> answers;
  std::vector<std::pair<std::string, std::uint32_t>> messages;  // text and style
  bool storeEmptied;
  const char* opened;  // the window shown: "frmChangements", "frmAbout" or ""
  std::vector<std::string> helpFiles;
};

void PrintTo(const MenuCase& c, std::ostream* out) { *out << c.name; }

class MenuEntries : public MainWindowTest, public ::testing::WithParamInterface<MenuCase> {};

// Each entry of the two menus does its one thing; the separator and a dismissed menu do nothing.
TEST_P(MenuEntries, DoWhatTheySay) {
  const MenuCase& c = GetParam();
  gfrmMain = &mainForm_;
  const std::string quarantined = ProductDataFolder() + "\\Quarantine\\Startup\\Flotte.lnk";
  platform_.files.AddFile(ChangeLogPath(), os::kAttrNormal, kServiceLines);
  platform_.files.AddFile(quarantined);
  menus_.choose = c.chosen;
  platform_.ui.answers = c.answers;
  if (c.helpMenu)
    main_.cmdHelp_Click();
  else
    main_.cmdOptionen_Click();

  // Below the button, its right edge at the button's right edge, owned by the main window.
  ASSERT_EQ(menus_.shown.size(), 1u);
  EXPECT_EQ(menus_.shown[0].definition, c.helpMenu ? kHelpMenu : kOptionsMenu);
  EXPECT_EQ(menus_.shown[0].alignment, 8u);
  EXPECT_EQ(menus_.shown[0].x, c.helpMenu ? 7920 + 975 : 6480 + 1335);
  EXPECT_EQ(menus_.shown[0].y, 120 + 375);
  EXPECT_EQ(menus_.shown[0].owner, &mainForm_);

  std::vector<std::pair<std::string, std::uint32_t>> messages;
  for (const auto& shown : platform_.ui.shown) messages.push_back({shown.text, shown.style});
  EXPECT_EQ(messages, c.messages);
  EXPECT_EQ(platform_.files.Exists(ChangeLogPath()), !c.storeEmptied);
  EXPECT_EQ(platform_.files.Exists(quarantined), !c.storeEmptied);
  const std::string opened = c.opened;
  EXPECT_EQ(viewerForm_.visible, opened == "frmChangements");
  EXPECT_EQ(aboutForm_.visible, opened == "frmAbout");
  if (!opened.empty()) {
    os::fake::FakeForm& form = opened == "frmAbout" ? aboutForm_ : viewerForm_;
    EXPECT_EQ(form.owner, &mainForm_);
    EXPECT_EQ(form.alphas, std::vector<int>{248});
    EXPECT_EQ(gfrmCurrentChild, &form);
  }
  EXPECT_EQ(platform_.ui.helpFilesShown, c.helpFiles);
  EXPECT_TRUE(platform_.ui.helpShown.empty());
}

INSTANTIATE_TEST_SUITE_P(
    MainWindow, MenuEntries,
    ::testing::Values(MenuCase{"PastChanges", false, 1, {}, {}, false, "frmChangements", {}},
                      MenuCase{"EmptyTheStoreYes",
                               false,
                               3,
                               {os::kIdYes},
                               {{kEmptyQuestion, os::kMbYesNo | os::kMbIconStop},
                                {kEmptied, os::kMbOk | os::kMbIconInformation}},
                               true,
                               "",
                               {}},
                      MenuCase{"EmptyTheStoreNo",
                               false,
                               3,
                               {os::kIdNo},
                               {{kEmptyQuestion, os::kMbYesNo | os::kMbIconStop}},
                               false,
                               "",
                               {}},
                      MenuCase{"OptionsDismissed", false, 0, {}, {}, false, "", {}},
                      MenuCase{"Help", true, 1, {}, {}, false, "", {kHelpFile}},
                      MenuCase{"About", true, 3, {}, {}, false, "frmAbout", {}},
                      MenuCase{"HelpDismissed", true, 0, {}, {}, false, "", {}}),
    [](const ::testing::TestParamInfo<MenuCase>& info) { return std::string(info.param.name); });

// While a run works, the two buttons open no menu: emptying the undo store then would lose the
// records of the run's changes.
TEST_F(MainWindowTest, TheOptionsMenuWaitsForARunsEndTheHelpMenuDoesNot) {
  main_.cmdFlinkolo_Click();
  wizard_.cmdNext_Click();  // page 20
  stages_.pressAt = "temp";
  stages_.press = [&] {
    ASSERT_TRUE(gblnWorkInProgress);
    menus_.choose = 3;  // "Rückgängig-Datenspeicher leeren", "Über..."
    platform_.ui.answers = {os::kIdYes};
    main_.cmdOptionen_Click();
    EXPECT_TRUE(menus_.shown.empty());
    main_.cmdHelp_Click();
  };
  wizard_.cmdNext_Click();  // the run

  EXPECT_EQ(menus_.shown.size(), 1u);  // the help menu alone
  EXPECT_TRUE(aboutForm_.loaded);
  EXPECT_EQ(stages_.calls, kAllStages);
  EXPECT_EQ(Log(), kServiceLines + kAutostartLine);
  EXPECT_TRUE(Messages().empty());

  main_.cmdOptionen_Click();  // once the run is over, the menu opens
  EXPECT_EQ(menus_.shown.size(), 2u);
  EXPECT_FALSE(platform_.files.Exists(ChangeLogPath()));
}

// Emptying the undo store lets window events run while it deletes the quarantined files: an
// optimization started meanwhile would make its changes and record them, and the emptying would
// then delete those records. Nothing starts until the store is empty.
TEST_F(MainWindowTest, NoRunStartsWhileTheUndoStoreIsEmptied) {
  gfrmMain = &mainForm_;
  platform_.files.AddFile(ChangeLogPath(), os::kAttrNormal, kServiceLines);
  for (const char* folder : {"CommonStartup", "Startup"})
    for (const char* file : {"Flotte.lnk", "Blitz.lnk", "Kurier.lnk"})
      platform_.files.AddFile(ProductDataFolder() + "\\Quarantine\\" + folder + "\\" + file);
  platform_.clock.nowMs = 123457;  // long after any earlier pause for window events
  bool pressed = false;
  platform_.clock.onDoEvents = [&] {
    platform_.clock.nowMs += 20;
    if (pressed) return;
    pressed = true;
    main_.cmdFlinkolo_Click();
    wizard_.cmdNext_Click();  // page 20
    wizard_.cmdNext_Click();  // the run
  };
  menus_.choose = 3;  // "Rückgängig-Datenspeicher leeren"
  platform_.ui.answers = {os::kIdYes};
  main_.cmdOptionen_Click();
  platform_.clock.onDoEvents = nullptr;

  ASSERT_TRUE(pressed);
  EXPECT_TRUE(stages_.calls.empty());
  // No service was switched off whose record is gone with the store.
  EXPECT_EQ(ReadRegNumber(Hive::LocalMachine, std::string(kServicesKey) + "TrkWks", "Start", 0), 2);
  EXPECT_EQ(ReadRegNumber(Hive::LocalMachine, std::string(kServicesKey) + "WerSvc", "Start", 0), 3);
  EXPECT_FALSE(platform_.files.Exists(ChangeLogPath()));
  EXPECT_EQ(Messages(), (std::vector<std::string>{kEmptyQuestion, kEmptied}));
  EXPECT_FALSE(gblnWorkInProgress);

  main_.cmdFlinkolo_Click();  // once the store is empty, the optimization starts
  wizard_.cmdNext_Click();
  wizard_.cmdNext_Click();
  EXPECT_EQ(stages_.calls, kAllStages);
  EXPECT_EQ(Log(), kServiceLines + kAutostartLine);
}

struct HelpCase {
  const char* name;
  // What the user does before F1, on the test's windows.
  std::function<void(MainWindowButtons&, os::fake::FakeForm& wizard, os::fake::FakeForm& restore,
                     os::fake::FakeForm& about)>
      before;
  std::vector<std::pair<std::string, int>> pageHelp;  // help file and context
  std::vector<std::string> helpFiles;
};

void PrintTo(const HelpCase& c, std::ostream* out) { *out << c.name; }

class HelpKey : public MainWindowTest, public ::testing::WithParamInterface<HelpCase> {};

// F1 in the main window shows the page help of the child window that opened last, while it is
// there and has page help; else the help file at its start.
TEST_P(HelpKey, ShowsThePageOrTheHelpFile) {
  const HelpCase& c = GetParam();
  gfrmMain = &mainForm_;
  platform_.files.AddFile(ChangeLogPath(), os::kAttrNormal, kServiceLines);
  c.before(main_, form_, restoreForm_, aboutForm_);
  EXPECT_TRUE(main_.KeyDown(kKeyF1, 0));
  EXPECT_EQ(platform_.ui.helpShown, c.pageHelp);
  EXPECT_EQ(platform_.ui.helpFilesShown, c.helpFiles);
}

using Forms = os::fake::FakeForm;
INSTANTIATE_TEST_SUITE_P(
    MainWindow, HelpKey,
    ::testing::Values(
        HelpCase{"NoChildWindow", [](MainWindowButtons&, Forms&, Forms&, Forms&) {}, {}, {kHelpFile}},
        HelpCase{"QuickOptimization",
                 [](MainWindowButtons& main, Forms&, Forms&, Forms&) { main.cmdFlinkolo_Click(); },
                 {{kHelpFile, 105}},
                 {}},
        HelpCase{"ManualOptimization",
                 [](MainWindowButtons& main, Forms&, Forms&, Forms&) { main.cmdStepByStep_Click(); },
                 {{kHelpFile, 103}},
                 {}},
        HelpCase{"RestoreWizard",
                 [](MainWindowButtons& main, Forms&, Forms&, Forms&) { main.cmdRestoreSettings_Click(); },
                 {{kHelpFile, 100}},
                 {}},
        HelpCase{"AboutBoxOverTheWizard",
                 [](MainWindowButtons& main, Forms&, Forms&, Forms& about) {
                   main.cmdFlinkolo_Click();
                   ShowChildForm(about);
                 },
                 {},
                 {kHelpFile}},
        HelpCase{"AboutBoxClosedWhileTheWizardStays",
                 [](MainWindowButtons& main, Forms& wizard, Forms&, Forms& about) {
                   main.cmdFlinkolo_Click();
                   ShowChildForm(about);
                   about.Close();
                   ASSERT_TRUE(wizard.visible);
                 },
                 {},
                 {kHelpFile}},
        HelpCase{"WizardClosed",
                 [](MainWindowButtons& main, Forms& wizard, Forms&, Forms&) {
                   main.cmdFlinkolo_Click();
                   wizard.Close();
                   ASSERT_FALSE(wizard.loaded);
                 },
                 {},
                 {kHelpFile}},
        HelpCase{"RestoreWizardClosed",  // it closes without fading out
                 [](MainWindowButtons& main, Forms&, Forms& restore, Forms&) {
                   main.cmdRestoreSettings_Click();
                   restore.Close();
                   ASSERT_FALSE(restore.loaded);
                 },
                 {},
                 {kHelpFile}}),
    [](const ::testing::TestParamInfo<HelpCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace flinkolo
