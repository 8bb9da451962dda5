#include "core/progress_page_win.h"

#include <string>

#include <commctrl.h>

#include "core/file_system.h"
#include "core/program.h"
#include "os/win/decoration_win.h"
#include "os/win/platform_win.h"
#include "os/win/text_win.h"

namespace flinkolo {
namespace {
// Places and sizes in twips.
constexpr int kLineLeft = 600, kLineWidth = 6735, kLineHeight = 375, kFirstLineTop = 2040;
constexpr int kIconLeft = 120, kIconSize = 375;
// A status symbol at its own size in the middle of its place, on the page's background.
constexpr DWORD kIconStyle = SS_ICON | SS_CENTERIMAGE | SS_REALSIZEIMAGE;
constexpr int kDetailLeft = 960, kDetailTop = 2400, kDetailWidth = 6135, kDetailHeight = 495;
}  // namespace

DeferredLabel::DeferredLabel(HWND control, HFONT font)
    : control_(control), measure_(CreateCompatibleDC(nullptr)) {
  // The font the control draws with (CreateControl gives a control without one the GUI font).
  if (measure_)
    SelectObject(measure_.get(), font ? static_cast<HGDIOBJ>(font) : GetStockObject(DEFAULT_GUI_FONT));
}

DeferredLabel::~DeferredLabel() {
  if (pending_) KillTimer(control_, reinterpret_cast<UINT_PTR>(this));
}

int DeferredLabel::Width() const {
  RECT r{};
  GetClientRect(control_, &r);
  return r.right - r.left;
}

int DeferredLabel::TextWidth(const std::string& text) const {
  if (!measure_) return 0;
  const std::wstring wide = os::win::Widen(text);
  SIZE size{};
  GetTextExtentPoint32W(measure_.get(), wide.c_str(), static_cast<int>(wide.size()), &size);
  return size.cx;
}

void DeferredLabel::SetCaption(const std::string& caption) {
  caption_ = caption;
  // An emptied line, the first text after it and a text after a pause show at once.
  if (caption_.empty() || shown_.empty() || GetTickCount() - shownAt_ >= kInterval) {
    Show();
  } else if (!pending_) {
    pending_ =
        SetTimer(control_, reinterpret_cast<UINT_PTR>(this), kInterval, &DeferredLabel::ShowLater) != 0;
  }
}

void CALLBACK DeferredLabel::ShowLater(HWND, UINT, UINT_PTR self, DWORD) {
  reinterpret_cast<DeferredLabel*>(self)->Show();
}

void DeferredLabel::Show() {
  if (pending_) KillTimer(control_, reinterpret_cast<UINT_PTR>(this));
  pending_ = false;
  SetWindowTextW(control_, os::win::Widen(caption_).c_str());
  shown_ = caption_;
  shownAt_ = GetTickCount();
}

Win32ProgressPage::Win32ProgressPage(os::win::Win32Form& form, HWND panel, HFONT font,
                                     const std::string& firstLine, const std::string& firstTask)
    : form_(form),
      panel_(panel),
      font_(font),
      task_(Make(L"STATIC", SS_LEFT, 0, 960, 7335, 855, firstTask)),
      detail_(
          Make(L"STATIC", SS_LEFT | SS_NOPREFIX, kDetailLeft, kDetailTop, kDetailWidth, kDetailHeight, "")),
      bar_(Make(PROGRESS_CLASSW, PBS_MARQUEE, 120, 3240, 7095, 615, "")),
      detailLabel_(detail_, font) {
  ShowWindow(task_, SW_SHOW);
  ShowWindow(detail_, SW_SHOW);
  Line first;
  first.label =
      Make(L"STATIC", SS_LEFT | SS_NOPREFIX, kLineLeft, kFirstLineTop, kLineWidth, kLineHeight, firstLine);
  first.picture =
      Make(L"STATIC", kIconStyle, kIconLeft, kFirstLineTop, kIconSize, kIconSize, "");
  first.top = kFirstLineTop;
  first.text = firstLine;
  ShowWindow(first.label, SW_SHOW);
  ShowWindow(first.picture, SW_SHOW);
  lines_[1] = first;
  ok_ = os::win::LoadPictureIcon(PicturePath("ok.png"));
  this_ = os::win::LoadPictureIcon(PicturePath("this.png"));
}

HWND Win32ProgressPage::Make(const wchar_t* cls, DWORD style, int x, int y, int width, int height,
                             const std::string& text) const {
  return form_.CreateControl(panel_, cls, text, style, {x, y, width, height}, 0, font_);
}

void Win32ProgressPage::Move(HWND control, int x, int y, int width, int height) const {
  SetWindowPos(control, nullptr, form_.TwipsToPixels(x), form_.TwipsToPixels(y), form_.TwipsToPixels(width),
               form_.TwipsToPixels(height), SWP_NOZORDER | SWP_NOACTIVATE);
}

namespace {

// Each new task and each new line of the page is also told to a debugger (and, under Wine, to the trace
// "debugstr"), with the milliseconds the program has paused on purpose so far: bench/run_stages_time.sh
// times the stages of a run by them.
void TellDebugger(const std::string& what) {
  OutputDebugStringA(("PC Flinkolo: " + std::to_string(os::win::SleptMilliseconds()) + " " + what).c_str());
}

}  // namespace

void Win32ProgressPage::SetTaskDescription(const std::string& text) {
  const std::wstring wide = os::win::Widen(text);
  SetWindowTextW(task_, wide.c_str());
  TellDebugger("Aufgabe: " + os::win::ToAnsi(text));
}

int Win32ProgressPage::HighestLine() const { return lines_.rbegin()->first; }

void Win32ProgressPage::CreateLine(int n) {
  if (n < 1 || lines_.count(n)) return;
  Line line;
  line.top = lines_[1].top;
  line.label = Make(L"STATIC", SS_LEFT | SS_NOPREFIX, kLineLeft, line.top, kLineWidth, kLineHeight, "");
  line.picture = Make(L"STATIC", kIconStyle, kIconLeft, line.top, kIconSize, kIconSize, "");
  lines_[n] = line;
}

int Win32ProgressPage::LineTop(int n) const {
  const auto line = lines_.find(n);
  return line == lines_.end() ? 0 : line->second.top;
}

int Win32ProgressPage::LineHeight(int n) const { return lines_.count(n) ? kLineHeight : 0; }

void Win32ProgressPage::PlaceAndShowLine(int n, int top) {
  const auto line = lines_.find(n);
  if (line == lines_.end()) return;
  line->second.top = top;
  Move(line->second.label, kLineLeft, top, kLineWidth, kLineHeight);
  Move(line->second.picture, kIconLeft, top, kIconSize, kIconSize);
  ShowWindow(line->second.label, SW_SHOW);
  ShowWindow(line->second.picture, SW_SHOW);
}

void Win32ProgressPage::SetLineText(int n, const std::string& text) {
  const auto line = lines_.find(n);
  // A walk gives its line the same text for every file; a label repaints whenever it is set.
  if (line == lines_.end() || line->second.text == text) return;
  SetWindowTextW(line->second.label, os::win::Widen(text).c_str());
  line->second.text = text;
}

void Win32ProgressPage::SetLineIcon(int n, StatusIcon icon) {
  const auto line = lines_.find(n);
  if (line == lines_.end()) return;
  line->second.icon = icon;
  const HICON picture = icon == StatusIcon::Ok       ? ok_.get()
                          : icon == StatusIcon::This ? this_.get()
                                                     : nullptr;
  SendMessageW(line->second.picture, STM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(picture));
  InvalidateRect(line->second.picture, nullptr, TRUE);
}

void Win32ProgressPage::PlaceDetail(int top) {
  Move(detail_, kDetailLeft, top, kDetailWidth, kDetailHeight);
  // The detail line moves under each new line, and the work then pauses for a second.
  TellDebugger("Zeile");
}

void Win32ProgressPage::ShowDetail(bool visible) { ShowWindow(detail_, visible ? SW_SHOW : SW_HIDE); }

void Win32ProgressPage::Paint() {
  detailLabel_.ShowPending();
  RedrawWindow(GetAncestor(panel_, GA_ROOT), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
}

void Win32ProgressPage::ShowBar(bool visible) {
  // Asked for every file of a walk: a hidden bar is left as it is.
  if (!visible && !(GetWindowLongPtrW(bar_, GWL_STYLE) & WS_VISIBLE)) return;
  if (visible) {
    SetWindowLongPtrW(bar_, GWL_STYLE, GetWindowLongPtrW(bar_, GWL_STYLE) | PBS_MARQUEE);
    SendMessageW(bar_, PBM_SETMARQUEE, TRUE, 30);
    SetWindowPos(bar_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    ShowWindow(bar_, SW_SHOW);
  } else {
    SendMessageW(bar_, PBM_SETMARQUEE, FALSE, 0);
    ShowWindow(bar_, SW_HIDE);
  }
}

HWND Win32ProgressPage::lblStep(int n) const {
  const auto line = lines_.find(n);
  return line == lines_.end() ? nullptr : line->second.label;
}

StatusIcon Win32ProgressPage::IconOf(int n) const {
  const auto line = lines_.find(n);
  return line == lines_.end() ? StatusIcon::None : line->second.icon;
}

}  // namespace flinkolo
