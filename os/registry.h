#pragma once
// The registry as the program sees it: values are read and written through the
// single-byte (ANSI) functions, so names and texts cross into Windows in the ANSI
// code page. Inside the program every text is UTF-8.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace flinkolo::os {

enum class Hive : std::uint32_t {
  ClassesRoot = 0x80000000u,
  CurrentUser = 0x80000001u,
  LocalMachine = 0x80000002u,
  CurrentConfig = 0x80000005u,
};

inline constexpr std::uint32_t kRegSz = 1;
inline constexpr std::uint32_t kRegExpandSz = 2;
inline constexpr std::uint32_t kRegBinary = 3;
inline constexpr std::uint32_t kRegDword = 4;
inline constexpr std::uint32_t kRegMultiSz = 7;

inline bool IsTextType(std::uint32_t type) {
  return type == kRegSz || type == kRegExpandSz || type == kRegMultiSz;
}

// A value as stored. Text types carry UTF-8 with every NUL of the stored data kept
// (a value stored with its terminating NUL reads back with it); other types carry
// the raw bytes.
struct RegValue {
  std::uint32_t type = 0;
  std::string data;

  friend bool operator==(const RegValue&, const RegValue&) = default;
};

// While a hold lives, the port keeps one key open: the reads and writes of that key in between go through
// the open key instead of opening it anew each time. What they do stays the same.
class KeyHold {
 public:
  KeyHold() = default;
  explicit KeyHold(std::function<void()> release) : release_(std::move(release)) {}
  ~KeyHold() {
    if (release_) release_();
  }
  KeyHold(KeyHold&& other) noexcept : release_(std::exchange(other.release_, nullptr)) {}
  KeyHold& operator=(KeyHold&&) = delete;
  KeyHold(const KeyHold&) = delete;
  KeyHold& operator=(const KeyHold&) = delete;

 private:
  std::function<void()> release_;
};

class Registry {
 public:
  virtual ~Registry() = default;
  // Holds the key open (see KeyHold); a port that opens nothing returns an empty hold. One key at a time:
  // a second hold while one lives holds nothing.
  virtual KeyHold HoldKey(Hive, const std::string&) { return {}; }
  // Empty when the key or the value is missing or cannot be read.
  virtual std::optional<RegValue> QueryValue(Hive hive, const std::string& key, const std::string& name) = 0;
  // Creates the key and any missing parents, then writes the value. Windows stores a text with its
  // closing NUL, which other programs' readers expect, also when the text is empty; reads cut at the
  // first NUL, so a text given with or without it reads back the same.
  virtual bool SetValue(Hive hive, const std::string& key, const std::string& name, const RegValue& value) = 0;
  // Subkey names in the order the registry enumerates them, up to the first failure.
  virtual std::vector<std::string> SubkeyNames(Hive hive, const std::string& key) = 0;
  virtual bool KeyExists(Hive hive, const std::string& key) = 0;
  virtual bool DeleteValue(Hive hive, const std::string& key, const std::string& name) = 0;
  // Deletes the key with its values; a key that still has subkeys stays.
  virtual bool DeleteKey(Hive hive, const std::string& key) = 0;
  // Value names in enumeration order; empty when the key cannot be opened for reading.
  virtual std::optional<std::vector<std::string>> ValueNames(Hive hive, const std::string& key) = 0;
  // Whether the key opens with the right to set and delete its values; false when it is missing.
  virtual bool CanChangeValues(Hive hive, const std::string& key) = 0;
  // Whether the key's path, the value's name and, for a text value, its data pass through the
  // ANSI code page unchanged: a character the code page cannot hold reads back as "?" or as a
  // look-alike, so such a value cannot be written back as it was. False when the value is missing.
  virtual bool FitsAnsiCodePage(Hive hive, const std::string& key, const std::string& name) = 0;
};

}  // namespace flinkolo::os
