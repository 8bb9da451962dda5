#include "wizard/program_uninstall.h"

#include "core/program.h"
#include "core/program_state.h"
#include "core/progress.h"
#include "core/settings.h"
#include "core/text_units.h"
#include "core/texts.h"
#include "engine/change_log.h"
#include "engine/installed_programs.h"
#include "engine/processes.h"
#include "os/clock.h"
#include "os/platform.h"
#include "os/processes.h"
#include "wizard/optimizer_wizard.h"

namespace flinkolo {
namespace {

constexpr std::uint32_t kWaitMs = 100;
constexpr const char* kThisProgram = "PC Flinkolo";

bool IsBlank(const std::string& text) { return text.find_first_not_of(' ') == std::string::npos; }

bool IsOffered(const cInstalledProgram& program) {
  if (program.UninstallString.empty() || program.IsMinorUpgrade) return false;
  if (IsBlank(program.DisplayName) && IsBlank(program.Publisher)) return false;
  return !EqualsIgnoringCase(program.DisplayName, kThisProgram);
}

void DeleteRecord() { DeleteRegValue(settings::kHive, settings::kKey, settings::kDeinstallPrograms); }

}  // namespace

bool ShellAndWait(const std::string& commandLine, const std::string& /*text*/) {
  os::Platform& platform = os::Current();
  const std::uint32_t pid = platform.processes->StartShown(commandLine);
  if (pid == 0) return false;
  // The close request reaches the wizard while the events run and may set gblnCancel; an
  // uninstaller that hands its work to a process of its own is waited for through that one.
  while (IsProcessOrChildRunning(pid) && !gblnCancel) {
    platform.clock->Sleep(kWaitMs);
    platform.clock->DoEvents();
  }
  return true;
}

std::string RecordedKey(const std::string& key) { return "\t" + key + "\t"; }

std::string WithoutRecordedKey(std::string record, const std::string& key) {
  // Only the whole enclosed key goes: a key that is part of another recorded key must leave
  // that one as it is, or its program would never be uninstalled after a restart.
  const std::string recorded = RecordedKey(key);
  for (std::size_t at = record.find(recorded); at != std::string::npos; at = record.find(recorded, at + 2))
    record.replace(at, recorded.size(), "\t\t");
  return record;
}

std::vector<os::CheckList::Column> ProgramUninstall::Columns() {
  return {{FormatText("Programm"), 4095}, {FormatText("Hersteller"), 2910}};
}

void ProgramUninstall::subLoadUninstallList() {
  os::CheckList& list = view_.lvUninstall();
  list.Reset(Columns());
  items_.clear();
  sort_ = {};
  // The collection holds each key once, so no key comes into the list twice.
  for (const auto& program : InstalledPrograms()) {
    if (!program || !IsOffered(*program)) continue;
    items_.push_back({program->CollectionKey, program->DisplayName, program->Publisher});
    list.AddRow(items_.size() - 1, {program->DisplayName, program->Publisher});
  }
}

void ProgramUninstall::subUninstallPrograms(bool p_blnFromRegistry, OptimizerWizard& wizard) {
  // The batch is a job from its first step: the progress report lets window events run before
  // the batch counts as work in progress, and no restore may start inside its waits.
  JobScope job;
  if (!job) return;
  os::CheckList& list = view_.lvUninstall();
  std::string record;
  if (p_blnFromRegistry) {
    // A recorded key that names no program of the list goes with the record at the end.
    record = settings::ReadText(settings::kDeinstallPrograms, "");
    for (std::size_t row = 0; row < items_.size(); ++row)
      list.SetChecked(row, record.find(RecordedKey(items_[row].key)) != std::string::npos);
  } else {
    view_.SetBusyPointer(true);
    for (std::size_t row : list.Order())
      if (row < items_.size() && list.IsChecked(row)) record += RecordedKey(items_[row].key);
    view_.SetBusyPointer(false);
    if (record.empty()) {
      DeleteRecord();
      return;
    }
  }

  // The batch owns its start at the next logon: registered before the record is written and
  // the first uninstaller runs, so that a batch cut short by a crash or a forced restart goes
  // on then; taken back at the end unless it was there before or the wizard's unload will
  // want it for the statistics anyway.
  const bool startWasRegistered = IsStartAgainAtLogonRegistered();
  StartAgainAtLogon("/stat");
  if (!p_blnFromRegistry) settings::WriteText(settings::kDeinstallPrograms, record);

  wizard.miAktStep = kPageProgress;
  wizard.SubShowStep();
  wizard.subArrangeStep();
  ReportProgress(FormatText("Programme deinstallieren"), 0, "", "", false);
  wizard.mblnWorkInProgress = true;
  gblnUninstallRunning = true;
  std::vector<std::string> notStarted;  // the programs' names, in the batch's order
  for (std::size_t row : list.Order()) {
    if (gblnCancel) break;
    if (row >= items_.size() || !list.IsChecked(row)) continue;
    const std::string& key = items_[row].key;
    ReportProgress("", 1, FormatText("Programm:"), items_[row].name, false);
    const auto program = InstalledPrograms().Item(key);
    if (program && program->IsInstalled() && !ShellAndWait(program->UninstallString, ""))
      notStarted.push_back(items_[row].name);
    record = WithoutRecordedKey(record, key);
    settings::WriteText(settings::kDeinstallPrograms, record);
  }
  DeleteRecord();
  if (!startWasRegistered && !wizard.mblnChangesMade) RemoveStartAgainAtLogon();
  gblnUninstallRunning = false;
  wizard.mblnWorkInProgress = false;
  view_.SetBusyPointer(false);
  if (!notStarted.empty()) {
    std::string names;
    for (const std::string& name : notStarted) names += (names.empty() ? "" : "\r\n") + name;
    ShowMessage(kNotUninstalledMessage, os::kMbOk | os::kMbIconStop, {names});
  }
}

void ProgramUninstall::HeaderClicked(int column) {
  sort_.HeaderClicked(column);
  os::CheckList& list = view_.lvUninstall();
  list.ShowInOrder(SortedRows(
      list.Order(),
      [&](std::size_t row) -> std::string {
        if (row >= items_.size()) return "";
        return column == 0 ? items_[row].name : items_[row].publisher;
      },
      sort_.descending()));
}

void UninstallPendingPrograms(os::Form& wizardWindow, OptimizerWizard& wizard, ProgramUninstall& uninstall) {
  wizardWindow.Load();
  LoadInstalledPrograms();
  uninstall.subLoadUninstallList();
  gfrmCurrentWizard = &wizardWindow;
  ShowChildForm(wizardWindow);
  uninstall.subUninstallPrograms(true, wizard);
  wizardWindow.Close();
}

}  // namespace flinkolo
