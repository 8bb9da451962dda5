/*
 * Reads and writes registry values as 32-bit numbers and texts through the platform registry, and
 * lists subkey names; the settings functions do the same under the program's own hive and key. A
 * missing value, or one of another type or size, yields the caller's default instead of an error.
 */
#include "core/settings.h"

#include <cstring>

#include "core/text_units.h"
#include "os/platform.h"

namespace flinkolo {
namespace {
// RegEnumKeyA gets a buffer of this many characters; a name needs one more for its NUL.
constexpr std::size_t kSubkeyBufferChars = 255;
}  // namespace

std::int32_t DecodeRegNumber(const std::optional<os::RegValue>& value, std::int32_t defaultValue) {
  // The value is read into a 4-byte buffer: anything else than a 4-byte DWORD keeps the default.
  if (!value || value->type != os::kRegDword || value->data.size() != 4) return defaultValue;
  std::uint32_t raw = 0;
  // The bytes are read low byte first: data 01 02 00 00 builds raw 0x00000201, that is 513, and a
  // value with the top bit set comes back negative.
  for (int i = 3; i >= 0; --i) raw = (raw << 8) | static_cast<unsigned char>(value->data[static_cast<std::size_t>(i)]);
  return static_cast<std::int32_t>(raw);
}

std::string DecodeRegString(const std::optional<os::RegValue>& value, const std::string& defaultValue) {
  if (!value || !os::IsTextType(value->type)) return defaultValue;
  // A multi-string is returned as stored; only the other text types go through TrimAtNull.
  if (value->type == os::kRegMultiSz) return value->data;
  return TrimAtNull(value->data);
}

std::int32_t ReadRegNumber(Hive hive, const std::string& key, const std::string& name, std::int32_t defaultValue) {
  return DecodeRegNumber(os::Current().registry->QueryValue(hive, key, name), defaultValue);
}

std::string ReadRegString(Hive hive, const std::string& key, const std::string& name,
                          const std::string& defaultValue) {
  return DecodeRegString(os::Current().registry->QueryValue(hive, key, name), defaultValue);
}

void WriteRegNumber(Hive hive, const std::string& key, const std::string& name, std::int32_t value) {
  const auto raw = static_cast<std::uint32_t>(value);
  std::string bytes(4, '\0');
  // Writes the low byte first, the mirror of DecodeRegNumber: -1 becomes four 0xFF bytes and reads
  // back as -1.
  for (std::size_t i = 0; i < 4; ++i) bytes[i] = static_cast<char>((raw >> (8 * i)) & 0xFF);
  os::Current().registry->SetValue(hive, key, name, {os::kRegDword, bytes});
}

void WriteRegString(Hive hive, const std::string& key, const std::string& name, const std::string& text) {
  os::Current().registry->SetValue(hive, key, name, {os::kRegSz, text});
}

std::vector<std::string> EnumRegSubkeys(Hive hive, const std::string& key) {
  std::vector<std::string> names;
  for (const std::string& name : os::Current().registry->SubkeyNames(hive, key)) {
    // A name that does not fit the enumeration buffer ends the listing there.
    if (CharacterCount(name) >= kSubkeyBufferChars) break;
    names.push_back(TrimAtNull(name));
  }
  return names;
}

namespace settings {

std::string ReadText(const char* name, const std::string& defaultValue) {
  return ReadRegString(kHive, kKey, name, defaultValue);
}
std::int32_t ReadNumber(const char* name, std::int32_t defaultValue) {
  return ReadRegNumber(kHive, kKey, name, defaultValue);
}
void WriteText(const char* name, const std::string& text) { WriteRegString(kHive, kKey, name, text); }
void WriteNumber(const char* name, std::int32_t value) { WriteRegNumber(kHive, kKey, name, value); }

}  // namespace settings
}  // namespace flinkolo
