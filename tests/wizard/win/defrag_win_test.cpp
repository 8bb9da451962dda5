// Pages 140 and 150 of the real wizard window under Wine: the defragmenter started hidden and
// waited for, cancelled, missing, or scheduled for later.
//   WindowsDefrag          needs the stand-in defragmenter in C:\windows\system32
//   WindowsNoDefragmenter  needs a prefix without one, as Wine's own
#include <windows.h>
// After windows.h, which it needs.
#include <commctrl.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>

#include "core/dates.h"
#include "core/text_units.h"
#include "engine/scheduled_tasks.h"
#include "os/win/text_win.h"
#include "tests/wizard/win/wizard_pages_win.h"
#include "wizard/defrag.h"

namespace flinkolo {
namespace {

using wintest::Clock;
using wintest::ReadAll;
using wintest::RecordingScheduler;
using wintest::WizardPages;

// ntdll exports wine_get_version only under Wine, so finding that export tells Wine from Windows;
// without an ntdll handle the result is false.
bool UnderWine() {
  const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

// Empty subclasses give each group of tests its own name, so a run can pick the groups that its
// prefix supports, as listed at the top.
class WindowsDefrag : public WizardPages {};
class WindowsNoDefragmenter : public WizardPages {};
class WindowsDefragLater : public WizardPages {};

// Looks for a visible top-level window owned by pid; the lambda captures nothing and gets its
// state through the LPARAM.
bool HasVisibleWindow(DWORD pid) {
  struct Search {
    DWORD pid;
    bool found;
  } search{pid, false};
  EnumWindows(
      [](HWND window, LPARAM param) -> BOOL {
        auto& s = *reinterpret_cast<Search*>(param);
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        if (owner == s.pid && IsWindowVisible(window)) s.found = true;
        // Returning FALSE stops EnumWindows at the first window found.
        return !s.found;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// Answers Yes to the cancel question while the defragmenter really runs, then checks that it ended
// within two seconds of the answer and that the wizard went on to its last page.
TEST_F(WindowsDefrag, YesToTheCancelQuestionEndsTheDefragmenterAtOnce) {
  const std::wstring record = L"C:\\tests\\defrag-command-line.txt";
  // Deleting the record first lets the wait below take its appearance as the sign that the
  // defragmenter has started; the environment variable names the file.
  DeleteFileW(record.c_str());
  SetEnvironmentVariableW(L"FLINKOLO_DEFRAG_RECORD", record.c_str());
  wizard_.Show(nullptr);
  ShowPage(kPageDefrag);
  Click(defrag().option(DefragChoice::Now));

  os::win::UniqueKernelHandle defragmenter;
  std::string seenWhileWaiting;
  ui_.answers = {os::kIdYes};
  ui_.beforeAnswer = [&] {
    // The user reads the question while the defragmenter works.
    for (int i = 0; i < 500 && GetFileAttributesW(record.c_str()) == INVALID_FILE_ATTRIBUTES; ++i) Sleep(20);
    const auto pid = static_cast<DWORD>(wizard_.logic().mlngDefragPID);
    // A handle opened while the process runs lets the test wait for its end; if the open fails,
    // defragmenter stays empty and the assertion after the click reports it.
    defragmenter.reset(OpenProcess(SYNCHRONIZE, FALSE, pid));
    // Failures inside the callback are collected as text and checked after it, where a test
    // assertion can report them.
    const auto check = [&](bool ok, const char* what) {
      if (!ok) seenWhileWaiting += std::string(what) + "; ";
    };
    check(wizard_.logic().mblnDefragRunning, "the defragmentation counts as running");
    check(defragmenter && WaitForSingleObject(defragmenter.get(), 0) == WAIT_TIMEOUT,
          "the defragmenter runs");
    check(!HasVisibleWindow(pid), "the defragmenter shows no window");
    check(VisiblePage() == kPageDefragRunning, "page 150 shows");
    check(IsWindowVisible(defrag().pgDefrag()) &&
              (GetWindowLongPtrW(defrag().pgDefrag(), GWL_STYLE) & PBS_MARQUEE) != 0,
          "the bar moves");
    check(os::win::WindowText(Button(WizardButton::Close)) == "Abbrechen",
          "the close button reads Abbrechen");
  };
  // The close request waits in the queue until the wait lets window events run.
  PostMessageW(wizard_.hwnd(), WM_CLOSE, 0, 0);
  // During this click the queued close brings up the question, so beforeAnswer runs before Click
  // returns.
  Click(Button(WizardButton::Next));
  ASSERT_TRUE(defragmenter) << "no defragmenter was running when the question came";
  // The process must end within 5 s; ended is read right after, so the time is measured from the
  // answer.
  ASSERT_EQ(WaitForSingleObject(defragmenter.get(), 5000), WAIT_OBJECT_0);
  const auto ended = Clock::now();

  EXPECT_EQ(seenWhileWaiting, "");
  ASSERT_EQ(ui_.shown.size(), 1u);
  EXPECT_EQ(ui_.shown[0].text, "Wollen Sie die Defragmentierung wirklich abbrechen?");
  EXPECT_EQ(ui_.shown[0].style, os::kMbYesNo | os::kMbIconWarning);
  // About 100 ms by design; the bound only shows that the wait loop looks for the answer.
  const auto afterAnswer = std::chrono::duration_cast<std::chrono::milliseconds>(ended - ui_.answeredAt);
  std::printf("the defragmenter ended %d ms after the answer\n", static_cast<int>(afterAnswer.count()));
  EXPECT_LT(afterAnswer.count(), 2000);
  // Lowercased so the case of the path does not matter; the options must end the command line.
  const std::string commandLine = ToLowerText(ReadAll(record));
  EXPECT_NE(commandLine.find("c:\\windows\\system32\\defrag.exe"), std::string::npos) << commandLine;
  EXPECT_TRUE(commandLine.ends_with(" /c /f /h")) << commandLine;
  // The wizard stays and goes on to its last page.
  EXPECT_TRUE(wizard_.IsLoaded());
  EXPECT_FALSE(wizard_.logic().mblnDefragRunning);
  EXPECT_EQ(VisiblePage(), kPageFinished);
  // Clears the variable so that later runs of the defragmenter write no record.
  SetEnvironmentVariableW(L"FLINKOLO_DEFRAG_RECORD", nullptr);
}

TEST_F(WindowsNoDefragmenter, TheMessageComesInsteadAndTheWizardGoesOn) {
  // Guards that this prefix has no defrag.exe, which the test depends on.
  ASSERT_EQ(GetFileAttributesW(L"C:\\windows\\system32\\defrag.exe"), INVALID_FILE_ATTRIBUTES)
      << "this prefix has a defragmenter";
  wizard_.Show(nullptr);
  ShowPage(kPageDefrag);
  Click(defrag().option(DefragChoice::Now));
  Click(Button(WizardButton::Next));
  ASSERT_EQ(ui_.shown.size(), 1u);
  EXPECT_EQ(ui_.shown[0].text,
            "Die Defragmentierung wird von PC Flinkolo auf diesem System nicht unterstützt!");
  EXPECT_EQ(ui_.shown[0].style, os::kMbOk | os::kMbIconInformation);
  EXPECT_FALSE(wizard_.logic().mblnDefragRunning);
  EXPECT_EQ(VisiblePage(), kPageFinished);
  Click(Button(WizardButton::Close));
  EXPECT_FALSE(wizard_.IsLoaded());
  // Closing on the last page brings no further message.
  EXPECT_EQ(ui_.shown.size(), 1u);
}

TEST_F(WindowsDefragLater, ThePickersProposeTheNextHour) {
  // Proposals are taken before and after Show, so the test holds even if the hour turns while the
  // window opens.
  const PickedTime before = ProposedDefragTime(win_.clock.LocalSeconds());
  wizard_.Show(nullptr);
  const PickedTime after = ProposedDefragTime(win_.clock.LocalSeconds());
  const PickedTime shown = defrag().Pickers();
  EXPECT_TRUE(shown == before || shown == after)
      << FormatIsoDate(shown.date) << " " << shown.hour << ":" << shown.minute << ":" << shown.second;
  EXPECT_EQ(shown.second, 0);
}

TEST_F(WindowsDefragLater, LaterRegistersTheTaskForThePickedDateAndTime) {
  // The task of an earlier choice, as far as this scheduler can hold one.
  os::TaskDefinition earlier;
  // A definition with only an author, registered under the same name beforehand.
  earlier.author = "Administrator";
  ASSERT_EQ(
      win_.tasks.RegisterTask("\\", kOwnDefragTaskName, earlier, os::kTaskCreateOrUpdate, os::kLogonNone),
      os::kTaskOk);
  wizard_.Show(nullptr);
  ShowPage(kPageDefrag);
  EXPECT_TRUE(IsWindowVisible(defrag().option(DefragChoice::Later)));
  EXPECT_FALSE(IsWindowVisible(defrag().picDefragLater()));
  Click(defrag().option(DefragChoice::Later));
  EXPECT_TRUE(IsWindowVisible(defrag().picDefragLater()));
  // SYSTEMTIME holds year, month, weekday, day, hour, minute, second and milliseconds; the date
  // and time pickers are set separately, and the expected definition joins the date of one with
  // the time of the other.
  SYSTEMTIME date{2099, 3, 0, 15, 0, 0, 0, 0}, time{2099, 3, 0, 15, 9, 5, 0, 0};
  SendMessageW(defrag().dtDate(), DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&date));
  SendMessageW(defrag().dtTime(), DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&time));
  Click(Button(WizardButton::Next));

  // tasks_ records each registration together with its result, failed ones included.
  ASSERT_EQ(tasks_.registrations.size(), 1u);
  const RecordingScheduler::Registration& made = tasks_.registrations[0];
  EXPECT_EQ(made.folder, "\\");
  EXPECT_EQ(made.name, "Defrag.Exe");
  EXPECT_EQ(made.flags, os::kTaskCreateOrUpdate);
  EXPECT_EQ(made.definition, DefragTaskDefinition("2099-03-15T09:05:00"));
  if (UnderWine()) {
    // The new one needs a run level, which this scheduler lacks: the user is told, the page
    // stays, and the earlier task is kept.
    EXPECT_EQ(made.result, E_NOTIMPL);
    EXPECT_EQ(VisiblePage(), kPageDefrag);
    ASSERT_EQ(ui_.shown.size(), 1u);
    EXPECT_EQ(ui_.shown[0].style, os::kMbOk | os::kMbIconStop);
    EXPECT_EQ(win_.tasks.FindTask("\\", kOwnDefragTaskName), os::kTaskOk);
    // Removes the task so it does not remain for later tests.
    win_.tasks.DeleteTask("\\", kOwnDefragTaskName);
  } else {
    EXPECT_EQ(VisiblePage(), kPageFinished);
    EXPECT_TRUE(ui_.shown.empty());
    EXPECT_EQ(made.result, os::kTaskOk);
    EXPECT_EQ(win_.tasks.FindTask("\\", kOwnDefragTaskName), os::kTaskOk);
    // Removes the new task so it does not remain for later tests.
    win_.tasks.DeleteTask("\\", kOwnDefragTaskName);
  }
}

}  // namespace
}  // namespace flinkolo
