#include "core/progress.h"

#include "core/file_system.h"
#include "core/program_state.h"
#include "core/texts.h"
#include "os/forms.h"
#include "os/platform.h"

namespace flinkolo {

std::int16_t intLastLine = 0;

void ReportProgress(const std::string& title, std::int16_t lineNo, const std::string& lineText,
                    const std::string& detail, bool showBar) {
  // One item after another on the same line (a walk reports every file it deletes) lets the events
  // run at most every 10 ms, as the long file loops do, and the page draws what it was given then: a
  // pass of the event queue, or a drawing, for every item would cost more than the item itself.
  const bool nextItem = title.empty() && lineNo == intLastLine;
  // Without a wizard to write into, only the pacing and the event pump remain.
  auto* host = dynamic_cast<ProgressHost*>(gfrmCurrentWizard);
  if (host) {
    ProgressPage& page = host->progressPage();
    const std::string shownTitle =
        gblnRestoreMode && !title.empty() ? FormatText("Rückgängig:") + " " + title : title;
    page.ShowBar(showBar);
    if (!shownTitle.empty()) {
      page.SetTaskDescription(shownTitle);
      for (int n = 1; n <= page.HighestLine(); ++n) {
        page.SetLineText(n, "");
        page.SetLineIcon(n, StatusIcon::None);
      }
    }
    if (lineNo != intLastLine) {
      page.ShowDetail(false);
      // Line 0 names no element: what would address it is left out.
      if (lineNo > 1) {
        page.CreateLine(lineNo);
        // Under the previous call's line. After line 0, or after a line that this window does not
        // have (the other wizard's work left it), the new line stays where it is.
        const bool under = intLastLine >= 1 && page.HasLine(intLastLine);
        const int top =
            under ? page.LineTop(intLastLine) + page.LineHeight(intLastLine) : page.LineTop(lineNo);
        page.PlaceAndShowLine(lineNo, top);
        page.SetLineIcon(lineNo, StatusIcon::None);
        if (under) page.SetLineIcon(intLastLine, StatusIcon::Ok);
      }
      if (lineNo >= 1) page.PlaceDetail(page.LineTop(lineNo) + page.LineHeight(lineNo));
      page.Detail().SetCaption("");
      page.ShowDetail(true);
      if (lineNo >= 1) {
        if (!lineText.empty())
          page.SetLineIcon(lineNo, StatusIcon::This);
        else
          page.SetLineText(lineNo, "");
      }
    }
    if (!lineText.empty() && lineNo >= 1) page.SetLineText(lineNo, lineText);
    if (!detail.empty()) FitLabelCaption(page.Detail(), detail);
    if (!nextItem) page.Paint();
  }
  auto& clock = *os::Current().clock;
  if (lineNo != 0 && lineNo != intLastLine) clock.Sleep(1000);
  intLastLine = lineNo;
  if (nextItem)
    YieldToWindowsIfDue();
  else
    clock.DoEvents();
}

}  // namespace flinkolo
