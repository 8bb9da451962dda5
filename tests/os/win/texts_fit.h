#pragma once
// For the window tests: the static texts of a window that do not fit their controls,
// measured as a static control lays its text out, in the control's own font.
#include <windows.h>

#include <string>
#include <vector>

#include "os/win/form_win.h"

namespace flinkolo::wintest {

// "text" (what is wrong) for every static text control under `window` whose words do not
// all show: taller than the control, or a word wider than it.
inline std::vector<std::string> TextsThatDoNotFit(HWND window) {
  std::vector<std::string> misfits;
  const auto check = [](HWND control, LPARAM param) -> BOOL {
    auto& found = *reinterpret_cast<std::vector<std::string>*>(param);
    wchar_t cls[32] = {};
    GetClassNameW(control, cls, 32);
    const LONG_PTR style = GetWindowLongPtrW(control, GWL_STYLE);
    const LONG_PTR type = style & SS_TYPEMASK;
    if (lstrcmpiW(cls, L"Static") != 0 || (type != SS_LEFT && type != SS_CENTER && type != SS_RIGHT))
      return TRUE;
    const std::string text = os::win::WindowText(control);
    if (text.empty()) return TRUE;
    RECT client{};
    GetClientRect(control, &client);
    const HDC dc = GetDC(control);
    const HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)));
    std::wstring wide(static_cast<std::size_t>(GetWindowTextLengthW(control)) + 1, L'\0');
    wide.resize(
        static_cast<std::size_t>(GetWindowTextW(control, wide.data(), static_cast<int>(wide.size()))));
    RECT needed{0, 0, client.right, 0};
    DrawTextW(dc, wide.c_str(), static_cast<int>(wide.size()), &needed,
              DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS | ((style & SS_NOPREFIX) ? DT_NOPREFIX : 0));
    SelectObject(dc, old);
    ReleaseDC(control, dc);
    if (needed.bottom > client.bottom || needed.right > client.right)
      found.push_back("\"" + text + "\" needs " + std::to_string(needed.right) + " x " +
                      std::to_string(needed.bottom) + " px, has " + std::to_string(client.right) + " x " +
                      std::to_string(client.bottom));
    return TRUE;
  };
  EnumChildWindows(window, check, reinterpret_cast<LPARAM>(&misfits));
  return misfits;
}

// The dark pixels of a text drawn in black on white in the font: how heavy the font looks.
inline int InkOf(HFONT font, const wchar_t* text) {
  constexpr int kWidth = 800, kHeight = 100;
  const HDC memory = CreateCompatibleDC(nullptr);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = kWidth;
  info.bmiHeader.biHeight = -kHeight;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  const HBITMAP picture = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  const HGDIOBJ oldPicture = SelectObject(memory, picture);
  const HGDIOBJ oldFont = SelectObject(memory, font);
  PatBlt(memory, 0, 0, kWidth, kHeight, WHITENESS);
  SetTextColor(memory, RGB(0, 0, 0));
  SetBkMode(memory, TRANSPARENT);
  TextOutW(memory, 4, 4, text, lstrlenW(text));
  GdiFlush();
  int ink = 0;
  for (int i = 0; i < kWidth * kHeight; ++i) ink += (static_cast<const DWORD*>(bits)[i] & 0xFF) < 128;
  SelectObject(memory, oldFont);
  SelectObject(memory, oldPicture);
  DeleteObject(picture);
  DeleteDC(memory);
  return ink;
}

}  // namespace flinkolo::wintest
