/*
 * Tests the process step against a fake platform: counting and ending running processes, turning
 * native image paths into ordinary ones, checking whether a process or a direct child still runs,
 * and finding other logged-on users. The fixture resets shared program state and the progress line
 * counter. It gives the fake a SystemRoot, a user name, a computer name and the program's own
 * path, which the functions read in place of the real system. Tests start fake processes by image
 * path, optionally with a parent, then check which ids were terminated and which still run.
 */
#include <gtest/gtest.h>

#include "core/program_state.h"
#include "core/progress.h"
#include "engine/processes.h"
#include "os/fake/fake_platform.h"

namespace flinkolo {
namespace {

class ProcessesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProgramState();
    // The progress line counter is reset on its own so each test's progress starts from the same
    // line.
    intLastLine = 0;
    // SystemRoot drives path normalization and the protected list; the user and computer names
    // feed the logged-on-user check.
    platform_.system.environment = {{"SystemRoot", "C:\\Windows"}, {"USERNAME", "Anna"}, {"COMPUTERNAME", "BUERO-PC"}};
    platform_.system.programPath = "C:\\Program Files\\PC Flinkolo\\pcflinkolo.exe";
  }
  os::fake::FakePlatform platform_;
};

TEST_F(ProcessesTest, TheStepEndsAllButProtectedProcessesAndTheProgramItself) {
  auto& p = platform_.processes;
  const auto idle = p.Start("");  // idle and system: no readable path
  const auto svchost = p.Start("C:\\Windows\\System32\\svchost.exe");
  // Upper-case WINDOWS still matches, so protected paths are compared without regard to case.
  const auto explorer = p.Start("C:\\WINDOWS\\explorer.exe");
  // This path and the next are native forms that only match once NormalizeImagePath has turned
  // them into C:\\Windows paths.
  const auto smss = p.Start("\\SystemRoot\\System32\\smss.exe");
  const auto csrss = p.Start("\\??\\C:\\Windows\\System32\\csrss.exe");
  const auto self = p.Start("C:\\Program Files\\PC Flinkolo\\pcflinkolo.exe");
  // A copy of the program in another folder and another case is spared too, so the program's own
  // image isn't found by its full path alone.
  const auto copy = p.Start("D:\\Kopie\\PCFLINKOLO.EXE");
  const auto taskhost = p.Start("C:\\Windows\\System32\\taskhost.exe");
  const auto dwm = p.Start("C:\\Windows\\System32\\dwm.exe");
  const auto updater = p.Start("C:\\Program Files\\Contoso\\updater.exe");
  p.running[updater].protectedFromEnd = true;  // ending fails: skipped silently
  const auto notepad = p.Start("C:\\Windows\\notepad.exe");

  // All eleven started processes are counted, protected ones included.
  EXPECT_EQ(CountProcesses(), 11);
  EndRunningProcesses();
  // The restart flag is set whatever was ended; the snapshot-failure test expects it as well.
  EXPECT_TRUE(gblnRestartRequired);
  // The debug privilege is enabled exactly once, before any termination.
  EXPECT_EQ(platform_.shutdown.privilegesEnabled, (std::vector<std::string>{"SeDebugPrivilege"}));
  // Only these three are ended, in the order they were started.
  EXPECT_EQ(p.terminated, (std::vector<std::uint32_t>{taskhost, dwm, notepad}));
  for (auto spared : {idle, svchost, explorer, smss, csrss, self, copy, updater}) EXPECT_TRUE(p.running.count(spared));
  // A second for the first line only; the others change only the detail.
  EXPECT_EQ(platform_.clock.nowMs, 1000u);
}

TEST_F(ProcessesTest, TheProtectedListNamesTheRealPathsWhateverTheWindowsFolderIsCalled) {
  // Roots of 16 and 25 characters and more.
  for (const std::string root : {"C:\\Windows", "C:\\Windows.Setup", "D:\\Betriebssystem\\Windows",
                                 "E:\\Rechner\\Betriebssysteme\\Windows 7 Professional"}) {
    platform_.system.environment["SystemRoot"] = root;
    // Replaces each 12-character %systemroot% placeholder with the root. The search continues from
    // the start of the inserted root, which holds no placeholder, so the loop always moves
    // forward.
    std::string expected = kProtectedProcesses;
    for (auto at = expected.find("%systemroot%"); at != std::string::npos;
         at = expected.find("%systemroot%", at))
      expected.replace(at, 12, root);
    EXPECT_EQ(ExpandProtectedProcessList(kProtectedProcesses), expected) << root;

    auto& p = platform_.processes;
    // Both lists are cleared for each root, so only this root's four processes exist and only this
    // round's terminations are seen.
    p.running.clear();
    p.terminated.clear();
    p.Start(root + "\\explorer.exe");
    p.Start(root + "\\System32\\svchost.exe");
    p.Start(root + "\\System32\\smss.exe");
    const auto dwm = p.Start(root + "\\System32\\dwm.exe");
    EndRunningProcesses();
    // Only dwm is ended: explorer, svchost and the native-path smss under the changed root are all
    // still recognized as protected.
    EXPECT_EQ(p.terminated, (std::vector<std::uint32_t>{dwm})) << root;
  }
}

// With no snapshot the count is 0 and nothing is ended, yet the restart flag is still set.
TEST_F(ProcessesTest, NoSnapshotNoCountNothingEnded) {
  platform_.processes.Start("C:\\x.exe");
  platform_.processes.snapshotFails = true;
  EXPECT_EQ(CountProcesses(), 0);
  EndRunningProcesses();
  EXPECT_TRUE(platform_.processes.terminated.empty());
  EXPECT_TRUE(gblnRestartRequired);
}

TEST_F(ProcessesTest, ImagePathsAreNormalizedExactly) {
  EXPECT_EQ(NormalizeImagePath("\\SystemRoot\\System32\\smss.exe"), "C:\\Windows\\System32\\smss.exe");
  EXPECT_EQ(NormalizeImagePath("\\??\\C:\\Windows\\System32\\csrss.exe"), "C:\\Windows\\System32\\csrss.exe");
  EXPECT_EQ(NormalizeImagePath("\\??\\\\SystemRoot\\x.exe"), "C:\\Windows\\x.exe");
  EXPECT_EQ(NormalizeImagePath("\\systemroot\\x.exe"), "\\systemroot\\x.exe");
}

// The check looks only one generation down: it holds while the process or a direct child runs, but
// a grandchild doesn't count.
TEST_F(ProcessesTest, ChildrenButNotGrandchildrenKeepAProcessRunning) {
  auto& p = platform_.processes;
  const auto setup = p.Start("C:\\setup.exe");
  const auto child = p.Start("C:\\Temp\\child.exe", setup);
  const auto grandchild = p.Start("C:\\Temp\\grandchild.exe", child);
  EXPECT_TRUE(IsProcessOrChildRunning(setup));
  p.running.erase(setup);
  EXPECT_FALSE(IsProcessRunning(setup));
  // setup itself is gone, but its running child still makes the check true.
  EXPECT_TRUE(IsProcessOrChildRunning(setup));
  p.running.erase(child);
  EXPECT_TRUE(p.running.count(grandchild));
  EXPECT_FALSE(IsProcessOrChildRunning(setup));
  // Id 0 is never reported as running.
  EXPECT_FALSE(IsProcessOrChildRunning(0));
  TerminateProcessById(grandchild);
  EXPECT_FALSE(IsProcessRunning(grandchild));
}

TEST_F(ProcessesTest, OtherLocalUsers) {
  std::string name = "unverändert";
  // Without a user list the enumeration fails, and the out parameter is left untouched.
  EXPECT_FALSE(OtherUserLoggedOn(name));  // the enumeration fails
  EXPECT_EQ(name, "unverändert");
  // The server asked is the computer name with two leading backslashes.
  EXPECT_EQ(platform_.processes.serverAsked, "\\\\BUERO-PC");
  // The test expects none of these to count: the current user by exact name, and two entries from
  // another domain.
  platform_.processes.users = std::vector<os::LoggedOnUser>{
      {"Anna", "BUERO-PC", "", "\\\\BUERO-PC"},
      {"BUERO-PC$", "FIRMA", "", ""},
      {"Bernd", "FIRMA", "", "\\\\DC"},
  };
  EXPECT_FALSE(OtherUserLoggedOn(name));
  platform_.processes.users->push_back({"anna", "BUERO-PC", "", ""});  // another case: another user
  EXPECT_TRUE(OtherUserLoggedOn(name));
  // The name found is written to the out parameter.
  EXPECT_EQ(name, "anna");
}

}  // namespace
}  // namespace flinkolo
