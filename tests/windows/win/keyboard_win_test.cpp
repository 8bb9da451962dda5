// The keyboard of the program's real windows under Wine: keys go in as the keyboard sends them
// (SendInput) and through the program's own message loop; the machine behind the windows is the
// in-memory fake, with its clock.
#include <windows.h>
// After windows.h, which it needs.
#include <commctrl.h>

#include <gtest/gtest.h>

#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

#include "core/loaded_forms.h"
#include "core/program_state.h"
#include "core/progress.h"
#include "core/settings.h"
#include "engine/change_log.h"
#include "engine/services.h"
#include "os/fake/fake_platform.h"
#include "os/win/platform_win.h"
#include "os/win/text_win.h"
#include "restore/restore_wizard_win.h"
#include "tests/wizard/win/wizard_test_support_win.h"
#include "windows/main_window_win.h"
#include "wizard/default_work.h"
#include "wizard/defrag.h"
#include "wizard/optimizer_wizard_win.h"

namespace flinkolo {
namespace {

// The program's message loop and a keyboard that types into it.
class Keyboard {
 public:
  // Each key goes down in turn, then up in the reverse order; then the loop runs.
  void Press(std::initializer_list<WORD> keys) {
    std::vector<INPUT> input;
    for (const WORD key : keys) input.push_back(Key(key, 0));
    for (auto key = std::rbegin(keys); key != std::rend(keys); ++key)
      input.push_back(Key(*key, KEYEVENTF_KEYUP));
    Send(input);
  }
  // A key held down until the keyboard repeats it once, then let go.
  void Hold(WORD key) { Send({Key(key, 0), Key(key, 0), Key(key, KEYEVENTF_KEYUP)}); }
  // The loop of the program, as Main and every pause run it.
  void RunLoop() {
    for (int i = 0; i < 3; ++i) loop_.DoEvents();
  }

 private:
  static INPUT Key(WORD key, DWORD flags) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    input.ki.wScan = static_cast<WORD>(MapVirtualKeyW(key, MAPVK_VK_TO_VSC));
    input.ki.dwFlags = flags;
    return input;
  }
  void Send(std::vector<INPUT> input) {
    ASSERT_EQ(SendInput(static_cast<UINT>(input.size()), input.data(), sizeof(INPUT)), input.size());
    RunLoop();
  }
  os::win::WinClock loop_;
};

std::string Name(HWND control) {
  if (!control) return "(none)";
  const std::string text = os::win::WindowText(control);
  if (!text.empty()) return text;
  wchar_t cls[64] = {};
  GetClassNameW(control, cls, 64);
  return os::win::Narrow(cls) + " " + std::to_string(GetDlgCtrlID(control));
}

// Where the focus goes with each press of the keys, `count` times.
std::vector<HWND> FocusWalk(Keyboard& keyboard, std::initializer_list<WORD> keys, std::size_t count) {
  std::vector<HWND> walk;
  for (std::size_t i = 0; i < count; ++i) {
    keyboard.Press(keys);
    walk.push_back(GetFocus());
  }
  return walk;
}

// The same by the controls' captions.
std::vector<std::string> NamedFocusWalk(Keyboard& keyboard, std::initializer_list<WORD> keys,
                                        std::size_t count) {
  std::vector<std::string> names;
  for (const HWND control : FocusWalk(keyboard, keys, count)) names.push_back(Name(control));
  return names;
}

bool Checked(HWND button) { return SendMessageW(button, BM_GETCHECK, 0, 0) == BST_CHECKED; }

LONG_PTR ButtonType(HWND button) { return GetWindowLongPtrW(button, GWL_STYLE) & BS_TYPEMASK; }

class KeyboardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProgramState();
    intLastLine = 0;
    gsAppTitle = kDefaultProductTitle;
  }
  void TearDown() override {
    platform_.ui.answers.clear();
    for (os::Form* form : LoadedForms()) form->Close();
    ResetProgramState();
  }

  os::fake::FakePlatform platform_;
  Keyboard keyboard_;
};

class WizardKeyboard : public KeyboardTest {
 protected:
  void SetUp() override {
    KeyboardTest::SetUp();
    work_.wizard = &wizard_.logic();
    work_.defrag = &wizard_.defragPages();
  }
  void Open(int page) {
    wizard_.Show(nullptr);
    ShowPage(page);
  }
  void ShowPage(int page) { ShowWizardPage(wizard_, page); }
  int VisiblePage() { return VisibleWizardPage(wizard_); }
  HWND Button(WizardButton which) { return wizard_.button(which); }
  HWND Function(WindowsFunction function) { return wizard_.windowsFunctionsPage().button(function); }
  HWND Defrag(DefragChoice choice) { return wizard_.defragPages().option(choice); }

  RecordingWork work_;
  frmAssistentOptimizer wizard_{work_};
};

// Tab goes through the page's controls in reading order, then ?, Schliessen, Zurück, Weiter; a
// button that cannot be pressed and the controls of the hidden pages are passed by, and an option
// group is one stop, at its selected option. Shift+Tab goes the other way.
TEST_F(WizardKeyboard, TabGoesThroughEveryPageInReadingOrder) {
  using W = frmAssistentOptimizer&;
  struct Case {
    const char* name;
    int page;
    std::vector<HWND (*)(W)> controls;  // the page's, in reading order
    bool back, next;                    // whether Zurück and Weiter can be pressed there
    // Where the page's controls differ on the way back: the list of page 130 that has had the
    // focus has selected "Ja, diese Programme:".
    std::vector<HWND (*)(W)> controlsBack = {};
  };
  const Case cases[] = {
      {"5: the step list", kPageSelectSteps, {[](W w) { return w.lvSteps(); }}, true, true},
      {"10: nothing of its own, no way back", kPageQuick, {}, false, true},
      {"20: the selected option",
       kPageEndProcesses,
       {[](W w) { return w.optTouchNoProcesses(); }},
       true,
       true},
      {"100: neither back nor on", kPageProgress, {}, false, false},
      {"120: the four function buttons from the top",
       kPageWindowsFunctions,
       {[](W w) { return w.windowsFunctionsPage().button(WindowsFunction::Aero); },
        [](W w) { return w.windowsFunctionsPage().button(WindowsFunction::Jugendschutz); },
        [](W w) { return w.windowsFunctionsPage().button(WindowsFunction::IndexedSearch); },
        [](W w) { return w.windowsFunctionsPage().button(WindowsFunction::TimeSynchronisation); }},
       true,
       true},
      {"130: the selected option, then the list",
       kPageAllowedPrograms,
       {[](W w) { return w.allowedProgramsPage().optAdjustNoPrograms(); },
        [](W w) { return w.allowedProgramsPage().lvProgrammeWindow(); }},
       true,
       true},
      {"132: the list",
       kPageUninstall,
       {[](W w) { return w.uninstallPage().lvUninstallWindow(); }},
       true,
       true},
      {"140: the selected option",
       kPageDefrag,
       {[](W w) { return w.defragPages().option(DefragChoice::NotNow); }},
       true,
       true},
      {"150: the check box",
       kPageDefragRunning,
       {[](W w) { return w.defragPages().chkRestart(); }},
       true,
       true},
      {"200: nothing of its own, no way back", kPageFinished, {}, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Open(c.page);
    const auto cycleOf = [&](const std::vector<HWND (*)(W)>& controls) {
      std::vector<HWND> cycle;
      for (const auto& control : controls) cycle.push_back(control(wizard_));
      cycle.push_back(wizard_.cmdInfo());
      cycle.push_back(Button(WizardButton::Close));
      if (c.back) cycle.push_back(Button(WizardButton::Back));
      if (c.next) cycle.push_back(Button(WizardButton::Next));
      return cycle;
    };
    const std::vector<HWND> cycle = cycleOf(c.controls);
    const std::vector<HWND> cycleBack = cycleOf(c.controlsBack.empty() ? c.controls : c.controlsBack);
    // From "?" once round, forward and then back.
    const std::size_t start = c.controls.size(), n = cycle.size();
    std::vector<HWND> forward, backward;
    for (std::size_t i = 1; i <= n; ++i) {
      forward.push_back(cycle[(start + i) % n]);
      backward.push_back(cycleBack[(start + n - i) % n]);
    }
    SetFocus(wizard_.cmdInfo());
    EXPECT_EQ(FocusWalk(keyboard_, {VK_TAB}, n), forward);
    EXPECT_EQ(FocusWalk(keyboard_, {VK_SHIFT, VK_TAB}, n), backward);
    wizard_.Close();
  }
}

TEST_F(WizardKeyboard, TabStopsAtTheSelectedOptionOfAGroupAndAtThePickersOfLater) {
  Open(kPageDefrag);
  SendMessageW(Defrag(DefragChoice::Later), BM_CLICK, 0, 0);  // "Später defragmentieren" with its pickers
  keyboard_.RunLoop();
  ASSERT_TRUE(Checked(Defrag(DefragChoice::Later)));
  SetFocus(wizard_.cmdInfo());
  EXPECT_EQ(FocusWalk(keyboard_, {VK_SHIFT, VK_TAB}, 4),
            (std::vector<HWND>{wizard_.defragPages().dtTime(), wizard_.defragPages().dtDate(),
                               Defrag(DefragChoice::Later), Button(WizardButton::Next)}));
}

// Enter presses Next wherever the focus is on no other push button, and the page goes on as with a
// click; on the progress page, where Next is disabled, it does nothing.
TEST_F(WizardKeyboard, EnterPressesNextOnEveryPage) {
  struct Case {
    const char* name;
    int page;
    int next;  // the page Enter leads to
  };
  const Case cases[] = {
      {"5: on to the processes page", kPageSelectSteps, kPageEndProcesses},
      {"10", kPageQuick, kPageEndProcesses},
      {"20: the run, then the functions page", kPageEndProcesses, kPageWindowsFunctions},
      {"100: Next is disabled", kPageProgress, kPageProgress},
      {"120", kPageWindowsFunctions, kPageAllowedPrograms},
      {"130", kPageAllowedPrograms, kPageUninstall},
      {"132", kPageUninstall, kPageDefrag},
      {"140: not now", kPageDefrag, kPageFinished},
      {"200: the restart", kPageFinished, kPageFinished},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    work_.runs = work_.restarts = 0;
    Open(c.page);
    SetFocus(wizard_.hwnd());
    keyboard_.Press({VK_RETURN});
    EXPECT_EQ(VisiblePage(), c.next);
    EXPECT_EQ(work_.runs, c.page == kPageEndProcesses ? 1 : 0);
    EXPECT_EQ(work_.restarts, c.page == kPageFinished ? 1 : 0);
    wizard_.Close();
  }
}

// The focus on another push button: Enter presses that one, which also looks like the default
// button then; on an option or a list it is Next again.
TEST_F(WizardKeyboard, EnterPressesTheFocusedButtonWhichLooksLikeTheDefault) {
  Open(kPageEndProcesses);
  EXPECT_EQ(ButtonType(Button(WizardButton::Next)), BS_DEFPUSHBUTTON);
  SetFocus(wizard_.optTouchNoProcesses());
  keyboard_.Press({VK_TAB, VK_TAB, VK_TAB});  // ?, Schliessen, Zurück
  ASSERT_EQ(GetFocus(), Button(WizardButton::Back));
  EXPECT_EQ(ButtonType(Button(WizardButton::Back)), BS_DEFPUSHBUTTON);
  EXPECT_EQ(ButtonType(Button(WizardButton::Next)), BS_PUSHBUTTON);
  keyboard_.Press({VK_RETURN});
  EXPECT_EQ(VisiblePage(), kPageQuick);
  // Back is disabled there, and the focus goes on to Next, where Tab and Enter go on from.
  EXPECT_EQ(GetFocus(), Button(WizardButton::Next));
  EXPECT_EQ(ButtonType(Button(WizardButton::Next)), BS_DEFPUSHBUTTON);

  ShowPage(kPageEndProcesses);
  SetFocus(wizard_.optTouchNoProcesses());
  keyboard_.RunLoop();
  EXPECT_EQ(ButtonType(Button(WizardButton::Next)), BS_DEFPUSHBUTTON);
  EXPECT_EQ(ButtonType(Button(WizardButton::Back)), BS_PUSHBUTTON);
  keyboard_.Press({VK_RETURN});
  EXPECT_EQ(work_.runs, 1);
}

// Enter on Next right after a page change is the second click of a double-click: it does not start
// the run of the page it has just shown; after the double-click time it does. A held Enter
// presses once.
TEST_F(WizardKeyboard, EnterDoesNotStartTheRunOfAPageShownAMomentAgo) {
  platform_.ui.doubleClickMs = 500;
  Open(kPageQuick);
  platform_.clock.Sleep(2000);
  keyboard_.Press({VK_RETURN});
  ASSERT_EQ(VisiblePage(), kPageEndProcesses);
  keyboard_.Press({VK_RETURN});
  EXPECT_EQ(VisiblePage(), kPageEndProcesses);
  EXPECT_EQ(work_.runs, 0);
  platform_.clock.Sleep(500);
  keyboard_.Press({VK_RETURN});
  EXPECT_EQ(work_.runs, 1);
  wizard_.Close();

  platform_.ui.doubleClickMs = 0;  // no guard: only the key's repeat is left to stop it
  work_.runs = 0;
  Open(kPageQuick);
  keyboard_.Hold(VK_RETURN);
  EXPECT_EQ(VisiblePage(), kPageEndProcesses);
  EXPECT_EQ(work_.runs, 0);
}

// Esc does what the close box does: with a restart advised, the restart question comes, which the
// close button does not ask; Alt+S presses the close button.
TEST_F(WizardKeyboard, EscIsTheCloseBoxAndAltSTheCloseButton) {
  for (int page : {kPageQuick, kPageEndProcesses, kPageAllowedPrograms, kPageDefrag, kPageFinished}) {
    SCOPED_TRACE(page);
    gblnRestartRequired = true;
    platform_.ui.shown.clear();
    Open(page);
    SetFocus(Button(WizardButton::Next));
    keyboard_.Press({VK_ESCAPE});
    EXPECT_FALSE(wizard_.IsLoaded());
    ASSERT_EQ(platform_.ui.shown.size(), 1u);
    EXPECT_EQ(platform_.ui.shown[0].caption, "Neustart erforderlich");
  }
  platform_.ui.shown.clear();
  Open(kPageEndProcesses);
  SetFocus(wizard_.optTouchNoProcesses());
  keyboard_.Press({VK_MENU, 'S'});
  EXPECT_FALSE(wizard_.IsLoaded());
  EXPECT_TRUE(platform_.ui.shown.empty());
}

TEST_F(WizardKeyboard, ArrowsMoveWithinAnOptionGroupAndSelect) {
  struct Case {
    const char* name;
    int page;
    std::vector<HWND> options;  // in their order, the first selected at first
  };
  Open(kPageQuick);
  const Case cases[] = {
      {"20", kPageEndProcesses, {wizard_.optTouchNoProcesses(), wizard_.optProzesseBeenden()}},
      {"130",
       kPageAllowedPrograms,
       {wizard_.allowedProgramsPage().optAdjustNoPrograms(),
        wizard_.allowedProgramsPage().optAdjustPrograms()}},
      {"140",
       kPageDefrag,
       {Defrag(DefragChoice::NotNow), Defrag(DefragChoice::Now), Defrag(DefragChoice::Later)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ShowPage(c.page);
    SetFocus(c.options.front());
    ASSERT_TRUE(Checked(c.options.front()));
    const auto selected = [&] {
      std::vector<std::string> names;
      for (const HWND option : c.options)
        if (Checked(option)) names.push_back(Name(option));
      return names;
    };
    // Down through the group and round to the first option, then Up back to the last.
    for (std::size_t i = 1; i <= c.options.size(); ++i) {
      keyboard_.Press({VK_DOWN});
      const HWND expected = c.options[i % c.options.size()];
      EXPECT_EQ(Name(GetFocus()), Name(expected));
      EXPECT_EQ(selected(), std::vector<std::string>{Name(expected)});
    }
    keyboard_.Press({VK_UP});
    EXPECT_EQ(Name(GetFocus()), Name(c.options.back()));
    EXPECT_EQ(selected(), std::vector<std::string>{Name(c.options.back())});
    SendMessageW(c.options.front(), BM_CLICK, 0, 0);
    keyboard_.RunLoop();
  }
  // The later option shows its pickers when the arrows select it, as a click does.
  ShowPage(kPageDefrag);
  SetFocus(Defrag(DefragChoice::Now));
  keyboard_.Press({VK_DOWN});
  EXPECT_TRUE(IsWindowVisible(wizard_.defragPages().picDefragLater()));
}

TEST_F(WizardKeyboard, TabThroughTheListOfPage130KeepsNoProgramsChosenAndSpaceInItTakesItUp) {
  Open(kPageQuick);
  ShowPage(kPageAllowedPrograms);
  const HWND none = wizard_.allowedProgramsPage().optAdjustNoPrograms();
  const HWND programs = wizard_.allowedProgramsPage().optAdjustPrograms();
  const HWND list = wizard_.allowedProgramsPage().lvProgrammeWindow();
  SetFocus(none);
  keyboard_.Press({VK_TAB});
  ASSERT_EQ(GetFocus(), list);
  keyboard_.Press({VK_TAB});  // on to the buttons
  keyboard_.Press({VK_SHIFT, VK_TAB});
  ASSERT_EQ(GetFocus(), list);
  EXPECT_TRUE(Checked(none));
  EXPECT_FALSE(Checked(programs));
  keyboard_.Press({VK_SPACE});  // the user works in the list
  EXPECT_TRUE(Checked(programs));
  EXPECT_FALSE(Checked(none));
}

TEST_F(WizardKeyboard, AFunctionButtonPressedByEnterKeepsTheFocusForTheNextEnter) {
  Open(kPageWindowsFunctions);
  const HWND aero = wizard_.windowsFunctionsPage().button(WindowsFunction::Aero);
  SetFocus(aero);
  keyboard_.Press({VK_RETURN});
  EXPECT_EQ(GetFocus(), aero);
  EXPECT_EQ(VisiblePage(), kPageWindowsFunctions);
}

TEST_F(WizardKeyboard, SpaceTicksListRowsAndCheckBoxes) {
  wizard_.logic().subStartInManualMode();
  wizard_.Show(nullptr);
  SetFocus(wizard_.cmdInfo());
  keyboard_.Press({VK_SHIFT, VK_TAB});  // the step list, before "?"
  ASSERT_EQ(GetFocus(), wizard_.lvSteps());
  keyboard_.Press({VK_SPACE});
  EXPECT_TRUE(wizard_.logic().ToDo("endp"));
  keyboard_.Press({VK_DOWN});
  keyboard_.Press({VK_SPACE});
  EXPECT_TRUE(wizard_.logic().ToDo("deas"));
  keyboard_.Press({VK_SPACE});
  EXPECT_FALSE(wizard_.logic().ToDo("deas"));

  ShowPage(kPageDefragRunning);
  SetFocus(wizard_.defragPages().chkRestart());
  keyboard_.Press({VK_SPACE});
  EXPECT_TRUE(wizard_.defragPages().IsRestartTicked());
}

TEST_F(WizardKeyboard, TheFocusShowsAndComesBackWhenTheWindowIsActiveAgain) {
  Open(kPageEndProcesses);
  EXPECT_EQ(SendMessageW(wizard_.hwnd(), WM_QUERYUISTATE, 0, 0) & UISF_HIDEFOCUS, 0);
  SetFocus(Button(WizardButton::Back));
  frmRestore other;  // another window of the program takes over for a while
  other.Show(nullptr);
  keyboard_.RunLoop();
  ASSERT_NE(GetActiveWindow(), wizard_.hwnd());
  SetForegroundWindow(wizard_.hwnd());
  keyboard_.RunLoop();
  EXPECT_EQ(GetFocus(), Button(WizardButton::Back));
  other.Close();
}

// The first activation puts the focus on Next, where Enter and Space go.
TEST_F(WizardKeyboard, TheWizardOpensWithTheFocusOnNext) {
  wizard_.Show(nullptr);
  keyboard_.RunLoop();
  EXPECT_EQ(GetFocus(), Button(WizardButton::Next));
}

class RestoreKeyboard : public KeyboardTest {
 protected:
  void SetUp() override {
    KeyboardTest::SetUp();
    gblnIsNT = true;
    platform_.shell.folderPaths[os::kCsidlProfile] = "C:\\Users\\Anna";
    platform_.shell.folderPaths[os::kCsidlAppData] = "C:\\Users\\Anna\\AppData\\Roaming";
    platform_.files.AddFolder(ProductDataFolder());
    const std::string service = std::string(kServicesKey) + "TrkWks";
    WriteRegNumber(Hive::LocalMachine, service, "Start", 4);
    WriteRegString(Hive::LocalMachine, service, "DisplayName", "Verteilte Verknüpfungsverfolgung");
    WriteRegNumber(Hive::LocalMachine, service, "Type", 0x20);
    platform_.files.AddFile(ChangeLogPath(), os::kAttrNormal,
                            "\"ChangeService\",\"TrkWks\",\"2\",\"4\",\"\",\"\",\"2011-03-15\"\r\n");
  }
  int VisiblePage() {
    for (int page : kRestorePages)
      if (IsWindowVisible(restore_.frameStep(page))) return page;
    return 0;
  }

  frmRestore restore_;
};

TEST_F(RestoreKeyboard, TabEnterArrowsSpaceAndEsc) {
  restore_.Show(nullptr);
  keyboard_.RunLoop();
  EXPECT_EQ(GetFocus(), restore_.button(RestoreButton::Next));
  EXPECT_EQ(NamedFocusWalk(keyboard_, {VK_TAB}, 4),
            (std::vector<std::string>{"Einzelne Änderungen rückgängig machen (empfohlen)", "?", "&Schliessen",
                                      ">> Weiter..."}));
  EXPECT_EQ(NamedFocusWalk(keyboard_, {VK_SHIFT, VK_TAB}, 2), (std::vector<std::string>{"&Schliessen", "?"}));

  SetFocus(restore_.optRestoreSome());
  keyboard_.Press({VK_DOWN});
  EXPECT_EQ(GetFocus(), restore_.optRestoreEverything());
  EXPECT_TRUE(Checked(restore_.optRestoreEverything()));
  keyboard_.Press({VK_UP});
  EXPECT_TRUE(Checked(restore_.optRestoreSome()));

  keyboard_.Press({VK_RETURN});
  ASSERT_EQ(VisiblePage(), kRestorePageList);
  EXPECT_EQ(GetFocus(), restore_.listWindow());
  EXPECT_EQ(FocusWalk(keyboard_, {VK_TAB}, 5),
            (std::vector<HWND>{restore_.cmdInfo(), restore_.button(RestoreButton::Close),
                               restore_.button(RestoreButton::Back), restore_.button(RestoreButton::Next),
                               restore_.listWindow()}));
  keyboard_.Press({VK_SPACE});
  EXPECT_TRUE(restore_.restoreList().IsChecked(0));
  keyboard_.Press({VK_RETURN});  // the restore
  EXPECT_EQ(VisiblePage(), kRestorePageFinished);
  EXPECT_EQ(ReadRegNumber(Hive::LocalMachine, std::string(kServicesKey) + "TrkWks", "Start", 0), 2);
  EXPECT_EQ(GetFocus(), restore_.button(RestoreButton::Next));
  keyboard_.Press({VK_RETURN});  // "PC neustarten"
  EXPECT_EQ(platform_.shutdown.exitCalls, std::vector<std::uint32_t>{os::kExitReboot});
}

TEST_F(RestoreKeyboard, EscClosesTheWindowOnEveryPageAndAltSToo) {
  for (const int page : {kRestorePageChoice, kRestorePageList, kRestorePageFinished}) {
    SCOPED_TRACE(page);
    restore_.Show(nullptr);
    restore_.logic().miAktStep = page;
    restore_.logic().SubShowStep();
    restore_.logic().subArrangeStep();
    keyboard_.Press({VK_ESCAPE});
    EXPECT_FALSE(restore_.IsLoaded());
  }
  restore_.Show(nullptr);
  keyboard_.Press({VK_MENU, 'S'});
  EXPECT_FALSE(restore_.IsLoaded());
}

class MainWindowKeyboard : public KeyboardTest {
 protected:
  void SetUp() override {
    KeyboardTest::SetUp();
    gfrmMain = &main_;
  }
  void TearDown() override {
    main_.wizard().logic().mblnWorkInProgress = false;
    KeyboardTest::TearDown();
  }
  frmMain main_;
};

// The focus starts on the quick optimization; Tab goes through the buttons in reading order, the
// top row first; Enter presses the focused button, and Esc closes the window as its close box does.
TEST_F(MainWindowKeyboard, TabEnterAndEsc) {
  main_.Show(nullptr);
  keyboard_.RunLoop();
  EXPECT_EQ(Name(GetFocus()), "Schritt für Schritt-Optimierung...");
  EXPECT_EQ(SendMessageW(main_.hwnd(), WM_QUERYUISTATE, 0, 0) & UISF_HIDEFOCUS, 0);
  EXPECT_EQ(NamedFocusWalk(keyboard_, {VK_TAB}, 5),
            (std::vector<std::string>{"Manuelle Optimierung...", "Änderungen rückgängig machen...",
                                      "Optionen", "Hilfe", "Schritt für Schritt-Optimierung..."}));
  EXPECT_EQ(NamedFocusWalk(keyboard_, {VK_SHIFT, VK_TAB}, 1), std::vector<std::string>{"Hilfe"});
  keyboard_.Press({VK_TAB, VK_TAB});
  ASSERT_EQ(Name(GetFocus()), "Manuelle Optimierung...");
  keyboard_.Press({VK_RETURN});
  ASSERT_TRUE(main_.wizard().IsVisible());
  EXPECT_EQ(IsWindowVisible(main_.wizard().frameStep(kPageSelectSteps)), TRUE);
  main_.wizard().Close();

  SetForegroundWindow(main_.hwnd());
  keyboard_.RunLoop();
  keyboard_.Press({VK_ESCAPE});
  EXPECT_FALSE(main_.IsLoaded());
}

}  // namespace
}  // namespace flinkolo
