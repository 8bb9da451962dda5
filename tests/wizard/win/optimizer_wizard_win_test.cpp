// The real wizard window under Wine, driven through its buttons and lists; time and
// message boxes are fakes, everything else is Windows.
#include <windows.h>
// After windows.h, which it needs.
#include <commctrl.h>

#include <gtest/gtest.h>

#include "core/loaded_forms.h"
#include "core/program_state.h"
#include "core/progress.h"
#include "os/fake/fake_platform.h"
#include "os/win/platform_win.h"
#include "os/win/text_win.h"
#include "tests/os/win/texts_fit.h"
#include "tests/wizard/win/wizard_test_support_win.h"
#include "wizard/default_work.h"
#include "wizard/optimizer_wizard_win.h"

namespace flinkolo {
namespace {

// Members are built in declaration order, so win_, clock_ and ui_ (which takes clock_) exist
// before work_, and work_ exists before wizard_, which takes it.
class WindowsWizard : public ::testing::Test {
 protected:
  void SetUp() override {
    // Program globals are cleared before and after every test, so a flag left set by one test
    // cannot steer the next.
    ResetProgramState();
    intLastLine = 0;
    // The real registry, files, system, shell, versions, task scheduler and shutdown of win_ are
    // combined with the fake clock and user interface. os::Install makes this set the platform for
    // the code under test.
    os::Platform ports{&win_.registry, &win_.files,    &win_.system, &win_.shell, &win_.versions,
                       &win_.tasks,    &win_.shutdown, &clock_,      &ui_};
    os::Install(ports);
    // RecordingWork::StartRun drives the pages through this pointer, so it must be set before any
    // click can start a run.
    work_.wizard = &wizard_.logic();
  }
  void TearDown() override {
    // Tests that close the window themselves leave it unloaded, so Close is called only when it is
    // still loaded.
    if (wizard_.IsLoaded()) wizard_.Close();
    ResetProgramState();
  }
  void Click(WizardButton which) { SendMessageW(wizard_.button(which), BM_CLICK, 0, 0); }
  int VisiblePage() { return VisibleWizardPage(wizard_); }
  std::string Caption(WizardButton which) { return os::win::WindowText(wizard_.button(which)); }

  os::win::WindowsPlatform win_;
  os::fake::FakeClock clock_;
  os::fake::FakeUserInterface ui_{clock_};
  RecordingWork work_;
  frmAssistentOptimizer wizard_{work_};
};

TEST_F(WindowsWizard, QuickOptimizationThroughTheButtons) {
  wizard_.Show(nullptr);
  EXPECT_EQ(os::win::WindowText(wizard_.hwnd()), "PC Flinkolo");
  EXPECT_EQ(VisiblePage(), kPageQuick);
  EXPECT_EQ(Caption(WizardButton::Next), ">> Weiter...");
  // Back is disabled on the first page.
  EXPECT_FALSE(IsWindowEnabled(wizard_.button(WizardButton::Back)));

  Click(WizardButton::Next);
  EXPECT_EQ(VisiblePage(), kPageEndProcesses);
  EXPECT_EQ(Caption(WizardButton::Next), "Optimierung starten");
  Click(WizardButton::Back);
  EXPECT_EQ(VisiblePage(), kPageQuick);
  Click(WizardButton::Next);
  Click(WizardButton::Next);  // the run, then on past the transit page (Windows 7: the functions page)
  // The one click on "Optimierung starten" produces exactly one run.
  EXPECT_EQ(work_.runs, 1);
  EXPECT_EQ(VisiblePage(), kPageWindowsFunctions);
  EXPECT_EQ(Caption(WizardButton::Close), "&Schliessen");
  // After the functions page, each Next goes to the next page in this order.
  for (int page : {kPageAllowedPrograms, kPageUninstall, kPageDefrag, kPageFinished}) {
    Click(WizardButton::Next);
    EXPECT_EQ(VisiblePage(), page);
  }
  EXPECT_EQ(Caption(WizardButton::Next), "PC neustarten");
  // On the last page, Next restarts the PC, which RecordingWork only counts.
  Click(WizardButton::Next);
  EXPECT_EQ(work_.restarts, 1);
}

TEST_F(WindowsWizard, ManualModeReadsTheTicksOfTheStepList) {
  // Called before Show, so the window opens on the step-selection page.
  wizard_.logic().subStartInManualMode();
  wizard_.Show(nullptr);
  EXPECT_EQ(VisiblePage(), kPageSelectSteps);
  const HWND list = wizard_.lvSteps();
  // Nine steps, so index 8 is the last row.
  ASSERT_EQ(ListView_GetItemCount(list), 9);
  EXPECT_TRUE(ListView_GetExtendedListViewStyle(list) & LVS_EX_CHECKBOXES);
  EXPECT_FALSE(wizard_.logic().ToDo("defr"));
  ListView_SetCheckState(list, 8, TRUE);  // "Defragmentieren"
  EXPECT_TRUE(wizard_.logic().ToDo("defr"));
  EXPECT_FALSE(wizard_.logic().ToDo("endp"));

  // Header clicks sort by the step names, then the other way round; ticks move with their rows.
  NMLISTVIEW click{};
  // The header's notification is built by hand and sent to the page's frame, the list's parent,
  // which handles LVN_COLUMNCLICK.
  click.hdr.hwndFrom = list;
  click.hdr.idFrom = GetDlgCtrlID(list);
  click.hdr.code = LVN_COLUMNCLICK;
  click.iSubItem = 0;
  SendMessageW(wizard_.frameStep(kPageSelectSteps), WM_NOTIFY, click.hdr.idFrom,
               reinterpret_cast<LPARAM>(&click));
  wchar_t text[128];
  ListView_GetItemText(list, 0, 0, text, 128);
  EXPECT_EQ(os::win::Narrow(text), "Alle laufenden Prozesse beenden");
  // The same notification a second time reverses the order.
  SendMessageW(wizard_.frameStep(kPageSelectSteps), WM_NOTIFY, click.hdr.idFrom,
               reinterpret_cast<LPARAM>(&click));
  ListView_GetItemText(list, 0, 0, text, 128);
  EXPECT_EQ(os::win::Narrow(text), "Unnötige Windows-Funktionen ausschalten");
  // After two sorts, "defr" is still ticked, so the tick followed its row.
  EXPECT_TRUE(wizard_.logic().ToDo("defr"));

  // Nothing but "defr" ticked: the run starts from page 5 and the wizard ends on page 140.
  Click(WizardButton::Next);
  // With the step list ticked, Next starts the run at once.
  EXPECT_EQ(work_.runs, 1);
  EXPECT_EQ(VisiblePage(), kPageDefrag);
}

TEST_F(WindowsWizard, ProgressPageShowsLinesIconsAndTheMarquee) {
  wizard_.Show(nullptr);
  // ReportProgress takes no window, so the wizard it updates is reached through gfrmCurrentWizard.
  gfrmCurrentWizard = &wizard_;
  // The progress page is shown directly by setting the step and calling SubShowStep, without a
  // run.
  wizard_.logic().miAktStep = kPageProgress;
  wizard_.logic().SubShowStep();
  Win32ProgressPage& page = wizard_.progressControls();
  EXPECT_EQ(os::win::WindowText(page.lblStep(1)), "Beenden: ");

  ReportProgress("Dienste deaktivieren", 0, "", "", true);
  EXPECT_TRUE(IsWindowVisible(page.pgStatus()));
  EXPECT_TRUE(GetWindowLongPtrW(page.pgStatus(), GWL_STYLE) & PBS_MARQUEE);
  EXPECT_EQ(os::win::WindowText(page.lblTaskDescription()), "Dienste deaktivieren");
  ReportProgress("", 1, "Dienst A", "", true);
  ReportProgress("", 2, "Dienst B", "C:\\Windows\\System32\\svchost.exe", false);
  EXPECT_FALSE(IsWindowVisible(page.pgStatus()));
  EXPECT_EQ(page.IconOf(1), StatusIcon::Ok);
  EXPECT_EQ(page.IconOf(2), StatusIcon::This);
  EXPECT_EQ(os::win::WindowText(page.lblStep(2)), "Dienst B");
  EXPECT_EQ(os::win::WindowText(page.lblDatei()), "C:\\Windows\\System32\\svchost.exe");
  RECT one{}, two{}, detail{};
  GetWindowRect(page.lblStep(1), &one);
  GetWindowRect(page.lblStep(2), &two);
  GetWindowRect(page.lblDatei(), &detail);
  EXPECT_NEAR(two.top, one.bottom, 1);
  EXPECT_NEAR(detail.top, two.bottom, 1);
  EXPECT_EQ(clock_.nowMs, 2000u);
}

// Counts the texts a control is given.
LRESULT CALLBACK CountTexts(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                            DWORD_PTR count) {
  // Each WM_SETTEXT raises the int passed as subclass data. Default processing still runs, so the
  // control keeps its text.
  if (message == WM_SETTEXT) ++*reinterpret_cast<int*>(count);
  return DefSubclassProc(window, message, wParam, lParam);
}

TEST_F(WindowsWizard, AWalkOfManyFilesRepaintsTheProgressPageOnlyNowAndThen) {
  wizard_.Show(nullptr);
  gfrmCurrentWizard = &wizard_;
  wizard_.logic().miAktStep = kPageProgress;
  wizard_.logic().SubShowStep();
  Win32ProgressPage& page = wizard_.progressControls();
  ReportProgress("Temporäre Ordner leeren", 0, "", "", false);
  ReportProgress("", 1, "Temporäre Datei entfernen:", "C:\\Temp\\0.tmp", false);
  EXPECT_EQ(os::win::WindowText(page.lblDatei()), "C:\\Temp\\0.tmp");  // the first file at once
  int detailTexts = 0, lineTexts = 0;
  // The counting starts after the first file, so only texts set during the loop below are counted.
  ASSERT_TRUE(SetWindowSubclass(page.lblDatei(), CountTexts, 1, reinterpret_cast<DWORD_PTR>(&detailTexts)));
  ASSERT_TRUE(SetWindowSubclass(page.lblStep(1), CountTexts, 1, reinterpret_cast<DWORD_PTR>(&lineTexts)));
  // The limit is checked against real elapsed time, not the fake clock.
  const DWORD start = GetTickCount();
  std::string last;
  for (int i = 1; i <= 3000; ++i) {
    last = "C:\\Temp\\Ordner\\" + std::to_string(i) + ".tmp";
    ReportProgress("", 1, "Temporäre Datei entfernen:", last, false);
  }
  const DWORD elapsed = GetTickCount() - start;
  // A new text at most every 50 ms, the line's own text not again.
  EXPECT_LE(detailTexts, static_cast<int>(elapsed / 50) + 1) << elapsed << " ms";
  EXPECT_EQ(lineTexts, 0);
  EXPECT_EQ(os::win::WindowText(page.lblStep(1)), "Temporäre Datei entfernen:");
  // Shortly after, the last file is shown.
  for (int i = 0; i < 20 && os::win::WindowText(page.lblDatei()) != last; ++i) {
    Sleep(20);
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
  }
  EXPECT_EQ(os::win::WindowText(page.lblDatei()), last);
  // The subclasses point at locals of this test, so they are removed before those locals go.
  RemoveWindowSubclass(page.lblDatei(), CountTexts, 1);
  RemoveWindowSubclass(page.lblStep(1), CountTexts, 1);
}

TEST_F(WindowsWizard, CloseDuringTheWorkAsksAndRefuses) {
  wizard_.Show(nullptr);
  // The work flag is forced on, so Close takes the cancel branch.
  wizard_.logic().mblnWorkInProgress = true;
  // A single Yes answer is queued for the question.
  ui_.answers = {os::kIdYes};
  Click(WizardButton::Close);
  EXPECT_TRUE(wizard_.IsLoaded());
  // Yes sets the cancel flag, but the window stays open while the work runs.
  EXPECT_TRUE(gblnCancel);
  ASSERT_EQ(ui_.shown.size(), 1u);
  EXPECT_EQ(ui_.shown[0].text, "Wollen Sie wirklich abbrechen?");
  wizard_.logic().mblnWorkInProgress = false;
  gblnRestartRequired = true;
  Click(WizardButton::Close);  // cmdClose: no restart question
  // With no work running, Close unloads the window at once and asks nothing more.
  EXPECT_FALSE(wizard_.IsLoaded());
  EXPECT_EQ(ui_.shown.size(), 1u);
  // The closed wizard no longer appears among the loaded forms.
  EXPECT_TRUE(LoadedForms().empty());
}

TEST_F(WindowsWizard, F1OpensTheHelpTopicOfThePage) {
  wizard_.Show(nullptr);
  SetFocus(wizard_.button(WizardButton::Next));
  // The key is posted, not sent, so it goes through the message queue, which DoEvents pumps.
  PostMessageW(wizard_.button(WizardButton::Next), WM_KEYDOWN, VK_F1, 0);
  win_.clock.DoEvents();  // the key reaches the window before the button
  ASSERT_EQ(ui_.helpShown.size(), 1u);
  EXPECT_TRUE(ui_.helpShown[0].first.ends_with("\\help\\pcflinkolo.chm"));
  EXPECT_EQ(ui_.helpShown[0].second, 105);
  // The help viewer itself, with no help file next to the program: nothing happens, nothing hangs.
  win_.ui.ShowHelp(ui_.helpShown[0].first, 105);
}

TEST_F(WindowsWizard, EveryTextOfEveryPageShowsWhole) {
  wizard_.logic().subStartInManualMode();
  wizard_.Show(nullptr);
  // Comparing against an empty vector makes a failure print every text that does not fit.
  EXPECT_EQ(wintest::TextsThatDoNotFit(wizard_.hwnd()), std::vector<std::string>{});
}

TEST_F(WindowsWizard, TheHeadingOfThePageQuickLooksBold) {
  wizard_.Show(nullptr);
  HWND heading = nullptr, text = nullptr;
  // The heading and its text are found by caption among the direct children of the quick page's
  // frame.
  for (HWND child = GetWindow(wizard_.frameStep(kPageQuick), GW_CHILD); child;
       child = GetWindow(child, GW_HWNDNEXT)) {
    const std::string caption = os::win::WindowText(child);
    if (caption == "Was hier geschieht:") heading = child;
    if (caption.starts_with("Unnötige Windows-Dienste")) text = child;
  }
  ASSERT_TRUE(heading && text);
  // Drawn in its font, the heading is clearly heavier than in the regular weight of that font;
  // the text below it is regular.
  const auto ink = [](HFONT font) { return wintest::InkOf(font, L"Was hier geschieht:"); };
  // The copy of the control's font, set to FW_NORMAL, is a new font that the caller must delete.
  const auto regularOf = [](HWND control) {
    LOGFONTW font{};
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)), sizeof font, &font);
    font.lfWeight = FW_NORMAL;
    return CreateFontIndirectW(&font);
  };
  const HFONT headingFont = reinterpret_cast<HFONT>(SendMessageW(heading, WM_GETFONT, 0, 0));
  const HFONT headingRegular = regularOf(heading), textRegular = regularOf(text);
  // The heading needs over 1.2 times the ink of its regular copy; for example, 500 pixels regular
  // requires more than 600 in integer terms.
  EXPECT_GT(ink(headingFont) * 10, ink(headingRegular) * 12);
  // The same ink as its regular copy means the text is not bold.
  EXPECT_EQ(ink(reinterpret_cast<HFONT>(SendMessageW(text, WM_GETFONT, 0, 0))), ink(textRegular));
  // Only the fonts created here are deleted; the controls keep their own fonts.
  DeleteObject(headingRegular);
  DeleteObject(textRegular);
}

TEST_F(WindowsWizard, TheStepListShowsItsColumnWithoutSideScrolling) {
  wizard_.logic().subStartInManualMode();
  wizard_.Show(nullptr);
  // Pending layout messages are handled before anything is measured.
  win_.clock.DoEvents();
  const HWND list = wizard_.lvSteps();
  RECT client{};
  GetClientRect(list, &client);
  EXPECT_LE(ListView_GetColumnWidth(list, 0), client.right);
  EXPECT_FALSE(GetWindowLongPtrW(list, GWL_STYLE) & WS_HSCROLL);
  // The last row, "Defragmentieren", lies inside the list.
  RECT last{};
  ASSERT_TRUE(ListView_GetItemRect(list, 8, &last, LVIR_BOUNDS));
  EXPECT_LE(last.bottom, client.bottom);
}

TEST_F(WindowsWizard, TheCheckBoxesSitBesideTheirTexts) {
  wizard_.logic().subStartInManualMode();
  wizard_.Show(nullptr);
  const HWND list = wizard_.lvSteps();
  // Row 3 is ticked, so both ticked and unticked boxes are checked below.
  ListView_SetCheckState(list, 3, TRUE);
  RECT client{};
  GetClientRect(list, &client);
  // The list as it paints itself.
  const HDC memory = CreateCompatibleDC(nullptr);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = client.right;
  // A negative height gives a top-down bitmap, so pixel (x, y) is at pixels[y * width + x].
  info.bmiHeader.biHeight = -client.bottom;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  const HBITMAP picture = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  const HGDIOBJ old = SelectObject(memory, picture);
  SendMessageW(list, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(memory), PRF_CLIENT | PRF_ERASEBKGND);
  // GDI must finish drawing before the bits are read.
  GdiFlush();
  const auto* pixels = static_cast<const DWORD*>(bits);
  for (int row : {0, 3, 8}) {
    RECT bounds{}, label{};
    ASSERT_TRUE(ListView_GetItemRect(list, row, &bounds, LVIR_BOUNDS));
    ASSERT_TRUE(ListView_GetItemRect(list, row, &label, LVIR_LABEL));
    // The box: what is drawn on the list's white left of the text in the row.
    int top = bounds.bottom, bottom = bounds.top - 1;
    // Only the part of the row left of the label is scanned. A low byte below 224 counts as drawn,
    // since white is 255.
    for (int y = std::max(0L, bounds.top); y < std::min(bounds.bottom, client.bottom); ++y)
      for (int x = std::max(0L, bounds.left); x < label.left; ++x)
        if ((pixels[y * client.right + x] & 0xFF) < 224) {
          top = std::min(top, y);
          bottom = std::max(bottom, y);
        }
    ASSERT_LE(top, bottom) << "no box in row " << row;
    // For example, a row spanning 0 to 16 has its centre at 7.5, so the box's centre must lie
    // between 6.5 and 8.5.
    EXPECT_NEAR((top + bottom) / 2.0, (bounds.top + bounds.bottom - 1) / 2.0, 1.0) << "row " << row;
  }
  SelectObject(memory, old);
  DeleteObject(picture);
  DeleteDC(memory);
}

}  // namespace
}  // namespace flinkolo
