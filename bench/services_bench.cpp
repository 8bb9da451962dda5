// Benchmark, run on demand: switching off the services of other vendors over 5,000
// services on the fake machine, and a whole optimization run without its pauses (the
// clock is virtual); prints the time per service.
#include <chrono>
#include <cstdio>

#include "core/program_state.h"
#include "core/progress.h"
#include "core/settings.h"
#include "engine/change_log.h"
#include "engine/services.h"
#include "os/fake/fake_platform.h"
#include "wizard/optimization_run.h"

namespace {

using namespace flinkolo;

// Answers true to IsStepTicked for any step name and to IsEndProcessesSelected, so the run takes
// every step and the end-processes option; every drawing, button and focus call does nothing,
// leaving only the work itself in the timed figure.
class NoView : public WizardView {
 public:
  void ShowPage(int) override {}
  void SetButton(WizardButton, const ButtonState&) override {}
  void SetBusyPointer(bool) override {}
  void FillStepList() override {}
  bool IsStepTicked(const std::string&) override { return true; }
  void FocusNextButton() override {}
  void FocusEndProcessesOption() override {}
  void FocusAllowedProgramsOption() override {}
  bool IsEndProcessesSelected() override { return true; }
  void SelectNoProcesses() override {}
};

// Wall time since the given point, in seconds; steady_clock does not jump when the system clock is
// set.
double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// For each of count services, puts an executable on the fake disk with a version resource, and a
// services key whose Start is 2, Type 0x10 and ImagePath the quoted executable followed by an
// argument.
void SeedServices(os::fake::FakePlatform& platform, int count) {
  for (int i = 0; i < count; ++i) {
    const std::string name = "Vendor" + std::to_string(i);
    const std::string path = "C:\\Program Files\\Vendor " + std::to_string(i) + "\\agent.exe";
    platform.files.AddFile(path);
    auto& res = platform.versions.files[path];
    res.translation = std::string("\x07\x04\xb0\x04", 4);
    // i % 3 is zero for i = 0, 3, 6, …, so a third of the files carry the one fixed company string
    // and the rest a name of their own: i = 4 gives "Anbieter 4", i = 3 the fixed string.
    res.texts["\\StringFileInfo\\040704B0\\CompanyName"] = i % 3 ? "Anbieter " + std::to_string(i) : "Microsoft";
    const std::string key = std::string(kServicesKey) + name;
    WriteRegNumber(Hive::LocalMachine, key, "Start", 2);
    WriteRegNumber(Hive::LocalMachine, key, "Type", 0x10);
    WriteRegString(Hive::LocalMachine, key, "ImagePath", "\"" + path + "\" /service");
  }
}

}  // namespace

int main() {
  constexpr int kServices = 5000;
  ResetProgramState();
  os::fake::FakePlatform platform;
  gblnIsNT = true;
  platform.shell.folderPaths[os::kCsidlAppData] = "C:\\Users\\Anna\\AppData\\Roaming";
  platform.files.AddFolder("C:\\Users\\Anna\\AppData\\Roaming");
  SeedServices(platform, kServices);

  // The timed span includes opening and closing the change log around the step, not the step
  // alone.
  auto start = std::chrono::steady_clock::now();
  OpenChangeLog();
  DisableNonMicrosoftServices();
  CloseChangeLog();
  const double disable = Seconds(start);

  // The whole run, on a machine with the services list and a few processes as well.
  for (const auto& service : kUnneededServices)
    WriteRegNumber(Hive::LocalMachine, std::string(kServicesKey) + service.name, "Start", 2);
  // Fifty running processes at distinct program paths, so the whole run has processes to look at.
  for (int i = 0; i < 50; ++i) platform.processes.Start("C:\\Program Files\\Tool " + std::to_string(i) + "\\tool.exe");
  NoView view;
  // The work and the wizard refer to each other: the work is built first, the wizard takes it, and
  // Attach hands the wizard, view and window back to the work before subExecuteWork may run.
  RunStages stages;
  OptimizationWork work(stages);
  os::fake::FakeForm window("frmAssistentOptimizer");
  OptimizerWizard wizard(view, work, window);
  work.Attach(wizard, view, window);
  start = std::chrono::steady_clock::now();
  work.subExecuteWork();
  const double run = Seconds(start);

  std::printf("DisableNonMicrosoftServices: %d services in %.3f s = %.1f us per service\n", kServices, disable,
              disable * 1e6 / kServices);
  std::printf("whole run without its pauses: %.3f s (%.1f us per service key); virtual time %.1f s\n", run,
              run * 1e6 / (kServices + 30), platform.clock.nowMs / 1000.0);
  // The counter under kTunedCount, read with 0 as its value when it was never written.
  std::printf("changes counted: %d\n", settings::ReadNumber(settings::kTunedCount, 0));
  return 0;
}
