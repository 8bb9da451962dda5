#include "os/win/text_win.h"

#include <windows.h>

namespace flinkolo::os::win {
namespace {

std::wstring ToWide(UINT codePage, const char* text, std::size_t length) {
  if (length == 0) return {};
  const int n = MultiByteToWideChar(codePage, 0, text, static_cast<int>(length), nullptr, 0);
  std::wstring out(static_cast<std::size_t>(n > 0 ? n : 0), L'\0');
  if (n > 0) MultiByteToWideChar(codePage, 0, text, static_cast<int>(length), out.data(), n);
  return out;
}

std::string FromWide(UINT codePage, DWORD flags, const wchar_t* text, std::size_t length) {
  if (length == 0) return {};
  const int n =
      WideCharToMultiByte(codePage, flags, text, static_cast<int>(length), nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(n > 0 ? n : 0), '\0');
  if (n > 0)
    WideCharToMultiByte(codePage, flags, text, static_cast<int>(length), out.data(), n, nullptr, nullptr);
  return out;
}

}  // namespace

std::wstring Widen(const std::string& utf8) { return ToWide(CP_UTF8, utf8.data(), utf8.size()); }
std::string Narrow(const std::wstring& utf16) { return FromWide(CP_UTF8, 0, utf16.data(), utf16.size()); }
std::string Narrow(const wchar_t* utf16, std::size_t length) { return FromWide(CP_UTF8, 0, utf16, length); }

std::string ToAnsi(const std::string& utf8) {
  const std::wstring wide = Widen(utf8);
  // Without a best fit: a character the code page lacks becomes "?", never a look-alike such as a
  // backslash or a dot, which would give a path or key another meaning than its checked text had.
  // A UTF-8 code page holds every character and takes no such flag.
  return FromWide(CP_ACP, GetACP() == CP_UTF8 ? 0 : WC_NO_BEST_FIT_CHARS, wide.data(), wide.size());
}

std::string FromAnsi(const std::string& ansi) { return FromAnsi(ansi.data(), ansi.size()); }

std::string FromAnsi(const char* ansi, std::size_t length) {
  const std::wstring wide = ToWide(CP_ACP, ansi, length);
  return Narrow(wide);
}

}  // namespace flinkolo::os::win
