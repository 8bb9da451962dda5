#pragma once
// A wizard whose progress page keeps every text it was given, in order, for the tests of
// the engine steps that report through ReportProgress.
#include <map>
#include <string>
#include <vector>

#include "core/progress.h"
#include "os/fake/fake_platform.h"

namespace flinkolo::test {

class RecordingLabel : public os::fake::FakeLabel {
 public:
  RecordingLabel() : FakeLabel(6135, 10) {}
  void SetCaption(const std::string& text) override {
    FakeLabel::SetCaption(text);
    if (!text.empty()) shown.push_back(text);
  }
  std::vector<std::string> shown;  // every text but the emptying ones
};

class RecordingProgressPage : public ProgressPage {
 public:
  void SetTaskDescription(const std::string& text) override { titles.push_back(text); }
  int HighestLine() const override { return 1; }
  bool HasLine(int n) const override { return n == 1; }
  void CreateLine(int) override {}
  int LineTop(int) const override { return 2040; }
  int LineHeight(int) const override { return 375; }
  void PlaceAndShowLine(int, int) override {}
  void SetLineText(int n, const std::string& text) override {
    if (text.empty()) return;
    lineTexts.push_back(text);
    lines[n] = text;
  }
  void SetLineIcon(int, StatusIcon) override {}
  void PlaceDetail(int) override {}
  void ShowDetail(bool) override {}
  os::Label& Detail() override { return detail; }
  void ShowBar(bool visible) override {
    bar = visible;
    bars.push_back(visible);
  }

  std::vector<std::string> titles;
  std::vector<std::string> lineTexts;  // every text a line was given but the emptying ones
  std::map<int, std::string> lines;    // the last of them by line
  RecordingLabel detail;
  bool bar = false;
  std::vector<bool> bars;  // every showing or hiding of the bar
};

class RecordingWizard : public os::fake::FakeForm, public ProgressHost {
 public:
  RecordingWizard() : FakeForm("frmAssistentOptimizer") {}
  ProgressPage& progressPage() override { return page; }
  RecordingProgressPage page;
};

}  // namespace flinkolo::test
