#pragma once
// The program's entry: start-up, run modes, the waiting loops and the end.
#include <string>

namespace flinkolo::os {
class Form;
}

namespace flinkolo {

// The windows that Main opens itself.
class ProgramWindows {
 public:
  virtual ~ProgramWindows() = default;
  virtual os::Form& MainWindow() = 0;
  // The statistics window of the "/stat" run; null while the program has none.
  virtual os::Form* StatisticsWindow() = 0;
  // The uninstall batch left from before the restart: loads the wizard hidden, reads the
  // installed programs, fills the uninstall list, shows the wizard, uninstalls, unloads it.
  virtual void UninstallPendingPrograms() = 0;
  // "/restore": undoes everything without a window; the program's exit code.
  virtual int RestoreWithoutWindows() = 0;
};

// Switches: "/stat" and "/start" are the program's own, for its starts after a restart and at
// logon; "/restore" and "/?" are the user's. Any other text beginning with "/" is an unknown
// switch; every other command line opens the main window.
enum class RunMode { Normal, Statistics, StartAtLogon, Restore, Switches, UnknownSwitch };
// The exit code after an unknown switch (Windows' "invalid parameter"), apart from those of "/restore".
inline constexpr int kExitUnknownSwitch = 87;
RunMode RunModeOf(const std::string& arguments);
// What "/?" prints.
std::string SwitchesText();

// Runs the program to its end; the process ends inside EndProgram.
void Main(ProgramWindows& windows);
void EndProgram();
void CleanUpAtStart();
void ShowChildForm(os::Form& form);
void FadeOutForm(os::Form& form, int cancel);
void StartAgainAtLogon(const std::string& arguments);
// Whether a start at the next logon is registered: the logon task, or before Windows 6.0 the
// RunOnce value.
bool IsStartAgainAtLogonRegistered();
// Takes the start at the next logon back; every failure is ignored.
void RemoveStartAgainAtLogon();

// The folder of the running program, without a closing backslash.
std::string ProgramFolder();
// A file of the pictures folder next to the program.
std::string PicturePath(const std::string& fileName);
// The program's file name without its extension.
std::string ProgramFileTitle();

inline constexpr const char* kRestartQuestion =
    "Nach der Optimierung mit %Productname% befindet sich der Computer nun in einem eingeschränkten Modus! "
    "Sie sollten deshalb neustarten! Wollen Sie jetzt neustarten?";

}  // namespace flinkolo
