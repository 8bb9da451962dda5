#pragma once
// The progress page's elements as Windows controls on the page panel.
#include <windows.h>

#include <map>
#include <string>

#include "core/progress.h"
#include "os/win/form_win.h"
#include "os/win/unique_handle.h"

namespace flinkolo {

// The detail line, which the work may change for every file it deletes: its text is measured
// on a memory DC, and a new text replaces one shown less than kInterval ago only when the
// interval is up (a timer shows the last one), so that a walk costs no repaint per file.
class DeferredLabel : public os::Label {
 public:
  static constexpr UINT kInterval = 50;  // milliseconds
  DeferredLabel(HWND control, HFONT font);
  ~DeferredLabel() override;
  DeferredLabel(const DeferredLabel&) = delete;
  DeferredLabel& operator=(const DeferredLabel&) = delete;
  int Width() const override;
  int TextWidth(const std::string& text) const override;
  std::string Caption() const override { return caption_; }
  void SetCaption(const std::string& caption) override;
  // Shows a text that waits for its interval at once.
  void ShowPending() {
    if (pending_) Show();
  }

 private:
  static void CALLBACK ShowLater(HWND control, UINT message, UINT_PTR self, DWORD tick);
  void Show();

  HWND control_;
  os::win::UniqueHdc measure_;
  std::string caption_;  // the text set last
  std::string shown_;    // the text on the screen
  DWORD shownAt_ = 0;
  bool pending_ = false;
};

class Win32ProgressPage : public ProgressPage {
 public:
  // Creates the elements on the panel; line 1 and the task label carry their first texts.
  Win32ProgressPage(os::win::Win32Form& form, HWND panel, HFONT font, const std::string& firstLine,
                    const std::string& firstTask);

  void SetTaskDescription(const std::string& text) override;
  int HighestLine() const override;
  bool HasLine(int n) const override { return lines_.count(n) != 0; }
  void CreateLine(int n) override;
  int LineTop(int n) const override;
  int LineHeight(int n) const override;
  void PlaceAndShowLine(int n, int top) override;
  void SetLineText(int n, const std::string& text) override;
  void SetLineIcon(int n, StatusIcon icon) override;
  void PlaceDetail(int top) override;
  void ShowDetail(bool visible) override;
  os::Label& Detail() override { return detailLabel_; }
  void ShowBar(bool visible) override;
  void Paint() override;

  // For tests and the page pictures.
  HWND lblTaskDescription() const { return task_; }
  HWND lblStep(int n) const;
  HWND lblDatei() const { return detail_; }
  HWND pgStatus() const { return bar_; }
  StatusIcon IconOf(int n) const;

 private:
  struct Line {
    HWND label = nullptr;
    HWND picture = nullptr;
    int top = 0;  // twips
    StatusIcon icon = StatusIcon::None;
    std::string text;
  };
  HWND Make(const wchar_t* cls, DWORD style, int x, int y, int width, int height,
            const std::string& text) const;
  void Move(HWND control, int x, int y, int width, int height) const;

  os::win::Win32Form& form_;
  HWND panel_;
  HFONT font_;
  HWND task_;
  HWND detail_;
  HWND bar_;
  DeferredLabel detailLabel_;
  std::map<int, Line> lines_;
  os::win::UniqueHicon ok_;
  os::win::UniqueHicon this_;
};

}  // namespace flinkolo
