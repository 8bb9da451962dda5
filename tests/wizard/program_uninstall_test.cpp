/*
 * Tests the page that uninstalls other programs and its batch against a fake platform: each test
 * writes uninstall entries into the fake registry, loads the list, ticks rows, and then presses
 * Next, calls the batch directly or runs a pending batch. Every time the code under test lets
 * window events run, the fake clock calls Events(), which plays the started uninstallers. It
 * snapshots the record and the logon start at each start, ends each process when its run time is
 * up, and can start a child, set the cancel flag or throw Killed. The record under
 * settings::kDeinstallPrograms holds each pending key between two tabs, and the tests follow how
 * it shrinks, is deleted or is left behind. Global program state is reset before and after each
 * test.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/program.h"
#include "core/program_state.h"
#include "core/settings.h"
#include "engine/installed_programs.h"
#include "os/fake/fake_platform.h"
#include "tests/core/recording_progress.h"
#include "tests/wizard/fake_pages.h"
#include "tests/wizard/fake_wizard_view.h"
#include "wizard/optimization_run.h"
#include "wizard/program_uninstall.h"

namespace flinkolo {
namespace {

// One uninstall entry as Install writes it; an empty uninstall command means no UninstallString
// value is written at all.
struct Entry {
  const char* key;
  const char* name;
  const char* publisher;
  const char* uninstall;
};

class ProgramUninstallTest : public ::testing::Test {
 protected:
  // Wires the page into the run stages and the wizard, makes loading the form load the wizard, and
  // sends each event pump of the fake clock to Events(), which is what lets simulated uninstallers
  // end during the batch's waits.
  void SetUp() override {
    ResetProgramState();
    stages_.uninstall = &uninstall_;
    work_.AttachUninstall(uninstall_);
    work_.Attach(wizard_, view_, form_);
    form_.onLoad = [this] { wizard_.Load(); };
    gfrmCurrentWizard = &form_;
    platform_.clock.onDoEvents = [this] { Events(); };
  }
  // Resetting again keeps global state that a test changed from reaching the next test.
  void TearDown() override { ResetProgramState(); }

  static void Install(const Entry& entry) {
    const std::string key = std::string(kUninstallKey) + entry.key;
    WriteRegString(Hive::LocalMachine, key, "DisplayName", entry.name);
    WriteRegString(Hive::LocalMachine, key, "Publisher", entry.publisher);
    // An entry with an empty uninstall command gets no UninstallString value, which the first test
    // uses for an entry that must not be offered.
    if (*entry.uninstall) WriteRegString(Hive::LocalMachine, key, "UninstallString", entry.uninstall);
  }
  // Three programs whose uninstallers each run for a second.
  void InstallThree() {
    for (const Entry& entry : {Entry{"Alpha", "Alpha Pro", "Alpha AG", "C:\\Alpha\\uninst.exe /S"},
                               Entry{"Beta", "Beta Pro", "Beta AG", "C:\\Beta\\uninst.exe"},
                               Entry{"Gamma", "Gamma Pro", "", "C:\\Gamma\\uninst.exe"}}) {
      Install(entry);
      // runsMs_ is keyed by the full command line, arguments included, because Events() looks
      // commands up as startedShown lists them.
      runsMs_[entry.uninstall] = 1000;
    }
    LoadList();
  }
  // Reads the fake registry into the installed-program list and refills the page's list from it;
  // tests call it again after changing entries.
  void LoadList() {
    LoadInstalledPrograms();
    stages_.subLoadUninstallList();
  }
  // Ticks the rows of these keys and stands on page 132.
  void Tick(const std::vector<std::string>& keys) {
    // A key that matches no item ticks nothing.
    for (const std::string& key : keys)
      for (std::size_t row = 0; row < uninstall_.items().size(); ++row)
        if (uninstall_.items()[row].key == key) view132_.list.SetChecked(row, true);
    // With miAktStep on the uninstall page, the next cmdNext_Click leaves that page and so starts
    // the batch.
    wizard_.miAktStep = kPageUninstall;
  }
  static std::string Record() { return settings::ReadText(settings::kDeinstallPrograms, "<none>"); }
  // The program's start at the next logon as registered: the logon task's arguments, or before
  // Windows 6.0 the RunOnce command line; "<none>" when nothing is registered.
  std::string StartAtLogon() {
    const auto task = platform_.tasks.tasks.find("\\PC Flinkolo");
    if (task != platform_.tasks.tasks.end()) return task->second.definition.actions.at(0).arguments;
    return ReadRegString(Hive::CurrentUser, "Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce",
                         "PC Flinkolo", "<none>");
  }
  // Thrown out of Events(), it unwinds through the batch in the middle of its wait, so nothing the
  // batch does after that start runs; the logon test catches it.
  struct Killed {};  // the program ends right there

  // What the running uninstallers do while the window events run: each ends when its time is
  // up, one hands its work to a child first; the record is noted at each start.
  void Events() {
    auto& processes = platform_.processes;
    // seenStarts_ walks through startedShown, so each start is handled once although Events() runs
    // on every pump.
    while (seenStarts_ < processes.startedShown.size()) {
      const std::string command = processes.startedShown[seenStarts_++];
      // The snapshots are taken at the moment of the start, so they show what the batch had
      // registered for that program before it ran.
      recordAtStart_.push_back(Record());
      startAtStart_.push_back(StartAtLogon());
      if (killAtStart_) throw Killed{};
      runningSince_[command] = platform_.clock.nowMs;
      // While an uninstaller runs, both the uninstall flag and the wizard's work flag must already
      // be set.
      EXPECT_TRUE(gblnUninstallRunning);
      EXPECT_TRUE(wizard_.mblnWorkInProgress);
    }
    // Iterates over a copy of the running map, so erasing a pid inside the loop does not disturb
    // the iteration.
    for (auto& [pid, process] : std::map(processes.running)) {
      for (const auto& [command, since] : runningSince_) {
        if (command.rfind(process.imagePath, 0) != 0) continue;
        // Example: started at 0 ms with a run time of 1000, the process is still kept on a pump at
        // 999 ms and is erased on the first pump at 1000 ms or later.
        if (platform_.clock.nowMs - since < runsMs_[command]) continue;
        processes.running.erase(pid);
        // The child is started with the ending uninstaller's pid as its parent and stays until
        // childEndsMs_.
        if (handsToChild_ == command) childPid_ = processes.Start("C:\\Temp\\child.exe", pid);
      }
    }
    // childEndsMs_ is a clock time, not a duration.
    if (childPid_ && platform_.clock.nowMs >= childEndsMs_) processes.running.erase(childPid_);
    // The cancel delay is counted from the first entry of runningSince_ in key order; zero turns
    // cancelling off.
    if (cancelAfterMs_ && !runningSince_.empty() &&
        platform_.clock.nowMs - runningSince_.begin()->second >= cancelAfterMs_)
      gblnCancel = true;
  }

  os::fake::FakePlatform platform_;
  FakeView view_;
  FakeUninstallView view132_;
  ProgramUninstall uninstall_{view132_};
  RunStages stages_;
  OptimizationWork work_{stages_};
  test::RecordingWizard form_;
  OptimizerWizard wizard_{view_, work_, form_};

  std::map<std::string, std::uint64_t> runsMs_;  // by command line
  // Clock time at which each command started; entries are never removed, so the map also tells
  // which commands ran at all.
  std::map<std::string, std::uint64_t> runningSince_;
  // How many entries of startedShown Events() has handled so far.
  std::size_t seenStarts_ = 0;
  std::vector<std::string> recordAtStart_;
  std::vector<std::string> startAtStart_;
  // Makes the next start throw Killed.
  bool killAtStart_ = false;
  // Command whose uninstaller starts a child as it ends; empty for none.
  std::string handsToChild_;
  std::uint32_t childPid_ = 0;
  // Clock time at which the child ends.
  std::uint64_t childEndsMs_ = 0;
  std::uint64_t cancelAfterMs_ = 0;  // after the first uninstaller started
};

// Of seven entries only two may be offered: one without UninstallString, one with a blank name and
// publisher, this program under its own name in other case, a minor upgrade and a part with a
// parent are all left out, while an empty name with a publisher is kept. Loading also drops a row
// from before and ticks nothing.
TEST_F(ProgramUninstallTest, TheListOffersWhatCanBeUninstalledAndNeverThisProgram) {
  for (const Entry& entry : {Entry{"Blauwal", "Blauwal Update", "Blauwal Software", "C:\\b\\uninst.exe"},
                             Entry{"NoUninstaller", "Ohne", "Jemand", ""},
                             Entry{"NoName", "  ", " ", "C:\\n\\uninst.exe"},
                             Entry{"OnlyPublisher", "", "Flotte Drucker", "C:\\f\\uninst.exe"},
                             Entry{"Self", "pc flinkolo", "Kestrow Software", "C:\\k\\uninst.exe"},
                             Entry{"Update", "Blauwal Patch", "Blauwal Software", "C:\\u\\uninst.exe"},
                             Entry{"Part", "Blauwal Teil", "Blauwal Software", "C:\\p\\uninst.exe"}})
    Install(entry);
  WriteRegNumber(Hive::LocalMachine, std::string(kUninstallKey) + "Update", "IsMinorUpgrade", 1);
  WriteRegString(Hive::LocalMachine, std::string(kUninstallKey) + "Part", "ParentDisplayName", "Blauwal Update");
  // A stale row that the load must clear.
  view132_.list.AddRow(0, {"from before"});
  LoadList();

  ASSERT_EQ(uninstall_.items().size(), 2u);
  EXPECT_EQ(uninstall_.items()[0].key, "Blauwal");
  EXPECT_EQ(uninstall_.items()[1].key, "OnlyPublisher");
  ASSERT_EQ(view132_.list.columns.size(), 2u);
  EXPECT_EQ(view132_.list.columns[0].header, "Programm");
  EXPECT_EQ(view132_.list.columns[0].width, 4095);
  EXPECT_EQ(view132_.list.columns[1].header, "Hersteller");
  EXPECT_EQ(view132_.list.columns[1].width, 2910);
  EXPECT_EQ(view132_.list.cells[0], (std::vector<std::string>{"Blauwal Update", "Blauwal Software"}));
  // The entry kept for its publisher shows an empty program cell.
  EXPECT_EQ(view132_.list.cells[1], (std::vector<std::string>{"", "Flotte Drucker"}));
  EXPECT_EQ(view132_.list.RowCount(), 2u);
  EXPECT_TRUE(view132_.list.checked.empty());
}

// Entries are read from the native and the Wow6432Node uninstall keys; a key in both, told apart
// only by case, is offered once, with the native entry.
TEST_F(ProgramUninstallTest, AProgramOfThe32BitViewIsOfferedAndUninstalledAlsoAfterARestart) {
  const std::string uninstall32 = "SOFTWARE\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
  const auto install32 = [&](const Entry& entry) {
    WriteRegString(Hive::LocalMachine, uninstall32 + entry.key, "DisplayName", entry.name);
    WriteRegString(Hive::LocalMachine, uninstall32 + entry.key, "Publisher", entry.publisher);
    WriteRegString(Hive::LocalMachine, uninstall32 + entry.key, "UninstallString", entry.uninstall);
    runsMs_[entry.uninstall] = 1000;
  };
  InstallThree();
  install32({"Kranich", "Kranich Monitor", "Kranich AG", "C:\\Kranich\\uninst.exe"});
  install32({"Eule", "Eule Reader", "Eule GmbH", "C:\\Eule\\uninst.exe"});
  // A name of both views: the entry of this program's view stands for it.
  install32({"beta", "Beta Pro (32 Bit)", "Beta AG", "C:\\Beta32\\uninst.exe"});
  LoadList();
  std::vector<std::string> keys;
  for (const auto& item : uninstall_.items()) keys.push_back(item.key);
  // The native view's entries come first, then the 32-bit ones, with Eule before Kranich although
  // Kranich was written first.
  EXPECT_EQ(keys, (std::vector<std::string>{"Alpha", "Beta", "Gamma", "Eule", "Kranich"}));

  Tick({"Kranich", "Beta"});
  // The batch runs in list order, Beta before Kranich, not in the order of ticking.
  wizard_.cmdNext_Click();
  EXPECT_EQ(platform_.processes.startedShown,
            (std::vector<std::string>{"C:\\Beta\\uninst.exe", "C:\\Kranich\\uninst.exe"}));
  EXPECT_EQ(Record(), "<none>");

  // A batch that goes on after a restart finds the entry of the 32-bit view again.
  settings::WriteText(settings::kDeinstallPrograms, "\tEule\t");
  UninstallPendingPrograms(form_, wizard_, uninstall_);
  EXPECT_EQ(platform_.processes.startedShown.back(), "C:\\Eule\\uninst.exe");
  EXPECT_EQ(Record(), "<none>");
}

TEST_F(ProgramUninstallTest, AHeaderClickSortsAndTheBatchFollowsTheShownOrder) {
  InstallThree();
  // Two clicks on the name column sort it descending: Gamma, Beta, Alpha, which are items 2, 1 and
  // 0.
  uninstall_.HeaderClicked(0);
  uninstall_.HeaderClicked(0);  // the same column again: descending
  EXPECT_EQ(view132_.list.order, (std::vector<std::size_t>{2, 1, 0}));
  uninstall_.HeaderClicked(1);  // by provider, still descending: Gamma's empty one last
  // By publisher, descending: Beta AG, Alpha AG, then Gamma's empty publisher.
  EXPECT_EQ(view132_.list.order, (std::vector<std::size_t>{1, 0, 2}));

  Tick({"Alpha", "Beta"});
  wizard_.cmdNext_Click();
  // Beta starts first because it is shown first; by Alpha's start Beta's key is gone from the
  // record, leaving its two tabs behind.
  EXPECT_EQ(recordAtStart_, (std::vector<std::string>{"\tBeta\t\tAlpha\t", "\t\t\tAlpha\t"}));
}

// WithoutRecordedKey removes every occurrence of the key between its own two tabs and keeps the
// tabs, so a key that only begins another key, or differs in case, stays.
TEST(RecordedKeys, OnlyTheWholeEnclosedKeyIsTakenOut) {
  struct Case {
    const char* record;
    const char* key;
    const char* left;
  } cases[] = {
      {"\tA\t\tB\t", "A", "\t\t\tB\t"},
      {"\t\t\tB\t", "B", "\t\t\t\t"},
      {"\tBlau\t\tBlauwal\t", "Blau", "\t\t\tBlauwal\t"},
      {"\tBlauwal\t\tBlau\t", "Blau", "\tBlauwal\t\t\t"},
      {"\tA\t\tA\t", "A", "\t\t\t\t"},
      {"\tA\t", "a", "\tA\t"},
  };
  for (const Case& c : cases) EXPECT_EQ(WithoutRecordedKey(c.record, c.key), c.left) << c.record << " - " << c.key;
}

// Ticked as Gamma and then Alpha, the batch still runs Alpha first; the record lists both at the
// first start, has lost Alpha before Gamma starts, and is deleted when the batch ends.
TEST_F(ProgramUninstallTest, TheRecordShrinksAfterEachProgramAndGoesAtTheEnd) {
  InstallThree();
  Tick({"Gamma", "Alpha"});
  wizard_.cmdNext_Click();

  EXPECT_EQ(platform_.processes.startedShown,
            (std::vector<std::string>{"C:\\Alpha\\uninst.exe /S", "C:\\Gamma\\uninst.exe"}));
  EXPECT_EQ(recordAtStart_, (std::vector<std::string>{"\tAlpha\t\tGamma\t", "\t\t\tGamma\t"}));
  EXPECT_EQ(Record(), "<none>");
  EXPECT_FALSE(gblnUninstallRunning);
  EXPECT_FALSE(wizard_.mblnWorkInProgress);
  EXPECT_GE(platform_.clock.nowMs, 2000u);  // each uninstaller was waited for
  // One page title for the whole batch and one detail line for each program.
  EXPECT_EQ(form_.page.titles, (std::vector<std::string>{"Programme deinstallieren"}));
  EXPECT_EQ(form_.page.detail.shown, (std::vector<std::string>{"Alpha Pro", "Gamma Pro"}));
  // After the batch the wizard is on the defrag page, and the progress page was shown on the way.
  EXPECT_EQ(view_.shown.back(), kPageDefrag);
  EXPECT_NE(std::find(view_.shown.begin(), view_.shown.end(), kPageProgress), view_.shown.end());
}

// A leftover record is deleted even when nothing is ticked, and the wizard goes straight on to the
// defrag page.
TEST_F(ProgramUninstallTest, NothingTickedDeletesTheRecordAndShowsNoProgress) {
  InstallThree();
  settings::WriteText(settings::kDeinstallPrograms, "\tAlpha\t");
  Tick({});
  wizard_.cmdNext_Click();

  EXPECT_EQ(Record(), "<none>");
  EXPECT_TRUE(platform_.processes.startedShown.empty());
  EXPECT_EQ(std::find(view_.shown.begin(), view_.shown.end(), kPageProgress), view_.shown.end());
  EXPECT_EQ(wizard_.miAktStep, kPageDefrag);
}

// Alpha would run for a minute; a cancel 500 ms after its start stops the wait within a second of
// that start, Beta and Gamma are never started, and Alpha's process is left running, not
// terminated.
TEST_F(ProgramUninstallTest, ACancelStopsTheWaitingButNotTheUninstaller) {
  InstallThree();
  runsMs_["C:\\Alpha\\uninst.exe /S"] = 60000;
  cancelAfterMs_ = 500;
  Tick({"Alpha", "Beta", "Gamma"});
  wizard_.cmdNext_Click();

  EXPECT_EQ(platform_.processes.startedShown, (std::vector<std::string>{"C:\\Alpha\\uninst.exe /S"}));
  EXPECT_LT(platform_.clock.nowMs, runningSince_.begin()->second + 1000);
  EXPECT_TRUE(platform_.processes.terminated.empty());
  EXPECT_EQ(platform_.processes.running.size(), 1u);
  EXPECT_EQ(Record(), "<none>");
  EXPECT_FALSE(gblnUninstallRunning);
}

// Alpha ends after 100 ms but leaves a child running until 5000 ms, and Beta starts only once that
// child has ended.
TEST_F(ProgramUninstallTest, TheWaitFollowsAChildTheUninstallerHandsItsWorkTo) {
  InstallThree();
  handsToChild_ = "C:\\Alpha\\uninst.exe /S";
  runsMs_[handsToChild_] = 100;
  childEndsMs_ = 5000;
  Tick({"Alpha", "Beta"});
  wizard_.cmdNext_Click();

  ASSERT_NE(childPid_, 0u);
  ASSERT_EQ(runningSince_.size(), 2u);
  EXPECT_GE(runningSince_["C:\\Beta\\uninst.exe"], 5000u);
}

// Alpha loses its name after ticking, so the batch takes it as gone and does not try it; the
// starts of Beta and Gamma fail, so no uninstaller is waited for.
TEST_F(ProgramUninstallTest, ProgramsGoneOrNotStartableArePassedOverAndStillLeaveTheRecord) {
  InstallThree();
  Tick({"Alpha", "Beta", "Gamma"});
  platform_.registry.DeleteValue(Hive::LocalMachine, std::string(kUninstallKey) + "Alpha", "DisplayName");
  platform_.processes.startFails = true;
  wizard_.cmdNext_Click();

  // Alpha is no longer installed; the other two cannot be started.
  EXPECT_EQ(platform_.processes.startedShown,
            (std::vector<std::string>{"C:\\Beta\\uninst.exe", "C:\\Gamma\\uninst.exe"}));
  EXPECT_LT(platform_.clock.nowMs, 3000u);  // the one-second pace of the progress line only
  EXPECT_EQ(Record(), "<none>");
}

// One message after the batch names every program whose uninstaller could not be started,
// and no other; a program that is gone meanwhile is not among them.
TEST_F(ProgramUninstallTest, ProgramsWhoseUninstallerCannotStartAreNamedOnceAfterTheBatch) {
  InstallThree();
  Install({"Delta", "Delta Pro", "Delta AG", "C:\\Delta\\uninst.exe"});
  LoadList();
  Tick({"Alpha", "Beta", "Gamma", "Delta"});
  // Delta is ticked and then loses its name, so it is neither started nor named in the message.
  platform_.registry.DeleteValue(Hive::LocalMachine, std::string(kUninstallKey) + "Delta", "DisplayName");
  // Only these two fail to start, so Beta runs its full second before the message.
  platform_.processes.cannotStart = {"C:\\Alpha\\uninst.exe /S", "C:\\Gamma\\uninst.exe"};
  wizard_.cmdNext_Click();

  EXPECT_EQ(platform_.processes.startedShown,
            (std::vector<std::string>{"C:\\Alpha\\uninst.exe /S", "C:\\Beta\\uninst.exe",
                                      "C:\\Gamma\\uninst.exe"}));
  ASSERT_EQ(platform_.ui.shown.size(), 1u);
  EXPECT_EQ(platform_.ui.shown[0].text,
            "Folgende Programme wurden nicht deinstalliert, weil ihr Deinstallationsprogramm nicht gestartet "
            "werden konnte:\r\n\r\nAlpha Pro\r\nGamma Pro");
  EXPECT_EQ(platform_.ui.shown[0].caption, "PC Flinkolo");
  EXPECT_EQ(platform_.ui.shown[0].style, os::kMbOk | os::kMbIconStop);
  EXPECT_GE(platform_.ui.shown[0].atMs, 1000u);  // after Beta's uninstaller was waited for
  EXPECT_EQ(Record(), "<none>");
  EXPECT_FALSE(gblnUninstallRunning);
  EXPECT_EQ(wizard_.miAktStep, kPageDefrag);
}

// The batch registers the "/stat" start before its first uninstaller (logon task from Windows
// 6.0 on, RunOnce value before); killed during an uninstaller, it leaves the record and that
// start, so the next logon goes on with it. A finished batch takes back a start it made itself,
// unless the wizard made changes whose statistics the next logon shows.
TEST_F(ProgramUninstallTest, TheBatchIsRegisteredToGoOnAtTheNextLogonUntilItEnds) {
  // Set for the XP cases, where the batch registers its start as a RunOnce value instead of a
  // logon task.
  const os::OsVersion windowsXp{2, 5, 1, 2600, "Service Pack 3", 0x100, 1};
  const std::string xpStart = "C:\\Program Files\\Kestrow Software\\PC Flinkolo\\pcflinkolo.exe /stat";
  struct {
    const char* name;
    bool xp;
    bool kill;
    bool changesMade;
    bool registeredBefore;
    std::string startAtStart;
    std::string startAfter;
    std::string recordAfter;
  } cases[] = {
      {"killed, Windows 7", false, true, false, false, "/stat", "/stat", "\tAlpha\t\tBeta\t"},
      {"killed, XP", true, true, false, false, xpStart, xpStart, "\tAlpha\t\tBeta\t"},
      {"finished", false, false, false, false, "/stat", "<none>", "<none>"},
      {"finished, XP", true, false, false, false, xpStart, "<none>", "<none>"},
      {"finished, with changes", false, false, true, false, "/stat", "/stat", "<none>"},
      {"finished, registered before", false, false, false, true, "/stat", "/stat", "<none>"},
  };
  InstallThree();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts with neither a logon task nor a RunOnce value, so what StartAtLogon reports
    // comes from this case alone.
    platform_.tasks.tasks.clear();
    platform_.registry.DeleteValue(Hive::CurrentUser, "Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce",
                                   "PC Flinkolo");
    if (c.xp) platform_.system.version = windowsXp;
    // A start registered beforehand, which the finished batch must leave in place.
    if (c.registeredBefore) StartAgainAtLogon("/stat");
    startAtStart_.clear();
    killAtStart_ = c.kill;
    wizard_.mblnChangesMade = c.changesMade;
    // Clears the ticks of the previous case before ticking again.
    view132_.list.checked.clear();
    Tick({"Alpha", "Beta"});
    try {
      // Called directly, the batch's first start records the start it registered; with kill set,
      // Killed ends the batch at that first start while the record still names both programs.
      uninstall_.subUninstallPrograms(false, wizard_);
    } catch (const Killed&) {
    }
    ASSERT_FALSE(startAtStart_.empty());
    EXPECT_EQ(startAtStart_[0], c.startAtStart);
    EXPECT_EQ(StartAtLogon(), c.startAfter);
    EXPECT_EQ(Record(), c.recordAfter);
    // Restores the fake's default version for the next case.
    platform_.system.version = os::fake::FakeSystem{}.version;
  }
}

// The record drives the batch without a question: Ghost is passed over, Gam and Gamma run in list
// order, and the whole record, Ghost included, is deleted at the end.
TEST_F(ProgramUninstallTest, APendingStartUninstallsWhatTheRecordNamesWithoutAQuestion) {
  InstallThree();
  // A key that names no program, and one that is part of another's key.
  Install({"Gam", "Gam Lite", "Gam AG", "C:\\Gam\\uninst.exe"});
  runsMs_["C:\\Gam\\uninst.exe"] = 1000;
  settings::WriteText(settings::kDeinstallPrograms, "\tGhost\t\tGamma\t\tGam\t");
  UninstallPendingPrograms(form_, wizard_, uninstall_);

  // The pending run loads the list itself: the three programs plus Gam.
  EXPECT_EQ(uninstall_.items().size(), 4u);
  // In the list's order; taking out "Gam" leaves "Gamma" whole.
  EXPECT_EQ(platform_.processes.startedShown,
            (std::vector<std::string>{"C:\\Gam\\uninst.exe", "C:\\Gamma\\uninst.exe"}));
  EXPECT_EQ(recordAtStart_,
            (std::vector<std::string>{"\tGhost\t\tGamma\t\tGam\t", "\tGhost\t\tGamma\t\t\t"}));
  EXPECT_EQ(Record(), "<none>");
  EXPECT_TRUE(platform_.ui.shown.empty());
  // The form is shown for the run and unloaded afterwards, while the current-wizard pointer stays
  // on it.
  EXPECT_GE(form_.showCalls, 1);
  EXPECT_FALSE(form_.IsLoaded());
  EXPECT_EQ(gfrmCurrentWizard, &form_);
}

}  // namespace
}  // namespace flinkolo
