#pragma once
// Pages 140 and 150 of the optimization wizard: the hard disks defragmented now, not at all,
// or later at a date and time the user picks; while the Windows defragmenter runs hidden the
// wizard waits for it, and the user may cancel it or have the computer switched off after it.
#include <cstdint>
#include <string>

#include "core/dates.h"
#include "wizard/optimizer_wizard.h"

namespace flinkolo {

namespace os {
class Form;
}

// A date and a time of day as the two pickers hold them.
struct PickedTime {
  CivilDate date;
  int hour = 0;
  int minute = 0;
  int second = 0;
  friend bool operator==(const PickedTime& a, const PickedTime& b) {
    return a.date.year == b.date.year && a.date.month == b.date.month && a.date.day == b.date.day &&
           a.hour == b.hour && a.minute == b.minute && a.second == b.second;
  }
};

// The defragmenter's command line for a Windows version (as GetWindowsVersionNumber gives it),
// with %windir% not yet expanded.
std::string DefragCommandLine(float windowsVersion);
// What the pickers propose for a later defragmentation at a local time: an hour later, at the
// current minute and second 0 - on the next day when that hour is past midnight.
PickedTime ProposedDefragTime(std::int64_t localSeconds);

// The controls of pages 140 and 150 as the window shows them.
class DefragView {
 public:
  virtual ~DefragView() = default;
  // The selected one of optDefragNein, optDefragJa and optDefragLater.
  virtual DefragChoice SelectedChoice() = 0;
  virtual void ShowLaterOption(bool visible) = 0;
  // picDefragLater, the panel with the two pickers.
  virtual void ShowLaterPickers(bool visible) = 0;
  // dtDate takes the date, dtTime the time of day.
  virtual void SetPickers(const PickedTime& time) = 0;
  virtual PickedTime Pickers() = 0;
  // pgDefrag: moving without a value, and shown.
  virtual void ShowMovingBar() = 0;
  // chkRestart, "Nach dem Vorgang den Computer ausschalten".
  virtual bool IsRestartTicked() = 0;
};

// When the wizard loads: the pickers propose a time for a later defragmentation.
void PresetDefragPickers(DefragView& view);
// The page's part of subArrangeStep for page 140: "later" is offered from Windows 6.0 on, and
// its pickers show while it is selected.
void ArrangeDefragPage(DefragView& view);
// Runs the defragmenter hidden and waits for it, letting window events run, until it ends or
// the user cancels it; then switches the computer off when the user asked for it, which
// closes the wizard and ends the program.
void RunDefragmenter(OptimizerWizard& wizard, DefragView& view, os::Form& window);
// Hands the defragmentation to the task scheduler, to start at the picked date and time; a
// time that has passed is refused. False, after telling the user, when it was refused or the
// scheduler did not take it; a defragmentation scheduled earlier then stays as it was.
bool ScheduleDefragmentation(DefragView& view);

inline constexpr const char* kDefragTimePassed =
    "Der gewählte Zeitpunkt liegt in der Vergangenheit. Bitte wählen Sie einen späteren Zeitpunkt für die "
    "Defragmentierung.";
inline constexpr const char* kDefragNotScheduled =
    "Die Defragmentierung konnte nicht geplant werden![newline][newline]Fehler %1";

}  // namespace flinkolo
