/*
 * Wraps one Windows handle in a move-only owner whose traits type names the handle type, the value
 * that means no handle, and the function that frees it. A moved-from or released owner holds that
 * invalid value, so its destructor frees nothing, and operator bool tests against the same value.
 * put() frees any current handle before lending its slot to an API that writes a handle out. The
 * traits below differ only in their sentinel and their freeing call.
 */
#pragma once
// One owner type for every kind of Windows handle: move-only, closes once, and keeps
// GetLastError across the close so a failing call can still be asked why.
#include <windows.h>

#include <utility>

namespace flinkolo::os::win {

template <typename Traits>
class UniqueHandle {
 public:
  using Type = typename Traits::Type;

  UniqueHandle() = default;
  explicit UniqueHandle(Type value) : value_(value) {}
  ~UniqueHandle() { reset(); }
  // Takes the handle and leaves other empty, so exactly one owner ever frees it.
  UniqueHandle(UniqueHandle&& other) noexcept : value_(other.release()) {}
  UniqueHandle& operator=(UniqueHandle&& other) noexcept {
    // Frees the handle held here, then takes other's; moving an owner onto itself changes nothing.
    if (this != &other) reset(other.release());
    return *this;
  }
  UniqueHandle(const UniqueHandle&) = delete;
  UniqueHandle& operator=(const UniqueHandle&) = delete;

  Type get() const { return value_; }
  // Emptiness is judged against the traits' own sentinel only, which is why file and find handles
  // need traits of their own apart from kernel handles.
  explicit operator bool() const { return value_ != Traits::invalid(); }
  // Gives up ownership without freeing; the caller must then free the returned handle.
  Type release() { return std::exchange(value_, Traits::invalid()); }
  // Frees the held handle, if any, before taking the new value; the default argument leaves the
  // owner empty.
  void reset(Type value = Traits::invalid()) {
    if (value_ != Traits::invalid()) {
      const DWORD error = GetLastError();
      Traits::close(value_);
      SetLastError(error);
    }
    value_ = value;
  }
  // For functions that hand out a handle through a pointer.
  Type* put() {
    reset();
    return &value_;
  }

 private:
  // Starts as the sentinel, so a default-built owner frees nothing.
  Type value_ = Traits::invalid();
};

struct KernelHandleTraits {
  using Type = HANDLE;
  static Type invalid() { return nullptr; }
  static void close(Type h) { CloseHandle(h); }
};
struct FileHandleTraits {  // CreateFile and the toolhelp snapshots fail with INVALID_HANDLE_VALUE
  using Type = HANDLE;
  static Type invalid() { return INVALID_HANDLE_VALUE; }
  static void close(Type h) { CloseHandle(h); }
};
// Find handles use INVALID_HANDLE_VALUE as failure and are freed with FindClose rather than
// CloseHandle.
struct FindHandleTraits {
  using Type = HANDLE;
  static Type invalid() { return INVALID_HANDLE_VALUE; }
  static void close(Type h) { FindClose(h); }
};
struct ServiceHandleTraits {
  using Type = SC_HANDLE;
  static Type invalid() { return nullptr; }
  static void close(Type h) { CloseServiceHandle(h); }
};
struct HkeyTraits {
  using Type = HKEY;
  static Type invalid() { return nullptr; }
  static void close(Type h) { RegCloseKey(h); }
};
struct ModuleTraits {
  using Type = HMODULE;
  static Type invalid() { return nullptr; }
  static void close(Type h) { FreeLibrary(h); }
};
// Freeing destroys the window, so only a window whose lifetime the owner should end belongs in
// UniqueHwnd.
struct HwndTraits {
  using Type = HWND;
  static Type invalid() { return nullptr; }
  static void close(Type h) { DestroyWindow(h); }
};
// Fonts, bitmaps and brushes are all freed through DeleteObject.
struct HfontTraits {
  using Type = HFONT;
  static Type invalid() { return nullptr; }
  static void close(Type h) { DeleteObject(h); }
};
struct HbitmapTraits {
  using Type = HBITMAP;
  static Type invalid() { return nullptr; }
  static void close(Type h) { DeleteObject(h); }
};
struct HbrushTraits {
  using Type = HBRUSH;
  static Type invalid() { return nullptr; }
  static void close(Type h) { DeleteObject(h); }
};
struct HdcTraits {  // a DC of one's own (CreateCompatibleDC), not one borrowed with GetDC
  using Type = HDC;
  static Type invalid() { return nullptr; }
  static void close(Type h) { DeleteDC(h); }
};
struct HmenuTraits {
  using Type = HMENU;
  static Type invalid() { return nullptr; }
  static void close(Type h) { DestroyMenu(h); }
};
struct HiconTraits {
  using Type = HICON;
  static Type invalid() { return nullptr; }
  static void close(Type h) { DestroyIcon(h); }
};

using UniqueKernelHandle = UniqueHandle<KernelHandleTraits>;
using UniqueFileHandle = UniqueHandle<FileHandleTraits>;
using UniqueFind = UniqueHandle<FindHandleTraits>;
using UniqueHkey = UniqueHandle<HkeyTraits>;
using UniqueServiceHandle = UniqueHandle<ServiceHandleTraits>;
using UniqueModule = UniqueHandle<ModuleTraits>;
using UniqueHwnd = UniqueHandle<HwndTraits>;
using UniqueHfont = UniqueHandle<HfontTraits>;
using UniqueHicon = UniqueHandle<HiconTraits>;
using UniqueHmenu = UniqueHandle<HmenuTraits>;
using UniqueHdc = UniqueHandle<HdcTraits>;
using UniqueHbitmap = UniqueHandle<HbitmapTraits>;
using UniqueHbrush = UniqueHandle<HbrushTraits>;

}  // namespace flinkolo::os::win
