#include "wizard/defrag.h"

#include <cstdio>

#include "core/program_state.h"
#include "core/system_info.h"
#include "core/texts.h"
#include "engine/processes.h"
#include "engine/restart.h"
#include "engine/scheduled_tasks.h"
#include "os/forms.h"
#include "os/platform.h"

namespace flinkolo {
namespace {

constexpr std::int64_t kSecondsPerDay = 86400;
constexpr std::uint32_t kWaitMs = 100;

}  // namespace

std::string DefragCommandLine(float windowsVersion) {
  if (windowsVersion == 6.0f) return "%windir%\\system32\\defrag.exe -c -f";
  if (windowsVersion >= 6.1f) return "%windir%\\system32\\defrag.exe /C /F /H";
  // Before Vista the defragmenter is given one drive, C:.
  return "%windir%\\system32\\defrag.exe C: -f";
}

PickedTime ProposedDefragTime(std::int64_t localSeconds) {
  // Proposed whole: an hour after 23:05 is 00:05 of the next day, not a time of today that
  // has passed already, at which a scheduled task would never start.
  const std::int64_t later = localSeconds + 3600;
  const std::int64_t ofDay = ((later % kSecondsPerDay) + kSecondsPerDay) % kSecondsPerDay;
  PickedTime proposal;
  proposal.date = DateOfLocalSeconds(later);
  proposal.hour = static_cast<int>(ofDay / 3600);
  proposal.minute = static_cast<int>(ofDay % 3600 / 60);
  proposal.second = 0;
  return proposal;
}

void PresetDefragPickers(DefragView& view) {
  view.SetPickers(ProposedDefragTime(os::Current().clock->LocalSeconds()));
}

void ArrangeDefragPage(DefragView& view) {
  const bool offered = GetWindowsVersionNumber() >= 6.0f;
  view.ShowLaterOption(offered);
  view.ShowLaterPickers(offered && view.SelectedChoice() == DefragChoice::Later);
}

void RunDefragmenter(OptimizerWizard& wizard, DefragView& view, os::Form& window) {
  // The wait lets window events run for hours: nothing else may start meanwhile, a second
  // defragmenter least of all.
  JobScope job;
  if (!job) return;
  os::Platform& platform = os::Current();
  gblnCancel = false;
  view.ShowMovingBar();
  wizard.mblnDefragRunning = true;
  std::string command = DefragCommandLine(GetWindowsVersionNumber());
  ExpandEnvironmentText(command);
  const std::uint32_t pid = platform.processes->StartWithoutWindow(command);
  wizard.mlngDefragPID = static_cast<long>(pid);
  if (pid == 0) {
    ShowMessage("Die Defragmentierung wird von %Productname% auf diesem System nicht unterstützt!",
                os::kMbOk | os::kMbIconInformation);
    wizard.mblnDefragRunning = false;
    return;
  }
  // The close request reaches the wizard while the events run, and asks whether to cancel.
  for (;;) {
    platform.clock->Sleep(kWaitMs);
    platform.clock->DoEvents();
    if (gblnCancel) {
      TerminateProcessById(pid);
      break;
    }
    if (!IsProcessRunning(pid)) break;
  }
  wizard.mblnDefragRunning = false;
  if (!view.IsRestartTicked()) return;
  RestartWindows(os::kExitShutdown);
  wizard.closedByRun = true;
  job.Release();
  window.Close();
  platform.system->ExitProcess(0);
}

bool ScheduleDefragmentation(DefragView& view) {
  const PickedTime start = view.Pickers();
  const std::int64_t startSeconds =
      LocalSecondsOfDate(start.date) + start.hour * 3600 + start.minute * 60 + start.second;
  if (startSeconds < os::Current().clock->LocalSeconds()) {
    ShowMessage(kDefragTimePassed, os::kMbOk | os::kMbIconInformation);
    return false;
  }
  const os::TaskResult result =
      CreateDefragTask(DefragStartBoundary(start.date, start.hour, start.minute, start.second));
  if (result >= 0) return true;
  char code[16];
  std::snprintf(code, sizeof code, "0x%08X", static_cast<unsigned>(result));
  ShowMessage(kDefragNotScheduled, os::kMbOk | os::kMbIconStop, {code});
  return false;
}

}  // namespace flinkolo
