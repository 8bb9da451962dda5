#include <windows.h>

#include "os/win/platform_win.h"
#include "os/win/text_win.h"

namespace flinkolo::os::win {
namespace {

HKEY RootOf(Hive hive) {
  return reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(static_cast<std::uint32_t>(hive)));
}

// RegOpenKeyA: the key with its default access; empty when it cannot be opened.
UniqueHkey Open(Hive hive, const std::string& key) {
  UniqueHkey handle;
  if (RegOpenKeyA(RootOf(hive), ToAnsi(key).c_str(), handle.put()) != ERROR_SUCCESS) handle.reset();
  return handle;
}

// Whether the UTF-16 text converts into the ANSI code page without a default character and
// without a look-alike.
bool FitsAnsi(const wchar_t* text, std::size_t length) {
  // A UTF-8 code page holds every character (and takes neither the flag nor the question).
  if (length == 0 || GetACP() == CP_UTF8) return true;
  BOOL usedDefault = FALSE;
  const int n = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text, static_cast<int>(length), nullptr, 0,
                                    nullptr, &usedDefault);
  return n > 0 && !usedDefault;
}

bool FitsAnsi(const std::wstring& text) { return FitsAnsi(text.data(), text.size()); }

}  // namespace

KeyHold WinRegistry::HoldKey(Hive hive, const std::string& key) {
  // A key that does not open for both (a read-only key, odd rights) is not held: every call then opens it as
  // it would without a hold, and answers as it would.
  if (held_) return {};
  Held held{hive, key, {}};
  if (RegOpenKeyExA(RootOf(hive), ToAnsi(key).c_str(), 0, KEY_QUERY_VALUE | KEY_SET_VALUE, held.handle.put()) !=
      ERROR_SUCCESS)
    return {};
  held_ = std::move(held);
  return KeyHold([this] { held_.reset(); });
}

const WinRegistry::Held* WinRegistry::HeldKey(Hive hive, const std::string& key) const {
  return held_ && held_->hive == hive && held_->key == key ? &*held_ : nullptr;
}

std::optional<RegValue> WinRegistry::QueryValue(Hive hive, const std::string& key, const std::string& name) {
  const Held* held = HeldKey(hive, key);
  const UniqueHkey opened = held ? UniqueHkey() : Open(hive, key);
  const HKEY handle = held ? held->handle.get() : opened.get();
  if (!handle) return std::nullopt;
  const std::string ansiName = ToAnsi(name);
  DWORD type = 0;
  DWORD size = 0;
  if (RegQueryValueExA(handle, ansiName.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
    return std::nullopt;
  // The size may still grow between the two calls; ask again while it does.
  std::string data;
  LONG result;
  do {
    data.assign(size, '\0');
    result = RegQueryValueExA(handle, ansiName.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(data.data()),
                              &size);
  } while (result == ERROR_MORE_DATA);
  if (result != ERROR_SUCCESS) return std::nullopt;
  data.resize(size);
  return RegValue{type, IsTextType(type) ? FromAnsi(data) : data};
}

bool WinRegistry::SetValue(Hive hive, const std::string& key, const std::string& name,
                           const RegValue& value) {
  const Held* held = HeldKey(hive, key);
  UniqueHkey created;
  if (!held && RegCreateKeyA(RootOf(hive), ToAnsi(key).c_str(), created.put()) != ERROR_SUCCESS) return false;
  const HKEY handle = held ? held->handle.get() : created.get();
  std::string data = IsTextType(value.type) ? ToAnsi(value.data) : value.data;
  // A text of zero bytes, or one without its closing NUL, is no proper string for other readers.
  if (IsTextType(value.type) && (data.empty() || data.back() != '\0')) data.push_back('\0');
  return RegSetValueExA(handle, ToAnsi(name).c_str(), 0, value.type,
                        reinterpret_cast<const BYTE*>(data.data()),
                        static_cast<DWORD>(data.size())) == ERROR_SUCCESS;
}

std::vector<std::string> WinRegistry::SubkeyNames(Hive hive, const std::string& key) {
  std::vector<std::string> names;
  const UniqueHkey handle = Open(hive, key);
  if (!handle) return names;
  // Key names have at most 255 characters; the program decides what it takes of them.
  char buffer[257];
  for (DWORD index = 0;; ++index) {
    DWORD length = sizeof buffer;
    if (RegEnumKeyExA(handle.get(), index, buffer, &length, nullptr, nullptr, nullptr, nullptr) !=
        ERROR_SUCCESS)
      break;
    names.push_back(FromAnsi(buffer, length));
  }
  return names;
}

bool WinRegistry::KeyExists(Hive hive, const std::string& key) {
  return HeldKey(hive, key) || static_cast<bool>(Open(hive, key));
}

bool WinRegistry::DeleteValue(Hive hive, const std::string& key, const std::string& name) {
  const UniqueHkey handle = Open(hive, key);
  return handle && RegDeleteValueA(handle.get(), ToAnsi(name).c_str()) == ERROR_SUCCESS;
}

bool WinRegistry::DeleteKey(Hive hive, const std::string& key) {
  return RegDeleteKeyA(RootOf(hive), ToAnsi(key).c_str()) == ERROR_SUCCESS;
}

std::optional<std::vector<std::string>> WinRegistry::ValueNames(Hive hive, const std::string& key) {
  UniqueHkey handle;
  if (RegOpenKeyExA(RootOf(hive), ToAnsi(key).c_str(), 0,
                    KEY_QUERY_VALUE | KEY_ENUMERATE_SUB_KEYS | KEY_NOTIFY, handle.put()) != ERROR_SUCCESS)
    return std::nullopt;
  DWORD longestName = 0, longestData = 0;
  if (RegQueryInfoKeyA(handle.get(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                       &longestName, &longestData, nullptr, nullptr) != ERROR_SUCCESS)
    return std::nullopt;
  std::vector<std::string> names;
  std::string name(longestName + 1, '\0');
  std::string data(longestData + 1, '\0');
  for (DWORD index = 0;; ++index) {
    DWORD nameLength = static_cast<DWORD>(name.size());
    DWORD dataLength = static_cast<DWORD>(data.size());
    if (RegEnumValueA(handle.get(), index, name.data(), &nameLength, nullptr, nullptr,
                      reinterpret_cast<BYTE*>(data.data()), &dataLength) != ERROR_SUCCESS)
      break;
    names.push_back(FromAnsi(name.data(), nameLength));
  }
  return names;
}

bool WinRegistry::CanChangeValues(Hive hive, const std::string& key) {
  if (HeldKey(hive, key)) return true;
  UniqueHkey handle;
  return RegOpenKeyExA(RootOf(hive), ToAnsi(key).c_str(), 0, KEY_SET_VALUE, handle.put()) == ERROR_SUCCESS;
}

bool WinRegistry::FitsAnsiCodePage(Hive hive, const std::string& key, const std::string& name) {
  // The value is looked at as stored, in UTF-16, under the name and path that the ANSI calls use.
  const std::wstring wideKey = Widen(key);
  const std::wstring wideName = Widen(name);
  if (!FitsAnsi(wideKey) || !FitsAnsi(wideName)) return false;
  UniqueHkey handle;
  if (RegOpenKeyExW(RootOf(hive), wideKey.c_str(), 0, KEY_QUERY_VALUE, handle.put()) != ERROR_SUCCESS)
    return false;
  DWORD type = 0;
  DWORD size = 0;
  if (RegQueryValueExW(handle.get(), wideName.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
    return false;
  if (!IsTextType(type)) return true;
  std::wstring data;
  LONG result;
  do {
    data.assign(size / sizeof(wchar_t) + 1, L'\0');
    size = static_cast<DWORD>(data.size() * sizeof(wchar_t));
    result = RegQueryValueExW(handle.get(), wideName.c_str(), nullptr, &type,
                              reinterpret_cast<BYTE*>(data.data()), &size);
  } while (result == ERROR_MORE_DATA);
  if (result != ERROR_SUCCESS) return false;
  return FitsAnsi(data.data(), size / sizeof(wchar_t));
}

}  // namespace flinkolo::os::win
