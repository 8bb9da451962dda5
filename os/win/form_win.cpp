#include "os/win/form_win.h"

#include <exception>
#include <iterator>
#include <utility>
#include <vector>

#include "core/loaded_forms.h"
#include "core/texts.h"
#include "os/win/text_win.h"

namespace flinkolo::os::win {
namespace {

constexpr int kTwipsPerInch = 1440;

int ScreenDpi() {
  const HDC screen = GetDC(nullptr);
  const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSX) : 96;
  if (screen) ReleaseDC(nullptr, screen);
  return dpi > 0 ? dpi : 96;
}

}  // namespace

int DpiOf(HWND window) {
  // GetDpiForWindow exists from Windows 10 on; older systems have one DPI for the screen.
  using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
  static const auto getDpiForWindow = reinterpret_cast<GetDpiForWindowFn>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
  if (getDpiForWindow && window) {
    const UINT dpi = getDpiForWindow(window);
    if (dpi > 0) return static_cast<int>(dpi);
  }
  return ScreenDpi();
}

namespace {

UniqueHfont CreateFontOf(const wchar_t* face, int pixels, bool bold) {
  return UniqueHfont(CreateFontW(-pixels, 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE,
                                 DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY,
                                 DEFAULT_PITCH, face));
}

// The dark pixels of a sample text drawn in the font: how heavy the font looks.
int InkOf(HFONT font) {
  static const wchar_t kSample[] = L"Was hier geschieht: Optimierung";
  constexpr int kWidth = 600, kHeight = 80;
  const HDC memory = CreateCompatibleDC(nullptr);
  if (!memory) return 0;
  BITMAPINFO info{};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), kWidth, -kHeight, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  UniqueHbitmap picture(CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  int ink = 0;
  if (picture && bits) {
    const HGDIOBJ oldPicture = SelectObject(memory, picture.get());
    const HGDIOBJ oldFont = SelectObject(memory, font);
    RECT all{0, 0, kWidth, kHeight};
    FillRect(memory, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    SetTextColor(memory, RGB(0, 0, 0));
    SetBkMode(memory, TRANSPARENT);
    TextOutW(memory, 2, 2, kSample, static_cast<int>(std::size(kSample) - 1));
    GdiFlush();
    const auto* pixels = static_cast<const DWORD*>(bits);
    for (int i = 0; i < kWidth * kHeight; ++i) ink += (pixels[i] & 0xFF) < 128;
    SelectObject(memory, oldFont);
    SelectObject(memory, oldPicture);
  }
  DeleteDC(memory);
  return ink;
}

// Whether the bold of a face shows as bold: some systems' fonts have bold metrics but draw their
// bold with the strokes of the regular (Wine's own Tahoma does from 13 pixels on).
bool BoldShows(const wchar_t* face, int pixels, HFONT bold) {
  const UniqueHfont regular = CreateFontOf(face, pixels, false);
  return regular && InkOf(bold) * 10 > InkOf(regular.get()) * 11;
}

}  // namespace

UniqueHfont MakeFont(HWND window, const wchar_t* face, double points, bool bold) {
  const int pixels = static_cast<int>(points * DpiOf(window) / 72.0 + 0.5);
  UniqueHfont font = CreateFontOf(face, pixels, bold);
  if (bold && font && !BoldShows(face, pixels, font.get())) {
    // A bold text is to look bold: in a face whose bold shows, where this one's does not.
    static const wchar_t kBoldFace[] = L"Arial";
    UniqueHfont other = CreateFontOf(kBoldFace, pixels, true);
    if (other && BoldShows(kBoldFace, pixels, other.get())) return other;
  }
  return font;
}

std::string WindowText(HWND window) {
  const int length = GetWindowTextLengthW(window);
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  const int copied = GetWindowTextW(window, text.data(), length + 1);
  return Narrow(text.data(), static_cast<std::size_t>(copied > 0 ? copied : 0));
}

Win32Form::Win32Form(std::wstring className, std::string caption, TwipRect designBounds)
    : className_(std::move(className)), caption_(std::move(caption)), designBounds_(designBounds) {}

Win32Form::~Win32Form() {
  NoteFormUnloaded(this);
  if (window_) SetWindowLongPtrW(window_.get(), GWLP_USERDATA, 0);
}

void Win32Form::Load() {
  if (window_) return;
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  if (!GetClassInfoExW(instance, className_.c_str(), &windowClass)) {
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = &Win32Form::WindowProc;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconW(instance, L"AAA");
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = className_.c_str();
    RegisterClassExW(&windowClass);
  }
  const int dpi = ScreenDpi();
  const auto px = [dpi](int twips) { return MulDiv(twips, dpi, kTwipsPerInch); };
  window_.reset(CreateWindowExW(0, className_.c_str(), Widen(caption_).c_str(),
                                FrameStyle(),
                                px(designBounds_.left), px(designBounds_.top), px(designBounds_.width),
                                px(designBounds_.height), nullptr, nullptr, instance, this));
  if (!window_) return;
  NoteFormLoaded(this);
  FormatFormCaption(*this);
  OnLoad();
  if (!window_) return;
  EnumChildWindows(
      window_.get(),
      [](HWND control, LPARAM form) -> BOOL {
        reinterpret_cast<Win32Form*>(form)->FitText(control);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(this));
}

bool Win32Form::IsVisible() const { return window_ && IsWindowVisible(window_.get()); }

void Win32Form::Show(Form* owner) {
  Load();
  if (!window_) return;
  auto* ownerWindow = dynamic_cast<Win32Form*>(owner);
  SetWindowLongPtrW(window_.get(), GWLP_HWNDPARENT,
                    reinterpret_cast<LONG_PTR>(ownerWindow ? ownerWindow->hwnd() : nullptr));
  // The focus shows from the start, not only once the user has pressed a key (which is how
  // Windows has it by default): the program is worked with the keyboard too.
  SendMessageW(window_.get(), WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS), 0);
  // In front also when it is open already, as the user asked for it.
  SetWindowPos(window_.get(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
  SetForegroundWindow(window_.get());
  // The activation came while the window was not yet visible, when none of its controls could
  // take the focus.
  const HWND focus = GetFocus();
  if (GetActiveWindow() == window_.get() && !(focus && IsChild(window_.get(), focus))) FocusControl();
}

void Win32Form::Hide() {
  if (window_) ShowWindow(window_.get(), SW_HIDE);
}

void Win32Form::Close() {
  if (window_) SendMessageW(window_.get(), WM_CLOSE, 0, 0);
}

Win32Form* Win32Form::FromHwnd(HWND window) {
  if (!window || GetWindowLongPtrW(window, GWLP_WNDPROC) != reinterpret_cast<LONG_PTR>(&Win32Form::WindowProc))
    return nullptr;
  return reinterpret_cast<Win32Form*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

int Win32Form::TwipsToPixels(int twips) const { return MulDiv(twips, DpiOf(window_.get()), kTwipsPerInch); }

HWND Win32Form::CreateControl(HWND parent, const wchar_t* cls, const std::string& text, DWORD style,
                              const TwipRect& place, int id, HFONT font, DWORD exStyle) const {
  const HWND control = CreateWindowExW(exStyle, cls, Widen(text).c_str(), WS_CHILD | style, TwipsToPixels(place.left),
                                       TwipsToPixels(place.top), TwipsToPixels(place.width),
                                       TwipsToPixels(place.height), parent,
                                       reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr),
                                       nullptr);
  SendMessageW(control, WM_SETFONT,
               reinterpret_cast<WPARAM>(font ? font : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT))), FALSE);
  return control;
}

TwipRect Win32Form::Bounds() const {
  if (!window_) return designBounds_;
  RECT r{};
  GetWindowRect(window_.get(), &r);
  const int dpi = DpiOf(window_.get());
  const auto twips = [dpi](LONG pixels) { return MulDiv(static_cast<int>(pixels), kTwipsPerInch, dpi); };
  return {twips(r.left), twips(r.top), twips(r.right - r.left), twips(r.bottom - r.top)};
}

void Win32Form::MoveTo(std::int32_t left, std::int32_t top) {
  if (!window_) {
    designBounds_.left = left;
    designBounds_.top = top;
    return;
  }
  SetWindowPos(window_.get(), nullptr, TwipsToPixels(left), TwipsToPixels(top), 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Win32Form::SetAlpha(int alpha) {
  if (!window_) return;
  const LONG_PTR style = GetWindowLongPtrW(window_.get(), GWL_EXSTYLE);
  if (!(style & WS_EX_LAYERED)) SetWindowLongPtrW(window_.get(), GWL_EXSTYLE, style | WS_EX_LAYERED);
  SetLayeredWindowAttributes(window_.get(), 0, static_cast<BYTE>(alpha < 0 ? 0 : alpha > 255 ? 255 : alpha),
                             LWA_ALPHA);
}

std::string Win32Form::Caption() const { return window_ ? WindowText(window_.get()) : caption_; }

void Win32Form::SetCaption(const std::string& caption) {
  caption_ = caption;
  if (window_) SetWindowTextW(window_.get(), Widen(caption).c_str());
}

void Win32Form::Unload() {
  OnUnload();
  Win32Form* owner = FromHwnd(GetWindow(window_.get(), GW_OWNER));
  NoteFormUnloaded(this);
  SetWindowLongPtrW(window_.get(), GWLP_USERDATA, 0);
  window_.reset();
  fittedFonts_.clear();
  lastFocus_ = defaultShown_ = nullptr;
  if (owner && owner != this) owner->OnOwnedFormClosed();
}

namespace {

LONG_PTR StyleOf(HWND window) { return GetWindowLongPtrW(window, GWL_STYLE); }

bool CanTakeFocus(HWND root, HWND control) {
  return control && IsWindow(control) && IsChild(root, control) && IsWindowVisible(control) &&
         IsWindowEnabled(control);
}

bool IsPushButton(HWND control) {
  return control &&
         (SendMessageW(control, WM_GETDLGCODE, 0, 0) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON));
}

}  // namespace

bool Win32Form::FocusControl() {
  const HWND focus = CanTakeFocus(hwnd(), lastFocus_) ? lastFocus_ : InitialFocus();
  if (!focus) return false;
  SetFocus(focus);
  ShowDefaultButton();
  return true;
}

HWND Win32Form::InitialFocus() const {
  const HWND button = DefaultButton();
  if (CanTakeFocus(hwnd(), button)) return button;
  return GetNextDlgTabItem(hwnd(), nullptr, FALSE);
}

void Win32Form::KeepFocus() {
  if (!window_) return;
  const HWND focus = GetFocus();
  if (GetActiveWindow() == window_.get() && !CanTakeFocus(window_.get(), focus)) FocusControl();
  ShowDefaultButton();
}

void Win32Form::ShowDefaultButton() {
  if (!window_) return;
  const HWND focus = GetFocus();
  const HWND wanted = focus && IsChild(window_.get(), focus) && IsPushButton(focus) ? focus : DefaultButton();
  if (wanted == defaultShown_) return;
  const auto setType = [](HWND button, LONG_PTR type) {
    SendMessageW(button, BM_SETSTYLE, static_cast<WPARAM>((StyleOf(button) & 0xFFFF & ~BS_TYPEMASK) | type),
                 TRUE);
  };
  if (defaultShown_ && IsWindow(defaultShown_)) setType(defaultShown_, BS_PUSHBUTTON);
  if (wanted) setType(wanted, BS_DEFPUSHBUTTON);
  defaultShown_ = wanted;
}

bool Win32Form::CloseOwnedForms() {
  // Windows destroys owned windows together with their owner, without their close handlers;
  // each of them therefore gets its close request first, and the owner stays while one stays.
  bool allClosed = true;
  for (os::Form* form : LoadedForms()) {
    auto* owned = dynamic_cast<Win32Form*>(form);
    if (!owned || owned == this || !owned->window_ || GetWindow(owned->hwnd(), GW_OWNER) != window_.get())
      continue;
    owned->Close();
    if (owned->IsLoaded()) allClosed = false;
  }
  return allClosed;
}

namespace {

// Whether the text of a static control shows whole in the font given: every line within the
// control's height, no word wider than the control. Laid out as the control lays it out.
bool TextFits(HWND control, HFONT font, const std::wstring& text, const RECT& client, LONG_PTR style) {
  const HDC dc = GetDC(control);
  if (!dc) return true;
  const HGDIOBJ old = SelectObject(dc, font);
  RECT needed{0, 0, client.right, 0};
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &needed,
            DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS | ((style & SS_NOPREFIX) ? DT_NOPREFIX : 0));
  SelectObject(dc, old);
  ReleaseDC(control, dc);
  return needed.bottom <= client.bottom && needed.right <= client.right;
}

}  // namespace

void Win32Form::SizeClientArea(int widthTwips, int heightTwips) {
  RECT frame{0, 0, TwipsToPixels(widthTwips), TwipsToPixels(heightTwips)};
  AdjustWindowRectEx(&frame, FrameStyle(), FALSE, 0);
  SetWindowPos(hwnd(), nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top, SWP_NOMOVE | SWP_NOZORDER);
}

void Win32Form::FitText(HWND control) {
  wchar_t cls[16] = {};
  GetClassNameW(control, cls, 16);
  const LONG_PTR style = GetWindowLongPtrW(control, GWL_STYLE);
  const LONG_PTR type = style & SS_TYPEMASK;
  if (lstrcmpiW(cls, L"Static") != 0 || (type != SS_LEFT && type != SS_CENTER && type != SS_RIGHT)) return;
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(control)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
  RECT client{};
  GetClientRect(control, &client);
  auto font = reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0));
  if (!font) font = static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
  if (text.empty() || TextFits(control, font, text, client, style)) return;
  LOGFONTW design{};
  if (!GetObjectW(font, sizeof design, &design)) return;
  // Down to half the design's size; below that a text is no longer read, cut or not.
  const LONG designHeight = design.lfHeight < 0 ? -design.lfHeight : design.lfHeight;
  for (LONG height = designHeight - 1; height >= designHeight / 2 && height > 0; --height) {
    LOGFONTW smaller = design;
    smaller.lfHeight = design.lfHeight < 0 ? -height : height;
    smaller.lfWidth = 0;
    UniqueHfont candidate(CreateFontIndirectW(&smaller));
    if (!candidate) return;
    const bool fits = TextFits(control, candidate.get(), text, client, style);
    if (fits || height - 1 < designHeight / 2) {
      SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(candidate.get()), TRUE);
      fittedFonts_.push_back(std::move(candidate));
      return;
    }
  }
}

void SetWindowIcons(HWND window, const std::string& iconName, bool onTopOwner) {
  HWND owner = window;
  if (onTopOwner)
    while (const HWND next = GetWindow(owner, GW_OWNER)) owner = next;
  const HINSTANCE module = GetModuleHandleW(nullptr);
  const std::wstring name = Widen(iconName);
  const struct {
    WPARAM which;
    int width, height;
  } sizes[] = {{ICON_BIG, SM_CXICON, SM_CYICON}, {ICON_SMALL, SM_CXSMICON, SM_CYSMICON}};
  for (const auto& size : sizes) {
    const HANDLE icon = LoadImageW(module, name.c_str(), IMAGE_ICON, GetSystemMetrics(size.width),
                                   GetSystemMetrics(size.height), LR_SHARED);
    if (!icon) continue;
    if (onTopOwner && owner != window)
      SendMessageW(owner, WM_SETICON, size.which, reinterpret_cast<LPARAM>(icon));
    SendMessageW(window, WM_SETICON, size.which, reinterpret_cast<LPARAM>(icon));
  }
}

LRESULT Win32Form::OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_ERASEBKGND:
      background_.PaintBehind(window, window, reinterpret_cast<HDC>(wParam));
      return 1;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN: {
      // Labels, option buttons and check boxes stand on the background; a read-only edit field keeps
      // its own.
      const auto control = reinterpret_cast<HWND>(lParam);
      wchar_t cls[16] = {};
      GetClassNameW(control, cls, 16);
      if (lstrcmpiW(cls, L"Edit") == 0) break;
      return reinterpret_cast<LRESULT>(background_.BrushFor(window, control, reinterpret_cast<HDC>(wParam)));
    }
    default:
      break;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

void Win32Form::SetBackgroundPicture(const std::string& path) {
  background_.SetPicture(path);
  if (!window_) return;
  background_.Resize(window_.get());
  RedrawWindow(window_.get(), nullptr, nullptr, RDW_ERASE | RDW_INVALIDATE | RDW_ALLCHILDREN);
}

namespace {

// After an activation: the windows that the activated window owns come back in front of it.
constexpr UINT kOwnedToFront = WM_APP + 0x3F0;

// The visible windows that `owner` owns come in front of it, in their order. Windows keeps owned
// windows in front of their owner; Wine brings a window the user activates to the front alone,
// and a wizard or a message box would go behind the main window, with no task-bar entry to find
// it by.
void OwnedWindowsToFront(HWND owner) {
  std::pair<HWND, std::vector<HWND>> search{owner, {}};  // front to back
  EnumWindows(
      [](HWND window, LPARAM param) -> BOOL {
        auto& [ownerWindow, owned] = *reinterpret_cast<std::pair<HWND, std::vector<HWND>>*>(param);
        if (IsWindowVisible(window) && GetWindow(window, GW_OWNER) == ownerWindow) owned.push_back(window);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  for (auto window = search.second.rbegin(); window != search.second.rend(); ++window)
    SetWindowPos(*window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

}  // namespace

LRESULT CALLBACK Win32Form::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* form = reinterpret_cast<Win32Form*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (!form) return DefWindowProcW(window, message, wParam, lParam);
  try {
    // Wine puts an activated window in front after its activation message: the windows it owns
    // follow once that is done.
    if (message == WM_ACTIVATE && LOWORD(wParam) != WA_INACTIVE) PostMessageW(window, kOwnedToFront, 0, 0);
    switch (message) {
      case WM_CLOSE:
        if (form->QueryCloseWithOwnedForms()) form->Unload();
        return 0;
      case WM_ACTIVATE:
        // The focus comes back to the control that had it when the window was left (for a message
        // box, another window), as in a dialog; the window itself would take it otherwise.
        if (LOWORD(wParam) == WA_INACTIVE) {
          const HWND focus = GetFocus();
          if (focus && IsChild(window, focus)) form->lastFocus_ = focus;
        } else if (!HIWORD(wParam) && form->FocusControl()) {
          return 0;
        }
        break;
      case DM_GETDEFID: {
        // What Enter presses: the push button that has the focus, else the default button.
        const HWND focus = GetFocus();
        const HWND button = focus && IsChild(window, focus) && IsPushButton(focus) && IsWindowEnabled(focus)
                                ? focus
                                : form->DefaultButton();
        return button ? MAKELRESULT(GetDlgCtrlID(button), DC_HASDEFID) : 0;
      }
      case WM_COMMAND:
        // Esc, as the dialog manager passes it on: what the close box does.
        if (LOWORD(wParam) == IDCANCEL && HIWORD(wParam) == 0 && lParam == 0) {
          SendMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0);
          return 0;
        }
        break;
      case kOwnedToFront:
        OwnedWindowsToFront(window);
        return 0;
      case WM_SIZE:
        // The background is stretched to the new size, and what shows it is painted anew.
        if (wParam != SIZE_MINIMIZED) {
          form->background_.Resize(window);
          RedrawWindow(window, nullptr, nullptr, RDW_ERASE | RDW_INVALIDATE | RDW_ALLCHILDREN);
        }
        break;
      case WM_WINDOWPOSCHANGED:
        if (!(reinterpret_cast<const WINDOWPOS*>(lParam)->flags & SWP_NOZORDER)) OwnedWindowsToFront(window);
        break;
      default:
        break;
    }
    return form->OnMessage(window, message, wParam, lParam);
  } catch (const std::exception&) {
    // Nothing may leave a window procedure; the message counts as handled.
    return 0;
  }
}

namespace {

LRESULT CALLBACK PanelProc(HWND panel, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
  switch (message) {
    case WM_COMMAND:
    case WM_NOTIFY:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
    case WM_DRAWITEM:
      return SendMessageW(GetAncestor(panel, GA_ROOT), message, wParam, lParam);
    case WM_ERASEBKGND: {
      const auto colour = static_cast<COLORREF>(GetWindowLongPtrW(panel, GWLP_USERDATA));
      if (colour == kSeeThrough) {
        const HWND root = GetAncestor(panel, GA_ROOT);
        if (Win32Form* form = Win32Form::FromHwnd(root)) {
          form->background().PaintBehind(root, panel, reinterpret_cast<HDC>(wParam));
          return 1;
        }
      }
      RECT r{};
      GetClientRect(panel, &r);
      const HBRUSH brush = CreateSolidBrush(colour == kSeeThrough ? RGB(255, 255, 255) : colour);
      FillRect(reinterpret_cast<HDC>(wParam), &r, brush);
      DeleteObject(brush);
      return 1;
    }
    default:
      return DefWindowProcW(panel, message, wParam, lParam);
  }
}

}  // namespace

HWND CreatePanel(HWND parent, int x, int y, int width, int height, COLORREF background) {
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW panelClass{};
  panelClass.cbSize = sizeof panelClass;
  if (!GetClassInfoExW(instance, L"FlinkoloPanel", &panelClass)) {
    panelClass.cbSize = sizeof panelClass;
    panelClass.lpfnWndProc = &PanelProc;
    panelClass.hInstance = instance;
    panelClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    panelClass.lpszClassName = L"FlinkoloPanel";
    RegisterClassExW(&panelClass);
  }
  const HWND panel = CreateWindowExW(WS_EX_CONTROLPARENT, L"FlinkoloPanel", L"", WS_CHILD | WS_CLIPCHILDREN, x, y,
                                     width, height, parent, nullptr, instance, nullptr);
  if (panel) SetWindowLongPtrW(panel, GWLP_USERDATA, static_cast<LONG_PTR>(background));
  return panel;
}

int Win32Label::Width() const {
  RECT r{};
  GetClientRect(control_, &r);
  return r.right - r.left;
}

int Win32Label::TextWidth(const std::string& text) const {
  const HDC dc = GetDC(control_);
  if (!dc) return 0;
  const auto font = reinterpret_cast<HFONT>(SendMessageW(control_, WM_GETFONT, 0, 0));
  const HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
  const std::wstring wide = Widen(text);
  SIZE size{};
  GetTextExtentPoint32W(dc, wide.c_str(), static_cast<int>(wide.size()), &size);
  if (old) SelectObject(dc, old);
  ReleaseDC(control_, dc);
  return size.cx;
}

std::string Win32Label::Caption() const { return WindowText(control_); }

void Win32Label::SetCaption(const std::string& caption) { SetWindowTextW(control_, Widen(caption).c_str()); }

namespace {

bool IsOption(HWND control) {
  wchar_t cls[16] = {};
  GetClassNameW(control, cls, 16);
  const LONG_PTR type = StyleOf(control) & BS_TYPEMASK;
  return lstrcmpiW(cls, L"Button") == 0 && (type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON);
}

// Tab goes to an option group once, to its selected option (to its first while none is
// selected); the arrows move within the group. So only that option is a Tab stop.
void KeepTabStopOnSelectedOption(HWND option) {
  HWND first = option;
  while (!(StyleOf(first) & WS_GROUP)) {
    const HWND before = GetWindow(first, GW_HWNDPREV);
    if (!before) break;
    first = before;
  }
  std::vector<HWND> group;
  for (HWND control = first; control; control = GetWindow(control, GW_HWNDNEXT)) {
    if (control != first && (StyleOf(control) & WS_GROUP)) break;
    if (IsOption(control)) group.push_back(control);
  }
  if (group.empty()) return;
  HWND stop = group.front();
  for (const HWND each : group)
    if (SendMessageW(each, BM_GETCHECK, 0, 0) == BST_CHECKED) stop = each;
  for (const HWND each : group) {
    const LONG_PTR style = StyleOf(each);
    const LONG_PTR wanted = each == stop ? style | WS_TABSTOP : style & ~static_cast<LONG_PTR>(WS_TABSTOP);
    if (wanted != style) SetWindowLongPtrW(each, GWL_STYLE, wanted);
  }
}

}  // namespace

bool HandleDialogMessage(MSG& message) {
  const HWND root = message.hwnd ? GetAncestor(message.hwnd, GA_ROOT) : nullptr;
  Win32Form* form = Win32Form::FromHwnd(root);
  if (!form) return false;
  if (message.message == WM_KEYDOWN) {
    // A held Enter presses once: its repeats would press the next page's button too.
    constexpr LPARAM kRepeat = 1 << 30;
    if (message.wParam == VK_RETURN && (message.lParam & kRepeat)) return true;
    const bool arrow = message.wParam == VK_LEFT || message.wParam == VK_UP || message.wParam == VK_RIGHT ||
                       message.wParam == VK_DOWN;
    if (arrow && IsOption(message.hwnd)) {
      // The arrows go round the option group within the container that holds it; the dialog
      // manager looks for the group among the window's own children, which the options of the
      // pages are not.
      const bool previous = message.wParam == VK_LEFT || message.wParam == VK_UP;
      const HWND next = GetNextDlgGroupItem(GetParent(message.hwnd), message.hwnd, previous);
      if (next && next != message.hwnd) {
        SetFocus(next);
        if ((StyleOf(next) & BS_TYPEMASK) == BS_AUTORADIOBUTTON &&
            SendMessageW(next, BM_GETCHECK, 0, 0) != BST_CHECKED)
          SendMessageW(next, BM_CLICK, 0, 0);  // selected as by a click, with what the click does
      }
      if (Win32Form::FromHwnd(root) == form) form->KeepFocus();
      return true;
    }
    if (message.wParam == VK_TAB)
      EnumChildWindows(
          root,
          [](HWND control, LPARAM) -> BOOL {
            if (IsOption(control)) KeepTabStopOnSelectedOption(control);
            return TRUE;
          },
          0);
  }
  if (!IsDialogMessageW(root, &message)) return false;
  // The window may have gone with the message (Esc, a close button).
  if (Win32Form::FromHwnd(root) == form) form->KeepFocus();
  return true;
}

HWND PagePanels::operator[](int page) const {
  const auto panel = panels_.find(page);
  return panel == panels_.end() ? nullptr : panel->second;
}

void PagePanels::ShowOnly(int page) const {
  for (const auto& [number, panel] : panels_)
    if (number != page) ShowWindow(panel, SW_HIDE);
  if (const HWND panel = (*this)[page]) {
    SetWindowPos(panel, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    ShowWindow(panel, SW_SHOW);
  }
}

void SetBusyCursor(bool busy) { SetCursor(LoadCursorW(nullptr, busy ? IDC_WAIT : IDC_ARROW)); }

void SetButtonState(HWND button, const std::string& caption, bool enabled) {
  SetWindowTextW(button, Widen(caption).c_str());
  EnableWindow(button, enabled);
}

}  // namespace flinkolo::os::win
