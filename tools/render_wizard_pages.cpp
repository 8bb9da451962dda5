// Development tool: shows every page of the optimization wizard in both modes and
// saves a picture of the window for each, as <mode>-<page>.png in the given folder, and
// one of the main window as main.png.
#include <windows.h>
#include <commctrl.h>
#include <wincodec.h>

#include <cstdio>
#include <string>

#include "core/program_state.h"
#include "core/progress.h"
#include "os/fake/fake_platform.h"
#include "os/win/com.h"
#include "os/win/platform_win.h"
#include "os/win/text_win.h"
#include "windows/main_window_win.h"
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

// The window as it is on the screen, written as a PNG.
bool SaveWindowPicture(HWND window, const std::wstring& path) {
  RECT r{};
  GetWindowRect(window, &r);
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
  return SUCCEEDED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                    factory.put_void())) &&
         SUCCEEDED(factory->CreateBitmapFromHBITMAP(bitmap.get(), nullptr, WICBitmapIgnoreAlpha, source.put())) &&
         SUCCEEDED(factory->CreateStream(stream.put())) &&
         SUCCEEDED(stream->InitializeFromFilename(path.c_str(), GENERIC_WRITE)) &&
         SUCCEEDED(factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, encoder.put())) &&
         SUCCEEDED(encoder->Initialize(stream.get(), WICBitmapEncoderNoCache)) &&
         SUCCEEDED(encoder->CreateNewFrame(frame.put(), nullptr)) && SUCCEEDED(frame->Initialize(nullptr)) &&
         SUCCEEDED(frame->WriteSource(source.get(), nullptr)) && SUCCEEDED(frame->Commit()) &&
         SUCCEEDED(encoder->Commit());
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

// What a run might leave on the list of the allowed background programs.
void FillProgramList(frmAssistentOptimizer& wizard) {
  AllowedProgramsPageWin& page = wizard.allowedProgramsPage();
  os::win::Win32CheckList& list = page.list();
  list.Reset(AllowedPrograms::Columns());
  list.AddRow(0, {"Blauwal Update-Dienst", "Blauwal Software GmbH", ""});
  list.AddRow(1, {"Sonnenschein Medienhelfer", "Sonnenschein Media", ""});
  list.AddRow(2, {"Flotte Druckerüberwachung", "Flotte Drucker AG", ""});
  list.AddRow(3, {"Blauwal Update-Dienst", "Blauwal Software GmbH", "Blauwal"});
  list.AddRow(4, {"Flotte", "", "Flotte.lnk"});
  list.SetChecked(1, true);
  page.SelectProgramsOption();
  page.SetListBackground(true);
}

// The installed programs of a PC as page 132 might list them.
void FillUninstallList(frmAssistentOptimizer& wizard) {
  os::win::Win32CheckList& list = wizard.uninstallPage().list();
  list.Reset(ProgramUninstall::Columns());
  list.AddRow(0, {"Blauwal Toolbar 3.2", "Blauwal Software GmbH"});
  list.AddRow(1, {"Sonnenschein Player", "Sonnenschein Media"});
  list.AddRow(2, {"Flotte Druckertreiber", "Flotte Drucker AG"});
  list.SetChecked(0, true);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: render_wizard_pages FOLDER\n");
    return 2;
  }
  const std::string folder = argv[1];
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_PROGRESS_CLASS | ICC_LISTVIEW_CLASSES};
  InitCommonControlsEx(&controls);
  os::win::ComApartment apartment;
  os::win::WindowsPlatform platform;
  DefaultWizardWork work;
  int saved = 0;
  for (const bool manual : {false, true}) {
    frmAssistentOptimizer wizard(work);
    if (manual) wizard.logic().subStartInManualMode();
    else wizard.Load();
    wizard.MoveTo(600, 600);
    wizard.Show(nullptr);
    for (int page : kWizardPages) {
      wizard.logic().miAktStep = page;
      wizard.logic().SubShowStep();
      wizard.logic().subArrangeStep();
      if (page == kPageProgress) FillProgressPage(wizard);
      if (page == kPageAllowedPrograms) FillProgramList(wizard);
      if (page == kPageUninstall) FillUninstallList(wizard);
      Pump(platform.clock, 10);
      const std::string name = std::string(manual ? "manual" : "quick") + "-" + std::to_string(page) + ".png";
      if (SaveWindowPicture(wizard.hwnd(), os::win::Widen(folder + "\\" + name))) ++saved;
      else std::fprintf(stderr, "could not save %s\n", name.c_str());
    }
    wizard.Hide();
  }
  {
    frmMain main;
    main.Show(nullptr);
    Pump(platform.clock, 10);
    if (SaveWindowPicture(main.hwnd(), os::win::Widen(folder + "\\main.png"))) ++saved;
    else std::fprintf(stderr, "could not save main.png\n");
    main.Hide();
  }
  std::printf("%d pictures saved\n", saved);
  std::fflush(stdout);
  ExitProcess(saved == 2 * static_cast<int>(kWizardPages.size()) + 1 ? 0 : 1);
}
