#pragma once
// The real wizard window under Wine with the program's own work behind its pages, as the main
// window makes it: real registry, processes, clock and task scheduler; only the message boxes
// are answered by the test.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "core/program_state.h"
#include "core/progress.h"
#include "engine/change_log.h"
#include "os/win/platform_win.h"
#include "tests/wizard/win/wizard_test_support_win.h"
#include "wizard/optimization_run.h"
#include "wizard/optimizer_wizard_win.h"

namespace flinkolo::wintest {

using Clock = std::chrono::steady_clock;

// Answers the program's message boxes in turn (OK when no answer is left) and notes them.
class AnsweringUi : public os::UserInterface {
 public:
  struct Shown {
    std::string text;
    std::uint32_t style;
  };
  int ShowMessageBox(const std::string& text, const std::string&, std::uint32_t style) override {
    shown.push_back({text, style});
    if (beforeAnswer) beforeAnswer();
    answeredAt = Clock::now();
    if (answers.empty()) return os::kIdOk;
    const int answer = answers.front();
    answers.pop_front();
    return answer;
  }
  void ReleaseWindowUpdateLock() override {}
  void ResetMousePointer() override {}
  void ShowHelp(const std::string&, int) override {}
  void ShowHelpFile(const std::string&) override {}
  void ShowBusyPointer() override {}
  // The tests press the buttons one after the other as fast as the window takes them.
  std::uint32_t DoubleClickTime() override { return 0; }

  std::vector<Shown> shown;
  std::deque<int> answers;
  std::function<void()> beforeAnswer;  // what the user sees while the question is open
  Clock::time_point answeredAt;
};

// A task scheduler that hands every call to the real one and notes the registrations.
class RecordingScheduler : public os::TaskScheduler {
 public:
  explicit RecordingScheduler(os::TaskScheduler& real) : real_(real) {}
  struct Registration {
    std::string folder, name;
    os::TaskDefinition definition;
    int flags;
    os::TaskResult result;
  };
  os::TaskResult FindTask(const std::string& folder, const std::string& name) override {
    return real_.FindTask(folder, name);
  }
  os::TaskResult DeleteTask(const std::string& folder, const std::string& name) override {
    return real_.DeleteTask(folder, name);
  }
  os::TaskResult RegisterTask(const std::string& folder, const std::string& name,
                              const os::TaskDefinition& definition, int flags, int logonType) override {
    const os::TaskResult result = real_.RegisterTask(folder, name, definition, flags, logonType);
    registrations.push_back({folder, name, definition, flags, result});
    return result;
  }
  os::TaskResult ListFolders(const std::string& folder, std::vector<std::string>& subfolders) override {
    return real_.ListFolders(folder, subfolders);
  }
  os::TaskResult ListTasks(const std::string& folder, std::vector<os::TaskEntry>& tasks) override {
    return real_.ListTasks(folder, tasks);
  }
  os::TaskResult RegisterEnabled(const std::string& folder, const std::string& name, bool enabled, int flags,
                                 int logonType) override {
    return real_.RegisterEnabled(folder, name, enabled, flags, logonType);
  }
  bool IsServiceRunning() override { return real_.IsServiceRunning(); }

  std::vector<Registration> registrations;

 private:
  os::TaskScheduler& real_;
};

// The wizard as the main window makes it: the optimization's work behind its pages.
class WizardPages : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProgramState();
    intLastLine = 0;
    gblnIsNT = true;
    os::Platform ports = os::Current();
    ports.ui = &ui_;
    ports.tasks = &tasks_;
    os::Install(ports);
    work_.Attach(wizard_.logic(), wizard_, wizard_);
    work_.AttachWindowsFunctions(wizard_.windowsFunctionsPage());
    work_.AttachDefrag(wizard_.defragPages());
    work_.AttachAllowedPrograms(wizard_.allowedProgramsPage().logic());
    work_.AttachUninstall(wizard_.uninstallPage().logic());
  }
  void TearDown() override {
    if (wizard_.IsLoaded()) wizard_.Close();
    CloseChangeLog();
    ResetProgramState();
  }
  void ShowPage(int page) { ShowWizardPage(wizard_, page); }
  static void Click(HWND button) { SendMessageW(button, BM_CLICK, 0, 0); }
  HWND Button(WizardButton which) { return wizard_.button(which); }
  int VisiblePage() { return VisibleWizardPage(wizard_); }
  DefragPagesWin& defrag() { return wizard_.defragPages(); }

  os::win::WindowsPlatform win_;
  AnsweringUi ui_;
  RecordingScheduler tasks_{win_.tasks};
  RunStages stages_;
  OptimizationWork work_{stages_};
  frmAssistentOptimizer wizard_{work_};
};

inline std::string ReadAll(const std::wstring& path) {
  std::ifstream file(path.c_str(), std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

}  // namespace flinkolo::wintest
