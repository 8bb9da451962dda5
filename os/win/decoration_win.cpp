/*
 * Paints a window's shared background and loads pictures for controls. WindowBackground keeps the
 * loaded bitmap, and Resize stretches it once per client size into a pattern brush. PaintBehind
 * and BrushFor hand that brush out aligned to the window's top-left corner, so controls and panels
 * show the matching part; without the stretched brush the plain colour is used. SetPicture must be
 * followed by Resize before the picture shows. LoadPictureIcon decodes files through GDI+ into
 * icons, which LoadButtonPicture puts onto buttons or static controls.
 */
#include "os/win/decoration_win.h"

#include <objidl.h>
// objidl.h first: the lean Windows headers leave out what GDI+ needs.
#include <gdiplus.h>

#include "os/win/text_win.h"

namespace flinkolo::os::win {
namespace {

bool GdiplusReady() {
  // GDI+ is started once, on first use, in a thread-safe static; a failed start is remembered, so
  // later calls do not retry it.
  static const bool ready = [] {
    ULONG_PTR token = 0;
    Gdiplus::GdiplusStartupInput input;
    return Gdiplus::GdiplusStartup(&token, &input, nullptr) == Gdiplus::Ok;
  }();
  return ready;
}

}  // namespace

void WindowBackground::SetPicture(const std::string& path) {
  auto* loaded = static_cast<HBITMAP>(
      LoadImageW(nullptr, Widen(path).c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION));
  if (!loaded) return;
  BITMAP info{};
  if (!GetObjectW(loaded, sizeof info, &info) || info.bmWidth <= 0 || info.bmHeight == 0) {
    DeleteObject(loaded);
    return;
  }
  picture_.reset(loaded);
  // A negative height marks a top-down bitmap; the size kept is positive either way, e.g. -200
  // gives 200.
  pictureSize_ = {info.bmWidth, info.bmHeight < 0 ? -info.bmHeight : info.bmHeight};
  // The old stretched brush is dropped, so the plain colour shows until Resize stretches the new
  // picture.
  canvasBrush_.reset();
}

void WindowBackground::SetPlainColour(COLORREF colour) {
  if (const HBRUSH brush = CreateSolidBrush(colour)) plainBrush_.reset(brush);
}

void WindowBackground::Resize(HWND window) {
  RECT client{};
  if (!picture_ || !GetClientRect(window, &client) || client.right <= 0 || client.bottom <= 0) return;
  const HDC screen = GetDC(window);
  if (!screen) return;
  UniqueHbitmap canvas(CreateCompatibleBitmap(screen, client.right, client.bottom));
  UniqueHdc from(CreateCompatibleDC(screen)), to(CreateCompatibleDC(screen));
  // The screen DC is only needed to make the compatible bitmap and DCs, so it is given back at
  // once.
  ReleaseDC(window, screen);
  if (!canvas || !from || !to) return;
  const HGDIOBJ oldFrom = SelectObject(from.get(), picture_.get());
  const HGDIOBJ oldTo = SelectObject(to.get(), canvas.get());
  SetStretchBltMode(to.get(), HALFTONE);
  SetBrushOrgEx(to.get(), 0, 0, nullptr);
  StretchBlt(to.get(), 0, 0, client.right, client.bottom, from.get(), 0, 0, pictureSize_.cx, pictureSize_.cy,
             SRCCOPY);
  SelectObject(from.get(), oldFrom);
  SelectObject(to.get(), oldTo);
  if (const HBRUSH brush = CreatePatternBrush(canvas.get())) canvasBrush_.reset(brush);
}

void WindowBackground::Align(HWND window, HWND area, HDC dc) const {
  // The brush's pattern starts at the window's top left corner, wherever in the window the area lies.
  POINT origin{0, 0};
  if (area != window) MapWindowPoints(area, window, &origin, 1);
  // An area at (40, 30) in the window gets the origin (-40, -30), so the pattern lines up with
  // what the window itself shows there.
  SetBrushOrgEx(dc, -origin.x, -origin.y, nullptr);
}

void WindowBackground::PaintBehind(HWND window, HWND area, HDC dc) {
  RECT r{};
  GetClientRect(area, &r);
  POINT before{};
  GetBrushOrgEx(dc, &before);
  Align(window, area, dc);
  FillRect(dc, &r, Brush());
  // The previous origin is put back, so later drawing on the DC sees it unchanged.
  SetBrushOrgEx(dc, before.x, before.y, nullptr);
}

HBRUSH WindowBackground::BrushFor(HWND window, HWND control, HDC dc) {
  Align(window, control, dc);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, text_);
  return Brush();
}

UniqueHicon LoadPictureIcon(const std::string& path) {
  UniqueHicon picture;
  if (!GdiplusReady()) return picture;
  Gdiplus::GpBitmap* bitmap = nullptr;
  if (Gdiplus::DllExports::GdipCreateBitmapFromFile(Widen(path).c_str(), &bitmap) != Gdiplus::Ok)
    return picture;
  HICON icon = nullptr;
  if (Gdiplus::DllExports::GdipCreateHICONFromBitmap(bitmap, &icon) == Gdiplus::Ok) picture.reset(icon);
  Gdiplus::DllExports::GdipDisposeImage(bitmap);
  return picture;
}

bool LoadButtonPicture(HWND holder, const std::string& path, UniqueHicon& keep) {
  UniqueHicon picture = LoadPictureIcon(path);
  if (!picture || !holder) return false;
  wchar_t cls[16] = {};
  GetClassNameW(holder, cls, 16);
  // BS_ICON is added to the style so the button shows the image instead of its caption.
  if (lstrcmpiW(cls, L"Button") == 0) {
    SetWindowLongPtrW(holder, GWL_STYLE, GetWindowLongPtrW(holder, GWL_STYLE) | BS_ICON);
    SendMessageW(holder, BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(picture.get()));
  } else {
    SendMessageW(holder, STM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(picture.get()));
  }
  InvalidateRect(holder, nullptr, TRUE);
  keep = std::move(picture);
  return true;
}

}  // namespace flinkolo::os::win
