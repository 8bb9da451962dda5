#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "core/program_state.h"
#include "core/settings.h"
#include "engine/change_log.h"
#include "engine/services.h"
#include "os/fake/fake_platform.h"
#include "restore/restore_wizard.h"
#include "tests/restore/fake_restore_view.h"
#include "tests/wizard/fake_wizard_view.h"
#include "windows/main_window.h"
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
  MainWindowButtons main_{wizard_, form_, restore_, restoreForm_};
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

}  // namespace
}  // namespace flinkolo
