#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "core/file_system.h"
#include "core/program_state.h"
#include "core/progress.h"
#include "os/fake/fake_platform.h"

namespace flinkolo {
namespace {

// The progress page as plain data: line elements with top, text, icon and visibility.
class FakeProgressPage : public ProgressPage {
 public:
  struct Line {
    int top = 2040;
    std::string text;
    StatusIcon icon = StatusIcon::None;
    bool visible = false;
  };
  FakeProgressPage() : detail(6135, 100) { lines[1] = {2040, "Beenden: ", StatusIcon::None, true}; }

  void SetTaskDescription(const std::string& text) override { task = text; }
  // The map is ordered, so its last key is the highest line number.
  int HighestLine() const override { return lines.rbegin()->first; }
  bool HasLine(int n) const override { return lines.count(n) != 0; }
  void CreateLine(int n) override {
    if (!lines.count(n)) lines[n] = {lines[1].top, "", StatusIcon::None, false};
  }
  // A missing element has neither place nor height, as on the window.
  int LineTop(int n) const override { return lines.count(n) ? lines.at(n).top : 0; }
  int LineHeight(int n) const override { return lines.count(n) ? 375 : 0; }
  void PlaceAndShowLine(int n, int top) override {
    lines[n].top = top;
    lines[n].visible = true;
  }
  void SetLineText(int n, const std::string& text) override {
    if (lines.count(n)) lines[n].text = text;
  }
  void SetLineIcon(int n, StatusIcon icon) override {
    if (lines.count(n))
      lines[n].icon = icon;
    else
      iconsOfMissingLines.push_back(n);
  }
  void PlaceDetail(int top) override { detailTop = top; }
  void ShowDetail(bool visible) override { detailVisible = visible; }
  os::Label& Detail() override { return detail; }
  void ShowBar(bool visible) override { bar = visible; }
  // What the screen shows from this moment: the lines, the detail, and when it was drawn.
  void Paint() override {
    // A page without a clock stamps its snapshots with 0 ms.
    std::string shown = std::to_string(clock ? clock->nowMs : 0) + "ms";
    for (const auto& [n, line] : lines)
      if (line.visible)
        shown += " | " + std::to_string(n) + ":" + line.text + (line.icon == StatusIcon::This ? " >" : "") +
                 (line.icon == StatusIcon::Ok ? " ok" : "");
    if (detailVisible) shown += " | " + detail.Caption();
    paints.push_back(shown);
  }

  std::string task = "Laufende Prozesse beenden.";
  std::map<int, Line> lines;
  os::fake::FakeLabel detail;  // 61 characters fit
  int detailTop = 2400;
  bool detailVisible = true;
  bool bar = false;
  std::vector<int> iconsOfMissingLines;
  std::vector<std::string> paints;
  const os::fake::FakeClock* clock = nullptr;
};

class Wizard : public os::fake::FakeForm, public ProgressHost {
 public:
  Wizard() : FakeForm("frmAssistentOptimizer") {}
  ProgressPage& progressPage() override { return page; }
  FakeProgressPage page;
};

class ReportProgressTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProgramState();
    // 0 means no line has been reported yet; the wizard becomes the current one so ReportProgress
    // writes to its page, and the page gets the clock to stamp its paints.
    intLastLine = 0;
    gfrmCurrentWizard = &wizard_;
    wizard_.page.clock = &platform_.clock;
  }
  void TearDown() override { ResetProgramState(); }
  FakeProgressPage& page() { return wizard_.page; }
  os::fake::FakePlatform platform_;
  Wizard wizard_;
};

TEST_F(ReportProgressTest, LinesGrowUnderEachOtherWithIconsAndOneSecondEach) {
  ReportProgress("Dienste", 0, "", "", true);
  EXPECT_EQ(page().task, "Dienste");
  EXPECT_EQ(page().lines[1].text, "");
  EXPECT_TRUE(page().bar);
  EXPECT_EQ(platform_.clock.nowMs, 0u);

  ReportProgress("", 1, "Dienst A", "", false);
  ReportProgress("", 2, "Dienst B", "", false);
  ReportProgress("", 3, "Dienst C", "", false);
  EXPECT_FALSE(page().bar);
  // Each new line pauses one second, so three lines take 3000 ms. Line n sits at 2040 + (n − 1) ×
  // 375, earlier lines get Ok, the newest gets This, and the detail moves under the newest line;
  // each of the four calls yields once.
  EXPECT_EQ(platform_.clock.nowMs, 3000u);
  EXPECT_EQ(page().lines[2].top, 2040 + 375);
  EXPECT_EQ(page().lines[3].top, 2040 + 2 * 375);
  EXPECT_EQ(page().lines[1].icon, StatusIcon::Ok);
  EXPECT_EQ(page().lines[2].icon, StatusIcon::Ok);
  EXPECT_EQ(page().lines[3].icon, StatusIcon::This);
  EXPECT_EQ(page().lines[3].text, "Dienst C");
  EXPECT_TRUE(page().lines[3].visible);
  EXPECT_EQ(page().detailTop, 2040 + 3 * 375);
  EXPECT_TRUE(page().detailVisible);
  EXPECT_EQ(platform_.clock.doEventsCalls, 4);
  EXPECT_EQ(intLastLine, 3);
}

TEST_F(ReportProgressTest, WhatANewLineShowsIsDrawnWholeBeforeItsPause) {
  ReportProgress("Programme deinstallieren", 0, "", "", false);
  ReportProgress("", 1, "Programm:", "Blauwal Update", false);
  ReportProgress("", 1, "", "Flotte Drucker", false);  // the next item: drawn with the events
  ReportProgress("", 2, "Dienste:", "Kranich", false);
  EXPECT_EQ(page().paints, (std::vector<std::string>{
                               "0ms | 1: | ",
                               "0ms | 1:Programm: > | Blauwal Update",
                               "1000ms | 1:Programm: ok | 2:Dienste: > | Kranich",
                           }));
  EXPECT_EQ(platform_.clock.nowMs, 2000u);
}

TEST_F(ReportProgressTest, SameLineChangesOnlyTheDetailWithoutPause) {
  ReportProgress("Prozesse", 0, "", "", false);
  ReportProgress("", 1, "Beenden:", "", false);
  const auto afterLine = platform_.clock.nowMs;
  ReportProgress("", 1, "", "notepad.exe", false);
  EXPECT_EQ(platform_.clock.nowMs, afterLine);
  EXPECT_EQ(page().detail.caption, "notepad.exe");
  EXPECT_EQ(page().lines[1].text, "Beenden:");
  // Too wide: cut from the left behind "..".
  ReportProgress("", 1, "", "C:\\" + std::string(100, 'x') + "\\ende.exe", false);
  // The path overflows the 61 characters: ".." plus the last 59, which are 50 x's and "\ende.exe".
  EXPECT_EQ(page().detail.caption, ".." + std::string(50, 'x') + "\\ende.exe");
}

TEST_F(ReportProgressTest, ItemsOnOneLineLetWindowEventsRunAtMostEvery10Ms) {
  ReportProgress("Temporäre Ordner leeren", 0, "", "", false);
  ReportProgress("", 1, "Temporäre Datei entfernen:", "C:\\Temp\\a.tmp", false);
  EXPECT_EQ(platform_.clock.doEventsCalls, 2);
  // Starts the 10 ms window afresh after the two calls that yielded at once.
  LastYieldTick = platform_.clock.TickCount();
  for (int i = 0; i < 30; ++i) {
    ReportProgress("", 1, "Temporäre Datei entfernen:", "C:\\Temp\\f" + std::to_string(i), false);
    platform_.clock.Sleep(4);
  }
  // With 4 ms per file, after every third file (12 ms > 10 ms); each file is shown all the same.
  EXPECT_EQ(platform_.clock.doEventsCalls, 2 + 9);
  EXPECT_EQ(page().detail.caption, "C:\\Temp\\f29");
  // A new title or a new line lets them run at once.
  ReportProgress("", 2, "Zeile zwei", "", false);
  ReportProgress("Nächste Aufgabe", 2, "", "", false);
  EXPECT_EQ(platform_.clock.doEventsCalls, 2 + 9 + 2);
}

TEST_F(ReportProgressTest, ATitleClearsAllLinesButKeepsThemWhereTheyAre) {
  ReportProgress("", 1, "eins", "", false);
  ReportProgress("", 2, "zwei", "", false);
  // A title empties the text and icon of every line but leaves them visible and where they are.
  ReportProgress("Neue Aufgabe", 0, "", "", false);
  EXPECT_EQ(page().lines[1].text, "");
  EXPECT_EQ(page().lines[2].text, "");
  EXPECT_EQ(page().lines[2].icon, StatusIcon::None);
  EXPECT_TRUE(page().lines[2].visible);
  EXPECT_EQ(page().lines[2].top, 2040 + 375);
  // Line 0 after a line: the detail line is emptied in place and shown, no pause.
  const auto before = platform_.clock.nowMs;
  EXPECT_EQ(page().detail.caption, "");
  EXPECT_EQ(platform_.clock.nowMs, before);
  // The next task reuses the elements.
  ReportProgress("", 1, "wieder eins", "", false);
  EXPECT_EQ(page().lines[1].icon, StatusIcon::This);
  EXPECT_EQ(page().lines.size(), 2u);
}

TEST_F(ReportProgressTest, EmptyLineTextEmptiesANewLine) {
  ReportProgress("", 1, "eins", "", false);
  page().lines[2] = {9999, "alt", StatusIcon::Ok, false};
  ReportProgress("", 2, "", "", false);
  EXPECT_EQ(page().lines[2].text, "");
  EXPECT_EQ(page().lines[2].icon, StatusIcon::None);
  EXPECT_EQ(page().lines[2].top, 2040 + 375);  // an existing element is moved, not created again
}

TEST_F(ReportProgressTest, ALineLeftByTheOtherWizardMovesNothing) {
  ReportProgress("", 1, "eins", "", false);
  ReportProgress("", 2, "zwei", "", false);
  ReportProgress("", 3, "drei", "", false);
  // The other wizard's work ended on its line 6, which this window does not have.
  intLastLine = 6;
  ReportProgress("", 2, "wieder zwei", "", false);
  EXPECT_EQ(page().lines[2].top, 2040 + 375);  // not over the title
  EXPECT_EQ(page().lines[2].icon, StatusIcon::This);
  EXPECT_EQ(page().detailTop, 2040 + 2 * 375);
  intLastLine = 6;
  ReportProgress("", 4, "vier", "", false);
  EXPECT_EQ(page().lines[4].top, 2040);  // a new element stays where element 1 is
  EXPECT_TRUE(page().lines[4].visible);
  EXPECT_EQ(page().lines[4].text, "vier");
  EXPECT_TRUE(page().iconsOfMissingLines.empty());
  EXPECT_FALSE(page().HasLine(6));
}

TEST_F(ReportProgressTest, RestoreModePrefixesTitlesOnly) {
  gblnRestoreMode = true;
  ReportProgress("Dienste", 0, "", "", false);
  EXPECT_EQ(page().task, "Rückgängig: Dienste");
  // A line call sets no title, so the prefixed title stays.
  ReportProgress("", 1, "Dienst", "", false);
  EXPECT_EQ(page().task, "Rückgängig: Dienste");
  gblnRestoreMode = false;
  ReportProgress("Dienste", 0, "", "", false);
  EXPECT_EQ(page().task, "Dienste");
}

TEST_F(ReportProgressTest, WithoutAWizardOnlyPacingAndEventsRemain) {
  gfrmCurrentWizard = nullptr;
  // With no current wizard nothing is drawn, yet the one-second pause for the new line, one yield
  // and the update of intLastLine still happen.
  ReportProgress("Titel", 1, "Zeile", "Detail", true);
  EXPECT_EQ(platform_.clock.nowMs, 1000u);
  EXPECT_EQ(platform_.clock.doEventsCalls, 1);
  EXPECT_EQ(intLastLine, 1);
}

}  // namespace
}  // namespace flinkolo
