#include "wizard/windows_functions.h"

#include <cstdint>

#include "core/program_state.h"
#include "core/settings.h"
#include "core/texts.h"
#include "engine/change_log.h"
#include "engine/services.h"
#include "os/user_interface.h"

namespace flinkolo {
namespace {

constexpr std::int32_t kAutomatic = 2;
constexpr std::int32_t kDisabled = 4;

const WindowsFunctionServices& ServicesOf(WindowsFunction function) {
  for (const WindowsFunctionServices& row : kWindowsFunctions)
    if (row.function == function) return row;
  return kWindowsFunctions.front();
}

bool IsSwitchedOff(const WindowsFunctionServices& row) {
  return ReadRegNumber(Hive::LocalMachine, kServicesKey + std::string(row.stateService), "Start", 0) ==
         kDisabled;
}

}  // namespace

const std::array<WindowsFunctionServices, 4> kWindowsFunctions = {{
    {WindowsFunction::Aero,
     "cmdDeactAero",
     "AeLookupSvc",
     {"AeLookupSvc", "UxSms"},
     {"UxSms", "AeLookupSvc"}},
    {WindowsFunction::Jugendschutz, "cmdDeactJugendschutz", "WPCSvc", {"WPCSvc"}, {"WPCSvc"}},
    {WindowsFunction::IndexedSearch, "cmdDeactIndexedSearch", "Wsearch", {"Wsearch"}, {"Wsearch"}},
    {WindowsFunction::TimeSynchronisation,
     "cmdDeactivateTimeSynchronisation",
     "W32Time",
     {"W32Time"},
     {"W32Time"}},
}};

void ArrangeWindowsFunctionButtons(WindowsFunctionsView& view) {
  for (const WindowsFunctionServices& row : kWindowsFunctions)
    view.SetFunctionCaption(row.function, FormatText(IsSwitchedOff(row) ? "Aktivieren" : "Deaktivieren"));
}

void WindowsFunctionClicked(WindowsFunctionsView& view, WindowsFunction function,
                            const std::function<void()>& arrangeStep, ClickGuard& jobEnded) {
  if (!jobEnded.TakesClick()) return;
  // A switch-off opens the change log and reports its progress, which lets window events run: a
  // click while another job works would take the log from it, and the job's own changes or the
  // wizard's closing steps would run inside the click.
  JobScope job;
  if (!job) return;
  const WindowsFunctionServices& row = ServicesOf(function);
  view.EnableFunctionButton(function, false);
  view.SetBusyPointer(true);
  if (IsSwitchedOff(row)) {
    for (const std::string& service : row.switchedOn) ChangeServiceStart(service, kAutomatic, false);
  } else {
    // The log is the click's own: the run that appends to it holds the job while it is open.
    const os::IoResult opened = OpenChangeLog();
    if (opened.ok) {
      for (const std::string& service : row.switchedOff) ChangeServiceStart(service, kDisabled, false);
    } else {
      // A switch-off that could not be recorded could not be undone: the function stays on.
      ShowMessage(
          "Das Änderungsprotokoll %1 kann nicht geöffnet werden (%2). Die Windows-Funktion wird deshalb "
          "nicht ausgeschaltet.",
          os::kMbOk | os::kMbIconStop, {ChangeLogPath(), opened.description});
    }
    CloseChangeLog();
  }
  if (arrangeStep) arrangeStep();
  view.SetBusyPointer(false);
  view.EnableFunctionButton(function, true);
  // Clicks made while the job worked are taken only now, on the button that says the opposite.
  jobEnded.Changed();
}

}  // namespace flinkolo
