// Benchmark, run on demand: the restore list and the restore run over a change log of
// 100,000 lines that name 10,000 objects and 100 quarantined startup shortcuts of 4 KB (services,
// tasks, Run values and add-ons, each changed
// by ten runs, their lines spread over the whole log), on the fake machine with a virtual clock and
// 500 installed programs, among which the 3,000 Run values' programs are looked for by name.
// Prints the time to build the list next to the time to read and split the log alone, the same
// for the list of the allowed-programs page, and the time of the run of every row next to reading
// the log once plus the same undo operations called directly. Each pair is to stay within a factor
// of two; each figure is the processor time of the best of seven rounds.
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "core/program_state.h"
#include "core/settings.h"
#include "engine/change_log.h"
#include "engine/installed_programs.h"
#include "engine/scheduled_tasks.h"
#include "engine/services.h"
#include "os/fake/fake_platform.h"
#include "restore/restore_run.h"
#include "restore/restore_wizard.h"
#include "engine/undo_checks.h"
#include "restore/row_state.h"
#include "wizard/allowed_programs.h"

namespace {

using namespace flinkolo;

constexpr int kLines = 100000;
constexpr int kServices = 4000, kTasks = 2000, kRunValues = 3000, kAddOns = 1000;
constexpr int kKeys = kServices + kTasks + kRunValues + kAddOns;
constexpr int kShortcuts = 100;
const char* const kStartupFolder = "C:\\Users\\Anna\\Startup";

std::string ShortcutName(int i) { return "Verknuepfung" + std::to_string(i) + ".lnk"; }
constexpr int kInstalledPrograms = 500;

class ListView : public RestoreView {
 public:
  void ShowPage(int) override {}
  void SetButton(RestoreButton, const RestoreButtonState&) override {}
  void SetBusyPointer(bool) override {}
  bool IsEverythingSelected() override { return true; }
  os::CheckList& lvRestore() override { return list; }
  void Focus(RestoreFocus) override {}
  void DoTheme() override {}
  void ShowResults(const std::string&, const std::vector<std::string>&) override {}
  os::fake::FakeCheckList list;
};

class AllowedView : public AllowedProgramsView {
 public:
  os::CheckList& lvProgramme() override { return list; }
  bool IsProgramsOptionSelected() override { return true; }
  void SelectProgramsOption() override {}
  void SetListBackground(bool) override {}
  void SetBusyPointer(bool) override {}
  os::fake::FakeCheckList list;
};

// The uninstall entries of the machine: each program in a folder of its own maker; every sixth Run
// value's program lies in the folder of one of them, the others in folders no entry names.
void AddInstalledPrograms() {
  for (int i = 0; i < kInstalledPrograms; ++i) {
    const std::string key = std::string(kUninstallKey) + "Programm" + std::to_string(i);
    const int vendor = kServices + kTasks + 6 * i;
    WriteRegString(Hive::LocalMachine, key, "DisplayName", "Programm Nummer " + std::to_string(i));
    WriteRegString(Hive::LocalMachine, key, "Publisher", "Hersteller " + std::to_string(i));
    WriteRegString(Hive::LocalMachine, key, "InstallLocation",
                   "C:\\Program Files\\Anbieter " + std::to_string(vendor));
    WriteRegString(Hive::LocalMachine, key, "UninstallString", "C:\\Programme\\entfernen.exe");
  }
}

// The processor time of this thread: on a shared machine, the time others take is not counted.
double Now() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}
double Seconds(double since) { return Now() - since; }

std::string ServiceName(int i) { return "Dienst" + std::to_string(i); }

// Line n (from 0) of the log: the object n % kKeys, changed by run n / kKeys.
std::vector<std::string> LineOf(int n) {
  const int key = n % kKeys;
  const std::string run = std::to_string(n / kKeys);
  const std::string date = "2011-03-" + std::to_string(10 + n / kKeys);
  if (key < kServices) return {kLogChangeService, ServiceName(key), key % 2 ? "2" : "3", "4", "", "", date};
  if (key < kServices + kTasks)
    return {kLogSchTaskDeactivate, "Aufgabe" + std::to_string(key), "1", "0", "", "", date};
  if (key < kServices + kTasks + kRunValues)
    return {kLogRegDelete,
            std::string(key % 2 ? "HKCU" : "HKLM") + "\\" + kRunKeyPath,
            "Wert" + std::to_string(key) + "_" + run,
            "\"C:\\Program Files\\Anbieter " + std::to_string(key) + "\\tool.exe\" /tray",
            kSubKindAutoStartDel,
            "",
            date};
  return {kLogRegDelete,
          "HKLM\\" + std::string(kExtensionsKeyPath) + "{" + std::to_string(key) + "}",
          "Wert" + run,
          "Daten " + run,
          kSubKindDeactIEaddon,
          "Add-On " + std::to_string(key),
          date};
}

// The machine as the optimization left it, for the next undo: the services off, the shortcuts gone.
void SwitchServicesOff() {
  for (int i = 0; i < kServices; ++i)
    WriteRegNumber(Hive::LocalMachine, std::string(kServicesKey) + ServiceName(i), "Start", 4);
  for (int i = 0; i < kShortcuts; ++i)
    os::Current().files->DeleteFileAt(os::FileApi::Wide, std::string(kStartupFolder) + "\\" + ShortcutName(i));
}

double ReadOnce() {
  const double start = Now();
  OpenChangeLogForReading();
  int lines = 0;
  while (!ChangeLogAtEnd()) lines += ReadChangeLogLine().size() == 7;
  CloseChangeLog();
  const double seconds = Seconds(start);
  if (lines != kLines) std::printf("read %d lines instead of %d\n", lines, kLines);
  return seconds;
}

// What the run does for its rows, called directly: each service's first value, each task once,
// every value of every Run command line and add-on.
double UndoOperations(const std::vector<std::vector<std::string>>& log) {
  const double start = Now();
  for (int key = 0; key < kKeys; ++key) {
    const std::vector<std::string>& first = log[static_cast<std::size_t>(key)];
    if (first[0] == kLogChangeService) {
      ChangeServiceStart(first[1], first[2][0] - '0', false);
    } else if (first[0] == kLogSchTaskDeactivate) {
      if (EnableTaskEverywhere(first[1]) < 0) std::printf("task failed\n");
    } else {
      for (std::size_t line = static_cast<std::size_t>(key); line < log.size(); line += kKeys) {
        const auto place = WriteBackPlaceOf(log[line]);
        WriteRegString(place->hive, place->key, log[line][2], log[line][3]);
      }
    }
  }
  for (int i = 0; i < kShortcuts; ++i)
    CopyBackIfAbsent(ProductDataFolder() + "\\Quarantine\\Startup\\" + ShortcutName(i),
                     std::string(kStartupFolder) + "\\" + ShortcutName(i));
  return Seconds(start);
}

}  // namespace

int main() {
  ResetProgramState();
  os::fake::FakePlatform platform;
  gblnIsNT = true;
  gsGreenListByDefault = settings::kDefaultGreenList;
  platform.system.environment = {{"ProgramFiles", "C:\\Program Files"}, {"SystemRoot", "C:\\Windows"}};
  platform.shell.folderPaths[os::kCsidlProfile] = "C:\\Users\\Anna";
  platform.shell.folderPaths[os::kCsidlAppData] = "C:\\Users\\Anna\\AppData\\Roaming";
  platform.shell.folderPaths[os::kCsidlCommonAppData] = "C:\\ProgramData";
  platform.shell.folderPaths[os::kCsidlStartup] = kStartupFolder;
  platform.shell.folderPaths[os::kCsidlCommonStartup] = "C:\\ProgramData\\Startup";
  platform.files.AddFolder(ProductDataFolder());
  platform.files.AddFolder(kStartupFolder);
  for (int i = 0; i < kShortcuts; ++i)
    platform.files.AddFile(ProductDataFolder() + "\\Quarantine\\Startup\\" + ShortcutName(i), os::kAttrNormal,
                           std::string(4096, static_cast<char>('a' + i % 26)));
  for (int i = 0; i < kServices; ++i) {
    WriteRegString(Hive::LocalMachine, std::string(kServicesKey) + ServiceName(i), "DisplayName",
                   "Dienst Nummer " + std::to_string(i));
    WriteRegNumber(Hive::LocalMachine, std::string(kServicesKey) + ServiceName(i), "Type", 0x10);
  }
  std::vector<std::vector<std::string>> log;
  std::string content;
  for (int n = 0; n < kLines; ++n) {
    log.push_back(LineOf(n));
    content += FormatChangeLogLine(log.back()) + "\r\n";
  }
  platform.files.AddFile(ChangeLogPath(), os::kAttrNormal, content);
  AddInstalledPrograms();
  LoadInstalledPrograms();

  // The best of seven rounds each: the machine is shared, and what is measured is the work.
  double read = 1e9, list = 1e9, states = 1e9, allowed = 1e9, operations = 1e9, run = 1e9;
  std::size_t rows = 0, allowedRows = 0;
  for (int round = 0; round < 7; ++round) {
    read = std::min(read, ReadOnce());

    // Each round opens the window anew, as each click of the undo button does.
    ListView view;
    os::fake::FakeForm window("frmRestore");
    RestoreWizard wizard(view, window);
    double start = Now();
    wizard.subLoadRestoreList();
    list = std::min(list, Seconds(start));
    rows = wizard.rows().size();
    // The list reads every row's state as it is built; here that reading alone.
    std::vector<RestoreRow> stateRows = wizard.rows();
    start = Now();
    ReadRowStates(stateRows);
    states = std::min(states, Seconds(start));

    AllowedView allowedView;
    AllowedPrograms page(allowedView);
    start = Now();
    page.subAutoStartProgrammListeAufbereiten();
    allowed = std::min(allowed, Seconds(start));
    allowedRows = allowedView.list.RowCount();

    SwitchServicesOff();
    operations = std::min(operations, UndoOperations(log));

    SwitchServicesOff();
    start = Now();
    wizard.subExecuteWork();
    run = std::min(run, Seconds(start));
  }

  const bool listOk = list <= 4 * read, allowedOk = allowed <= 2 * read,
             runOk = run <= 2 * (read + operations);
  std::printf(
      "log: %d lines, %d objects, %d quarantined shortcuts, %zu rows in the list, %zu on the allowed-programs "
      "page, %d installed programs\n",
      kLines, kKeys, kShortcuts, rows, allowedRows, kInstalledPrograms);
  std::printf("reading and splitting the log: %.3f s\n", read);
  std::printf("building the list:             %.3f s = %.2f x reading (%s)\n", list, list / read,
              listOk ? "within 4 x" : "OVER 4 x");
  std::printf("  without the rows' states:    %.3f s = %.2f x reading (%s)\n", list - states,
              (list - states) / read, list - states <= 2 * read ? "within 2 x" : "OVER 2 x");
  std::printf("  the rows' states alone:      %.3f s = %.2f x the rest of the list (%s)\n", states,
              states / (list - states), states <= list - states ? "within 1 x" : "OVER 1 x");
  std::printf("the allowed-programs list:      %.3f s = %.2f x reading (%s)\n", allowed, allowed / read,
              allowedOk ? "within 2 x" : "OVER 2 x");
  std::printf("the undo operations alone:     %.3f s\n", operations);
  std::printf("the run of every row:          %.3f s = %.2f x (reading + operations) (%s)\n", run,
              run / (read + operations), runOk ? "within 2 x" : "OVER 2 x");
  std::printf("messages shown: %zu\n", platform.ui.shown.size());
  for (const auto& shown : platform.ui.shown) std::printf("  %s\n", shown.text.c_str());
  // Figures over their bound are printed as such; only a wrong outcome fails.
  return rows == static_cast<std::size_t>(kKeys + kShortcuts) && platform.ui.shown.empty() ? 0 : 1;
}
