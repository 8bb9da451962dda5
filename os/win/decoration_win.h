#pragma once
// The look the program's windows share: a background picture stretched over the client area that
// shows through the window's labels, option buttons and page panels, and pictures with soft edges
// in picture holders and on buttons.
#include <windows.h>

#include <string>

#include "os/win/unique_handle.h"

namespace flinkolo::os::win {

// A panel colour that means: the window's background shows through the panel.
inline constexpr COLORREF kSeeThrough = CLR_INVALID;

// The background of one window. Without its picture (none set, missing or unreadable) the window
// shows the plain colour.
class WindowBackground {
 public:
  // A bitmap file. The previous picture stays when the file cannot be loaded.
  void SetPicture(const std::string& path);
  bool HasPicture() const { return static_cast<bool>(picture_); }
  void SetPlainColour(COLORREF colour);
  void SetTextColour(COLORREF colour) { text_ = colour; }
  COLORREF TextColour() const { return text_; }
  // The window's client area has its size now: the picture is stretched to it once here, so that
  // every later paint copies it.
  void Resize(HWND window);
  // Paints what lies behind `area` (the window itself or a control or panel on it) over the area's
  // client rectangle.
  void PaintBehind(HWND window, HWND area, HDC dc);
  // The brush a label or button on the window paints its background with: the part of the
  // background behind it. Its text goes on without a box of its own.
  HBRUSH BrushFor(HWND window, HWND control, HDC dc);

 private:
  HBRUSH Brush() const { return canvasBrush_ ? canvasBrush_.get() : plainBrush_.get(); }
  void Align(HWND window, HWND area, HDC dc) const;

  UniqueHbitmap picture_;
  SIZE pictureSize_{};
  UniqueHbrush canvasBrush_;  // the picture at the client area's size
  UniqueHbrush plainBrush_{CreateSolidBrush(RGB(255, 255, 255))};
  COLORREF text_ = RGB(0, 0, 0);
};

// Loads a PNG picture (alpha kept) as an icon; empty when the file is missing or no picture.
UniqueHicon LoadPictureIcon(const std::string& path);

// Puts the picture of the file into a picture holder (a static control, made with SS_ICON) or onto a
// push button, which then shows the picture instead of its caption. `keep` holds the picture for as
// long as the control shows it. A missing or unreadable file leaves the control as it was; false then.
bool LoadButtonPicture(HWND holder, const std::string& path, UniqueHicon& keep);

}  // namespace flinkolo::os::win
