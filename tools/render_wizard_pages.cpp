// Development tool, run on the seeded demo machine (demo/seed.sh): runs a quick optimization
// without its pauses, then shows every page of the optimization wizard in both modes and saves a
// picture of the window for each, as <mode>-<page>.png in the given folder; the lists of pages
// 130 and 132 are filled from the machine after the run, as the run fills them. Also the main window before
// and after the run (main.png, main-after-run.png), its two menus open (menu-options.png, menu-help.png),
// every page of the restore wizard over the undo store the run wrote (restore-<page>.png), the past changes
// (changes.png), the about box (about.png) and the statistics window of the "/stat" start (statistics.png).
#include <windows.h>
// After windows.h, which they need.
#include <commctrl.h>
#include <wincodec.h>

#include <cstdio>
#include <string>

#include "core/program.h"
#include "core/program_state.h"
#include "core/progress.h"
#include "engine/installed_programs.h"
#include "os/fake/fake_platform.h"
#include "os/win/com.h"
#include "os/win/platform_win.h"
#include "os/win/text_win.h"
#include "windows/main_window_win.h"
#include "windows/statistics_win.h"
#include "wizard/default_work.h"
#include "wizard/optimizer_wizard_win.h"

namespace {

using namespace flinkolo;
using os::win::ComPtr;

void Pump(os::win::WinClock& clock, int rounds) {
  for (int i = 0; i < rounds; ++i) {
    clock.DoEvents();
    Sleep(20);
  }
}

// A part of the screen, written as a PNG.
bool SaveScreenPicture(RECT r, const std::wstring& path) {
  const int width = r.right - r.left, height = r.bottom - r.top;
  const HDC screen = GetDC(nullptr);
  const HDC memory = CreateCompatibleDC(screen);
  os::win::UniqueHbitmap bitmap(CreateCompatibleBitmap(screen, width, height));
  const HGDIOBJ old = SelectObject(memory, bitmap.get());
  BitBlt(memory, 0, 0, width, height, screen, r.left, r.top, SRCCOPY);
  SelectObject(memory, old);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);

  ComPtr<IWICImagingFactory> factory;
  ComPtr<IWICBitmap> source;
  ComPtr<IWICStream> stream;
  ComPtr<IWICBitmapEncoder> encoder;
  ComPtr<IWICBitmapFrameEncode> frame;
  return SUCCEEDED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                    IID_IWICImagingFactory, factory.put_void())) &&
         SUCCEEDED(
             factory->CreateBitmapFromHBITMAP(bitmap.get(), nullptr, WICBitmapIgnoreAlpha, source.put())) &&
         SUCCEEDED(factory->CreateStream(stream.put())) &&
         SUCCEEDED(stream->InitializeFromFilename(path.c_str(), GENERIC_WRITE)) &&
         SUCCEEDED(factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, encoder.put())) &&
         SUCCEEDED(encoder->Initialize(stream.get(), WICBitmapEncoderNoCache)) &&
         SUCCEEDED(encoder->CreateNewFrame(frame.put(), nullptr)) && SUCCEEDED(frame->Initialize(nullptr)) &&
         SUCCEEDED(frame->WriteSource(source.get(), nullptr)) && SUCCEEDED(frame->Commit()) &&
         SUCCEEDED(encoder->Commit());
}

// The window as it is on the screen.
bool SaveWindowPicture(HWND window, const std::wstring& path) {
  RECT r{};
  GetWindowRect(window, &r);
  return SaveScreenPicture(r, path);
}

// While a popup menu is open its own message loop runs: a timer saves the window with the menu over
// it, then closes the menu.
std::wstring gMenuPicture;
bool gMenuSaved = false;
HWND gMenuOwner = nullptr;
void CALLBACK SaveOpenMenu(HWND, UINT, UINT_PTR timer, DWORD) {
  KillTimer(nullptr, timer);
  RECT r{};
  GetWindowRect(gMenuOwner, &r);
  if (const HWND menu = FindWindowW(L"#32768", nullptr)) {
    RECT m{};
    GetWindowRect(menu, &m);
    UnionRect(&r, &r, &m);
    gMenuSaved = SaveScreenPicture(r, gMenuPicture);
  }
  EndMenu();
}

// A few lines of a run on the progress page, without the run's pauses.
void FillProgressPage(frmAssistentOptimizer& wizard) {
  os::Platform ports = os::Current();
  os::fake::FakeClock noPause;
  os::Platform quick = ports;
  quick.clock = &noPause;
  os::Install(quick);
  gfrmCurrentWizard = &wizard;
  intLastLine = 0;
  ReportProgress("Unnötige Windows-Dienste deaktivieren", 0, "", "", true);
  ReportProgress("", 1, "Dienst 'Designs' auf manuell gestellt", "", true);
  ReportProgress("", 2, "Dienst 'Druckwarteschlange' deaktiviert", "", true);
  ReportProgress("", 3, "Dienst 'Windows-Suche' auf manuell gestellt",
                 "C:\\Windows\\System32\\SearchIndexer.exe /Embedding", true);
  os::Install(ports);
}

// A quick optimization of the machine as the main window's button starts it, the processes kept,
// and the wizard closed after it: it writes the undo store that the lists of page 130 and of the
// restore wizard show. Its pauses are left out, and a message it shows is printed instead of
// waiting for an answer.
void RunQuickOptimization(frmMain& main) {
  os::Platform ports = os::Current();
  os::fake::FakeClock noPause;
  noPause.startSeconds = ports.clock->LocalSeconds();
  os::fake::FakeUserInterface messages(noPause);
  os::Platform quick = ports;
  quick.clock = &noPause;
  quick.ui = &messages;
  os::Install(quick);
  main.buttons().cmdFlinkolo_Click();
  OptimizerWizard& wizard = main.wizard().logic();
  wizard.cmdNext_Click();  // page 20
  wizard.cmdNext_Click();  // the run
  main.wizard().Close();
  os::Install(ports);
  for (const auto& shown : messages.shown) std::fprintf(stderr, "the run said: %s\n", shown.text.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: render_wizard_pages FOLDER\n");
    return 2;
  }
  const std::string folder = argv[1];
  INITCOMMONCONTROLSEX controls{sizeof controls,
                                ICC_STANDARD_CLASSES | ICC_PROGRESS_CLASS | ICC_LISTVIEW_CLASSES};
  InitCommonControlsEx(&controls);
  os::win::ComApartment apartment;
  os::win::WindowsPlatform platform;
  int saved = 0, wanted = 0;
  const auto save = [&](HWND window, const std::string& name) {
    ++wanted;
    Pump(platform.clock, 10);
    if (SaveWindowPicture(window, os::win::Widen(folder + "\\" + name)))
      ++saved;
    else
      std::fprintf(stderr, "could not save %s\n", name.c_str());
  };

  frmMain main;
  gfrmMain = &main;
  main.Show(nullptr);
  save(main.hwnd(), "main.png");
  RunQuickOptimization(main);
  save(main.hwnd(), "main-after-run.png");
  // The options and the help menu, each open below its button.
  gMenuOwner = main.hwnd();
  for (const auto& [name, open] : {std::pair<const char*, void (MainWindowButtons::*)()>{
                                       "menu-options.png", &MainWindowButtons::cmdOptionen_Click},
                                   {"menu-help.png", &MainWindowButtons::cmdHelp_Click}}) {
    ++wanted;
    gMenuPicture = os::win::Widen(folder + "\\" + name);
    gMenuSaved = false;
    SetTimer(nullptr, 0, 500, &SaveOpenMenu);
    (main.buttons().*open)();
    if (gMenuSaved)
      ++saved;
    else
      std::fprintf(stderr, "could not save %s\n", name);
  }

  // The wizard as it opens, on every page in both modes, its lists of pages 130 and 132 filled from
  // the machine as the run fills them.
  DefaultWizardWork work;
  for (const bool manual : {false, true}) {
    frmAssistentOptimizer wizard(work);
    if (manual)
      wizard.logic().subStartInManualMode();
    else
      wizard.Load();
    LoadInstalledPrograms();
    wizard.uninstallPage().logic().subLoadUninstallList();
    wizard.allowedProgramsPage().logic().subAutoStartProgrammListeAufbereiten();
    wizard.MoveTo(600, 600);
    wizard.Show(nullptr);
    for (int page : kWizardPages) {
      wizard.logic().miAktStep = page;
      wizard.logic().SubShowStep();
      wizard.logic().subArrangeStep();
      if (page == kPageProgress) FillProgressPage(wizard);
      // The list's colour follows the option chosen, as the run's work arranges it.
      if (page == kPageAllowedPrograms) wizard.allowedProgramsPage().logic().ArrangeList();
      save(wizard.hwnd(), std::string(manual ? "manual" : "quick") + "-" + std::to_string(page) + ".png");
    }
    wizard.Hide();
  }

  // The restore wizard over the undo store the run wrote: its choice and its list.
  main.buttons().cmdRestoreSettings_Click();
  frmRestore& restore = main.restore();
  for (int page : kRestorePages) {
    restore.logic().miAktStep = page;
    restore.logic().SubShowStep();
    restore.logic().subArrangeStep();
    save(restore.hwnd(), "restore-" + std::to_string(page) + ".png");
  }
  restore.Hide();

  // The past changes and the about box, as their menu entries show them.
  ShowChildForm(main.changes());
  save(main.changes().hwnd(), "changes.png");
  main.changes().Hide();
  ShowChildForm(main.about());
  save(main.about().hwnd(), "about.png");
  main.about().Hide();

  // The statistics window of the start after the run.
  frmStatistics statistics;
  statistics.Show(nullptr);
  save(statistics.hwnd(), "statistics.png");
  std::printf("%d pictures saved\n", saved);
  std::fflush(stdout);
  ExitProcess(saved == wanted ? 0 : 1);
}
