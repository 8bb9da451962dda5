// Ending processes for real, in the throwaway prefix of this test alone: the test's own
// background programs are ended or spared. Wine's service processes of the prefix go too.
#include <windows.h>

#include <gtest/gtest.h>

#include "core/program_state.h"
#include "core/progress.h"
#include "core/text_units.h"
#include "engine/processes.h"
#include "os/fake/fake_platform.h"
#include "os/win/platform_win.h"
#include "os/win/text_win.h"

namespace flinkolo {
namespace {

// Starts a program that runs until it is ended.
os::win::UniqueKernelHandle StartProgram(const std::string& path, DWORD& pid) {
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  std::wstring commandLine = L"\"" + os::win::Widen(path) + L"\"";
  if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info))
    return {};
  CloseHandle(info.hThread);
  pid = info.dwProcessId;
  return os::win::UniqueKernelHandle(info.hProcess);
}

std::string Beside(const std::string& name) {
  char self[MAX_PATH];
  GetModuleFileNameA(nullptr, self, MAX_PATH);
  const std::string path = self;
  return path.substr(0, path.rfind('\\') + 1) + name;
}

TEST(WindowsProcesses, TheStepEndsProgramsButSparesCopiesOfTheProgramItself) {
  ResetProgramState();
  intLastLine = 0;
  os::win::WindowsPlatform win;
  os::fake::FakeClock clock;  // no real pauses
  os::Platform ports = os::Current();
  ports.clock = &clock;
  os::Install(ports);

  // A copy of the background program under this test program's own name, in another folder.
  CreateDirectoryA("C:\\tests\\kopie", nullptr);
  ASSERT_TRUE(CopyFileA(Beside("blauwal_update.exe").c_str(), "C:\\tests\\kopie\\FLINKOLO_WIN_TESTS.EXE", FALSE));
  DWORD backgroundPid = 0, copyPid = 0;
  auto background = StartProgram(Beside("blauwal_update.exe"), backgroundPid);
  auto copy = StartProgram("C:\\tests\\kopie\\FLINKOLO_WIN_TESTS.EXE", copyPid);
  ASSERT_TRUE(background && copy);
  // The new processes are set up asynchronously; wait (at most 10 s) until their paths can be read.
  for (int i = 0; i < 100 && (win.processes.ImagePath(backgroundPid).empty() || win.processes.ImagePath(copyPid).empty());
       ++i)
    WaitForSingleObject(background.get(), 100);

  EXPECT_TRUE(IsProcessRunning(backgroundPid));
  EXPECT_TRUE(IsProcessOrChildRunning(backgroundPid));
  EXPECT_GE(CountProcesses(), 4);
  EXPECT_TRUE(EqualsIgnoringCase(win.processes.ImagePath(backgroundPid), Beside("blauwal_update.exe")));
  std::string other;
  EXPECT_FALSE(OtherUserLoggedOn(other));  // no other user here (and Wine cannot enumerate them)

  EndRunningProcesses();
  EXPECT_TRUE(gblnRestartRequired);
  EXPECT_EQ(WaitForSingleObject(background.get(), 5000), WAIT_OBJECT_0);
  DWORD code = 0;
  GetExitCodeProcess(background.get(), &code);
  EXPECT_EQ(code, 1u);
  EXPECT_FALSE(IsProcessRunning(backgroundPid));
  EXPECT_EQ(WaitForSingleObject(copy.get(), 0), static_cast<DWORD>(WAIT_TIMEOUT));  // spared
  EXPECT_TRUE(IsProcessRunning(copyPid));
  EXPECT_TRUE(IsProcessRunning(GetCurrentProcessId()));
  TerminateProcessById(copyPid);
  EXPECT_EQ(WaitForSingleObject(copy.get(), 5000), WAIT_OBJECT_0);
  ResetProgramState();
}

}  // namespace
}  // namespace flinkolo
