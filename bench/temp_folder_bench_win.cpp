// Benchmark, run on demand (scripts/bench.sh, under Wine): emptying a temporary folder with
// the program's walk, its progress page showing every file, next to Wine's own
// "cmd /c del /s /q", on four identical trees in one run, in two pairings: the first and second tree,
// the third and fourth. With "walk-first" the walk empties the first and fourth tree, else del does.
// usage: temp_folder_bench_win.exe TREE_1 TREE_2 TREE_3 TREE_4 [walk-first]
#include <windows.h>

#include <commctrl.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "core/program_state.h"
#include "core/progress.h"
#include "engine/temp_folders.h"
#include "os/win/platform_win.h"
#include "os/win/text_win.h"
#include "wizard/default_work.h"
#include "wizard/optimizer_wizard_win.h"

namespace {

using namespace flinkolo;
using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) {
  return std::chrono::duration<double>(Clock::now() - since).count();
}

// Runs the command line and waits for its end; false when it cannot be started.
bool Run(const std::string& commandLine) {
  std::wstring command = os::win::Widen(commandLine);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &process))
    return false;
  WaitForSingleObject(process.hProcess, INFINITE);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return true;
}

// Files left below the folder.
long CountFiles(const std::wstring& folder) {
  long count = 0;
  WIN32_FIND_DATAW entry;
  const HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &entry);
  if (search == INVALID_HANDLE_VALUE) return 0;
  do {
    const std::wstring name = entry.cFileName;
    if (name == L"." || name == L"..") continue;
    count += (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? CountFiles(folder + L"\\" + name) : 1;
  } while (FindNextFileW(search, &entry));
  FindClose(search);
  return count;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr, "usage: temp_folder_bench_win TREE_1 TREE_2 TREE_3 TREE_4 [walk-first]\n");
    return 2;
  }
  INITCOMMONCONTROLSEX controls{sizeof controls,
                                ICC_STANDARD_CLASSES | ICC_PROGRESS_CLASS | ICC_LISTVIEW_CLASSES};
  InitCommonControlsEx(&controls);
  os::win::WindowsPlatform platform;
  gblnIsNT = true;
  const long files = CountFiles(os::win::Widen(argv[1]));

  DefaultWizardWork work;
  frmAssistentOptimizer wizard(work);
  wizard.Show(nullptr);
  wizard.logic().miAktStep = kPageProgress;
  wizard.logic().SubShowStep();
  gfrmCurrentWizard = &wizard;
  ReportProgress("Temporäre Ordner leeren", 0, "", "", false);
  // The one-second pause of the first progress line is pacing, not work: it is left out.
  ReportProgress("", 1, "Temporäre Datei entfernen:", "", false);

  // In the order del, walk, walk, del (or walk, del, del, walk), so that a load that grows or shrinks
  // meanwhile weighs on both alike.
  const bool walkFirst = argc > 5 && std::string(argv[5]) == "walk-first";
  double del = 0, walk = 0;
  double pairing[2][2] = {};  // [pairing][by del]
  long left = 0;
  for (int i = 1; i <= 4; ++i) {
    const std::string tree = argv[i];
    const bool byDel = (i == 1 || i == 4) != walkFirst;
    const auto start = Clock::now();
    if (byDel) {
      if (!Run("cmd /c del /s /q \"" + tree + "\" > NUL")) {
        std::fprintf(stderr, "cmd.exe could not be started\n");
        return 1;
      }
    } else {
      EmptyTempFolder(tree);
    }
    const double seconds = Seconds(start);
    (byDel ? del : walk) += seconds;
    pairing[(i - 1) / 2][byDel ? 1 : 0] = seconds;
    left += CountFiles(os::win::Widen(tree));
    std::printf("%-48s %7.2f s\n", byDel ? "cmd /c del /s /q" : "EmptyTempFolder with its progress page",
                seconds);
  }
  gfrmCurrentWizard = nullptr;
  wizard.Hide();
  for (int p = 0; p < 2; ++p)
    std::printf("pairing %d: the walk took %.2f x the time of del\n", p + 1, pairing[p][0] / pairing[p][1]);
  std::printf("%ld files in each tree; the walks took %.2f x the time of del\n", files, walk / del);
  if (left) std::printf("%ld files were left behind\n", left);
  return 0;
}
