#include "core/program.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "core/file_system.h"
#include "core/loaded_forms.h"
#include "core/program_state.h"
#include "core/settings.h"
#include "core/system_info.h"
#include "core/text_units.h"
#include "core/texts.h"
#include "engine/restart.h"
#include "engine/scheduled_tasks.h"
#include "os/forms.h"
#include "os/platform.h"

namespace flinkolo {
namespace {

constexpr float kVista = 6.0f;
// How far a child window opens from another on its spot: about the height of a caption.
constexpr std::int32_t kCascadeTwips = 360;
constexpr const char* kRunOnceKey = "Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce";

void WaitWhileVisible(os::Form& form, std::uint32_t sleepMs) {
  auto& clock = *os::Current().clock;
  while (form.IsVisible()) {
    clock.Sleep(sleepMs);
    clock.DoEvents();
  }
}

void RunStatistics(ProgramWindows& windows) {
  if (!settings::ReadText(settings::kDeinstallPrograms, "").empty()) {
    windows.MainWindow().Show(nullptr);
    windows.UninstallPendingPrograms();
  }
  if (os::Form* statistics = windows.StatisticsWindow()) {
    statistics->Show(nullptr);
    WaitWhileVisible(*statistics, 5);
  }
}

}  // namespace

RunMode RunModeOf(const std::string& arguments) {
  // The command prompt passes the blank before a "&" or ">" on.
  std::string mode = ToLowerText(arguments);
  mode.erase(mode.find_last_not_of(" \t") + 1);
  if (mode == "/stat") return RunMode::Statistics;
  if (mode == "/start") return RunMode::StartAtLogon;
  if (mode == "/restore") return RunMode::Restore;
  if (mode == "/?") return RunMode::Switches;
  if (mode.starts_with("/")) return RunMode::UnknownSwitch;
  return RunMode::Normal;
}

std::string SwitchesText() {
  return FormatText(
      "%Productname%\n"
      "\n"
      "pcflinkolo.exe [/restore | /?]\n"
      "\n"
      "  /restore  Macht alle aufgezeichneten Änderungen rückgängig, ohne ein Fenster zu zeigen, auch im\n"
      "            abgesicherten Modus. Der Bericht steht danach in restore-report.txt neben log.txt.\n"
      "            Exitcode 0: alles ist wieder da; 1: nicht alles ist wieder da;\n"
      "            2: das Änderungsprotokoll lässt sich nicht lesen, oder das Programm läuft noch.\n"
      "  /?        Zeigt diese Schalter.\n"
      "  /stat     (setzt das Programm selbst ein) Zeigt nach dem Neustart die Statistik der Optimierung.\n"
      "  /start    (setzt das Programm selbst ein) Start bei der nächsten Anmeldung.\n"
      "\n"
      "Ohne Schalter öffnet sich das Programmfenster. Ein unbekannter Schalter endet mit Exitcode 87.\n");
}

// Connecting to a task scheduler whose service does not run starts that service, which can
// take seconds, and no start may wait on that. A scheduler that does not run cannot start the
// logon task either; the first start that finds it running removes the task.
void CleanUpAtStart() {
  if (GetWindowsVersionNumber() < kVista || !os::Current().tasks->IsServiceRunning()) return;
  DeleteStartTask();
}

void Main(ProgramWindows& windows) {
  gblnRestartInitiated = false;
  gsAppTitle = kDefaultProductTitle;
  gsGreenListByDefault = settings::ReadText(settings::kGreenListByDefault, settings::kDefaultGreenList);
  gblnRestoreMode = false;
  gblnUninstallRunning = false;
  gblnIsNT = IsWindowsNT();
  auto& system = *os::Current().system;
  const std::string arguments = system.CommandLineArguments();
  const RunMode mode = RunModeOf(arguments);
  // Without windows nothing else of the start runs: no clean-up that asks the task scheduler, no
  // batch that opens the wizard.
  switch (mode) {
    case RunMode::Restore:
      return system.ExitProcess(windows.RestoreWithoutWindows());
    case RunMode::Switches:
      system.PrintToConsole(SwitchesText());
      return system.ExitProcess(0);
    case RunMode::UnknownSwitch:
      system.PrintToConsole(FormatText("Unbekannter Schalter: %1", {arguments}) + "\n\n" + SwitchesText());
      return system.ExitProcess(kExitUnknownSwitch);
    default:
      break;
  }
  CleanUpAtStart();

  os::Form& main = windows.MainWindow();
  gfrmMain = &main;
  // An uninstall batch that ended with the program (killed, or a crash) keeps its start at the
  // next logon, which the clean-up has just taken away; the statistics run goes on with the
  // batch now, and the batch registers that start itself.
  const bool uninstallPending = !settings::ReadText(settings::kDeinstallPrograms, "").empty();
  if (mode != RunMode::Statistics && uninstallPending) StartAgainAtLogon("/stat");
  switch (mode) {
    case RunMode::Statistics:
      RunStatistics(windows);
      break;
    case RunMode::StartAtLogon:
      // The next logon's start goes on with a pending batch; a start without arguments in its
      // place would leave the batch to a question that no one asks.
      if (!uninstallPending) StartAgainAtLogon("");
      break;
    default:
      break;
  }
  main.Show(nullptr);
  WaitWhileVisible(main, 10);
  EndProgram();
}

void EndProgram() {
  // A window that refuses to close stays open; the others still close.
  for (os::Form* form : LoadedForms()) form->Close();

  if (gblnRestartRequired && !gblnRestartInitiated) {
    for (;;) {
      const int answer = ShowMessage(kRestartQuestion,
                                     os::kMbYesNoCancel | os::kMbIconInformation | os::kMbSystemModal);
      if (answer == os::kIdYes) {
        RestartWindows(os::kExitReboot);
        break;
      }
      if (answer != os::kIdNo) break;
      WaitSeconds(20);
    }
  }
  os::Current().system->ExitProcess(0);
}

void ShowChildForm(os::Form& form) {
  form.Load();
  if (gfrmMain != nullptr) {
    const os::TwipRect main = gfrmMain->Bounds();
    const os::TwipRect child = form.Bounds();
    os::TwipRect place{main.left + (main.width - child.width) / 2, main.top + main.height - child.height,
                       child.width, child.height};
    // On the spot of another child window that is open, the window opens down and to the right of
    // it, so that the other's caption stays in sight.
    const std::vector<os::Form*> loaded = LoadedForms();
    for (std::size_t moves = 0; moves < loaded.size(); ++moves) {
      const bool taken = std::any_of(loaded.begin(), loaded.end(), [&](const os::Form* other) {
        if (other == &form || other == gfrmMain || !other->IsVisible()) return false;
        const os::TwipRect at = other->Bounds();
        return std::abs(at.left - place.left) < kCascadeTwips / 2 &&
               std::abs(at.top - place.top) < kCascadeTwips / 2;
      });
      if (!taken) break;
      place.left += kCascadeTwips;
      place.top += kCascadeTwips;
    }
    form.MoveTo(place.left, place.top);
  }
  form.SetAlpha(248);
  gfrmCurrentChild = &form;
  form.Show(gfrmMain);
}

void FadeOutForm(os::Form& form, int cancel) {
  if (cancel != 0) return;
  auto& clock = *os::Current().clock;
  for (int alpha = 254; alpha >= 4; alpha -= 50) {
    form.SetAlpha(alpha);
    clock.Sleep(40);
  }
  gfrmCurrentChild = nullptr;
}

std::string ProgramFolder() {
  const std::string path = os::Current().system->ProgramPath();
  const auto slash = path.rfind('\\');
  return slash == std::string::npos ? "" : path.substr(0, slash);
}

std::string PicturePath(const std::string& fileName) {
  return AddBackslash(ProgramFolder()) + "pictures\\" + fileName;
}

std::string ProgramFileTitle() { return BaseNameOfPath(os::Current().system->ProgramPath()); }

void StartAgainAtLogon(const std::string& arguments) {
  if (GetWindowsVersionNumber() >= kVista) {
    CreateStartTask(arguments);
    return;
  }
  std::string command = AddBackslash(ProgramFolder()) + ProgramFileTitle() + ".exe " + arguments;
  command.erase(command.find_last_not_of(' ') + 1);
  WriteRegString(Hive::CurrentUser, kRunOnceKey, kDefaultProductTitle, command);
}

bool IsStartAgainAtLogonRegistered() {
  if (GetWindowsVersionNumber() >= kVista)
    return os::Current().tasks->FindTask("\\", FormatText("%Productname%")) == os::kTaskOk;
  return os::Current().registry->QueryValue(Hive::CurrentUser, kRunOnceKey, kDefaultProductTitle).has_value();
}

void RemoveStartAgainAtLogon() {
  if (GetWindowsVersionNumber() >= kVista) {
    DeleteStartTask();
    return;
  }
  os::Current().registry->DeleteValue(Hive::CurrentUser, kRunOnceKey, kDefaultProductTitle);
}

}  // namespace flinkolo
