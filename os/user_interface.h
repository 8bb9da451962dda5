#pragma once
// Message boxes and the program-wide pointer and update-lock state.
#include <cstdint>
#include <string>

namespace flinkolo::os {

// Message box styles and answers, with the values Windows gives them.
inline constexpr std::uint32_t kMbOk = 0x0;
inline constexpr std::uint32_t kMbYesNoCancel = 0x3;
inline constexpr std::uint32_t kMbYesNo = 0x4;
inline constexpr std::uint32_t kMbIconStop = 0x10;
inline constexpr std::uint32_t kMbIconQuestion = 0x20;
inline constexpr std::uint32_t kMbIconWarning = 0x30;
inline constexpr std::uint32_t kMbIconInformation = 0x40;
inline constexpr std::uint32_t kMbSystemModal = 0x1000;
inline constexpr int kIdOk = 1;
inline constexpr int kIdCancel = 2;
inline constexpr int kIdYes = 6;
inline constexpr int kIdNo = 7;

class UserInterface {
 public:
  virtual ~UserInterface() = default;
  virtual int ShowMessageBox(const std::string& text, const std::string& caption, std::uint32_t style) = 0;
  // LockWindowUpdate with no window.
  virtual void ReleaseWindowUpdateLock() = 0;
  virtual void ResetMousePointer() = 0;
  // Opens a topic of an HTML help file; a missing file fails silently.
  virtual void ShowHelp(const std::string& helpFile, int context) = 0;
  // Opens an HTML help file at its default topic, with no owner window; a missing file fails
  // silently.
  virtual void ShowHelpFile(const std::string& helpFile) = 0;
  // The hourglass as the mouse pointer, until ResetMousePointer.
  virtual void ShowBusyPointer() = 0;
  // The longest time in milliseconds between the two clicks of a double-click, as the user set it.
  virtual std::uint32_t DoubleClickTime() = 0;
};

}  // namespace flinkolo::os
