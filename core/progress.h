#pragma once
// The progress page (page 100) that the optimization and the restore wizard share,
// and ReportProgress, through which all long work reports what it does.
#include <cstdint>
#include <string>

namespace flinkolo {

namespace os {
class Label;
}

enum class StatusIcon { None, Ok, This };

// The elements of the progress page, by their names: lblTaskDescription, lblStep(n),
// picStatus(n), lblDatei and pgStatus. Positions are in twips.
class ProgressPage {
 public:
  virtual ~ProgressPage() = default;
  virtual void SetTaskDescription(const std::string& text) = 0;
  // The highest element number of lblStep (1 when only the first exists).
  virtual int HighestLine() const = 0;
  // Whether lblStep(n) exists in this window; elements are created on demand, so not every
  // number up to the highest has one.
  virtual bool HasLine(int n) const = 0;
  // Creates lblStep(n) and picStatus(n) as hidden copies of element 1; nothing when they exist.
  virtual void CreateLine(int n) = 0;
  virtual int LineTop(int n) const = 0;
  virtual int LineHeight(int n) const = 0;
  // Moves lblStep(n) and picStatus(n) to the top given and shows both.
  virtual void PlaceAndShowLine(int n, int top) = 0;
  virtual void SetLineText(int n, const std::string& text) = 0;
  virtual void SetLineIcon(int n, StatusIcon icon) = 0;
  virtual void PlaceDetail(int top) = 0;
  virtual void ShowDetail(bool visible) = 0;
  virtual os::Label& Detail() = 0;  // lblDatei
  // pgStatus: shown as a moving marquee in front, or hidden.
  virtual void ShowBar(bool visible) = 0;
  // Draws at once the last texts, symbols and places given: the pause that follows a new line lets
  // no window event run, and the page must not show half of its change for that second. A page
  // whose elements draw themselves when they change needs nothing.
  virtual void Paint() {}
};

// A window that has a progress page (the two wizards).
class ProgressHost {
 public:
  virtual ~ProgressHost() = default;
  virtual ProgressPage& progressPage() = 0;
};

// The line number of the previous call, shared by both wizards for the life of the program.
extern std::int16_t intLastLine;

void ReportProgress(const std::string& title, std::int16_t lineNo, const std::string& lineText,
                    const std::string& detail, bool showBar);

}  // namespace flinkolo
