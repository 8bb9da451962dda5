// The task scheduler once the prefix's RPC service (rpcss.exe) has been ended, as the
// end-processes step could do: its calls may raise exceptions instead of returning
// failures, and none of them may end the program. Runs in a prefix of its own.
#include <windows.h>
// After windows.h, which it needs.
#include <tlhelp32.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/program.h"
#include "core/program_state.h"
#include "engine/scheduled_tasks.h"
#include "os/win/platform_win.h"

namespace flinkolo {
namespace {

// Ends every process of that file name; true when one was ended.
bool EndProcessesNamed(const wchar_t* name) {
  os::win::UniqueFileHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  bool ended = false;
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32FirstW(snapshot.get(), &entry); more;
       more = Process32NextW(snapshot.get(), &entry)) {
    if (_wcsicmp(entry.szExeFile, name) != 0) continue;
    os::win::UniqueKernelHandle process(
        OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, entry.th32ProcessID));
    if (process && TerminateProcess(process.get(), 1)) {
      WaitForSingleObject(process.get(), 10000);
      ended = true;
    }
  }
  return ended;
}

TEST(WindowsTasksWithoutRpc, SchedulerCallsFailAndTheProgramLives) {
  ResetProgramState();
  os::win::WindowsPlatform platform;
  ASSERT_EQ(platform.tasks.FindTask("\\", "PC Flinkolo"), os::kTaskNotFound);  // the scheduler answers
  ASSERT_TRUE(EndProcessesNamed(L"rpcss.exe"));

  os::TaskDefinition plain;
  plain.author = "Administrator";
  for (int round = 0; round < 3; ++round) {
    EXPECT_LT(platform.tasks.FindTask("\\", "PC Flinkolo"), 0) << round;
    EXPECT_LT(platform.tasks.DeleteTask("\\", "PC Flinkolo"), 0) << round;
    EXPECT_LT(platform.tasks.RegisterTask("\\", "PC Flinkolo", plain, os::kTaskCreate, os::kLogonNone), 0)
        << round;
    EXPECT_LT(CreateStartTask("/stat"), 0) << round;
    std::vector<std::string> folders{"unchanged"};
    EXPECT_LT(platform.tasks.ListFolders("\\", folders), 0) << round;
    EXPECT_EQ(folders, std::vector<std::string>{"unchanged"}) << round;
    std::vector<os::TaskEntry> tasks;
    EXPECT_LT(platform.tasks.ListTasks("\\", tasks), 0) << round;
    EXPECT_LT(platform.tasks.RegisterEnabled("\\", "PC Flinkolo", false, os::kTaskUpdate, os::kLogonNone), 0)
        << round;
    EXPECT_LT(EnableTaskEverywhere("ScheduledDefrag"), 0) << round;
  }
  // The task operations of the optimization, the undo and the defragmentation page.
  DisableScheduledDefrag();
  DisableLogonTasks();
  EXPECT_LT(CreateDefragTask("2011-03-15T09:05:00"), 0);
  // What the program itself does with the scheduler: the logon start when the wizard
  // closes, and the clean-up at the start after it.
  StartAgainAtLogon("/stat");
  CleanUpAtStart();
}

}  // namespace
}  // namespace flinkolo
