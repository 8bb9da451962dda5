#pragma once
// Conversions at the edge to Windows, always with explicit lengths so that NUL
// characters inside a text survive.
#include <string>

namespace flinkolo::os::win {

std::wstring Widen(const std::string& utf8);
std::string Narrow(const std::wstring& utf16);
std::string Narrow(const wchar_t* utf16, std::size_t length);
// The ANSI code page of the system, as the single-byte functions use it.
std::string ToAnsi(const std::string& utf8);
std::string FromAnsi(const std::string& ansi);
std::string FromAnsi(const char* ansi, std::size_t length);

}  // namespace flinkolo::os::win
