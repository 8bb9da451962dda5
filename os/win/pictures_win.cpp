#include "os/win/pictures_win.h"

#include <objidl.h>
// objidl.h first: the lean Windows headers leave out what GDI+ needs.
#include <gdiplus.h>

#include "os/win/text_win.h"

namespace flinkolo::os::win {
namespace {

// GDI+ is started once, on first use, for the life of the program.
bool GdiplusReady() {
  static const bool ready = [] {
    ULONG_PTR token = 0;
    Gdiplus::GdiplusStartupInput input;
    return Gdiplus::GdiplusStartup(&token, &input, nullptr) == Gdiplus::Ok;
  }();
  return ready;
}

}  // namespace

UniqueHbitmap LoadPicture(const std::string& path, COLORREF background) {
  UniqueHbitmap picture;
  if (!GdiplusReady()) return picture;
  Gdiplus::GpBitmap* bitmap = nullptr;
  if (Gdiplus::DllExports::GdipCreateBitmapFromFile(Widen(path).c_str(), &bitmap) != Gdiplus::Ok) return picture;
  const Gdiplus::ARGB argb = 0xFF000000u | (GetRValue(background) << 16) | (GetGValue(background) << 8) |
                             GetBValue(background);
  HBITMAP handle = nullptr;
  if (Gdiplus::DllExports::GdipCreateHBITMAPFromBitmap(bitmap, &handle, argb) == Gdiplus::Ok) picture.reset(handle);
  Gdiplus::DllExports::GdipDisposeImage(bitmap);
  return picture;
}

}  // namespace flinkolo::os::win
