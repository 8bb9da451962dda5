// The settings routines over a real or fake registry.
#include <gtest/gtest.h>

#include "core/settings.h"
#include "os/platform.h"
#include "tests/os/contract.h"

namespace flinkolo {
namespace {

using os::RegValue;

// Each test gets a fresh contract environment and its scratch key under CurrentUser. Store writes
// raw typed bytes through the installed registry, so reads can be checked on data the settings
// routines themselves never write.
class RegistryContract : public ::testing::Test {
 protected:
  // env_ must exist before ScratchKey is asked, because key_ comes from it; every test writes only
  // below key_.
  void SetUp() override {
    env_ = test::MakeContractEnv();
    key_ = env_->ScratchKey();
  }
  // ASSERT_TRUE in a void helper only returns from the helper on failure: the test is marked
  // failed but goes on running.
  void Store(const std::string& name, RegValue value) {
    ASSERT_TRUE(os::Current().registry->SetValue(Hive::CurrentUser, key_, name, value));
  }
  // Only asks whether the key exists, so tests can show that reads, holds and CanChangeValues
  // never create keys.
  bool KeyThere(const std::string& key) { return os::Current().registry->KeyExists(Hive::CurrentUser, key); }
  std::unique_ptr<test::ContractEnv> env_;
  std::string key_;
};

// Writing three levels below key_ creates every missing key on the way. -7 and 2147483647, the
// largest signed 32-bit value, both read back unchanged.
TEST_F(RegistryContract, NumbersRoundTripAndMissingKeysAreCreated) {
  const std::string deep = key_ + "\\Eins\\Zwei\\Drei";
  WriteRegNumber(Hive::CurrentUser, deep, "tunedcount", -7);
  WriteRegNumber(Hive::CurrentUser, deep, "MaxProcesses", 2147483647);
  EXPECT_EQ(ReadRegNumber(Hive::CurrentUser, deep, "tunedcount", 0), -7);
  EXPECT_EQ(ReadRegNumber(Hive::CurrentUser, deep, "MaxProcesses", 0), 2147483647);
  // A missing value and a missing key both give the caller's default.
  EXPECT_EQ(ReadRegNumber(Hive::CurrentUser, deep, "missing", 42), 42);
  EXPECT_EQ(ReadRegNumber(Hive::CurrentUser, key_ + "\\NoSuchKey", "tunedcount", 13), 13);
}

// The empty text, a 1000-character text and accented and euro characters all round trip; each pass
// overwrites the same value name.
TEST_F(RegistryContract, TextsRoundTripInTheAnsiCodePage) {
  for (const std::string& text : std::vector<std::string>{"", "Hallo", "Müller & Söhne – 5 €", std::string(1000, 'x')}) {
    WriteRegString(Hive::CurrentUser, key_, "lastoptimize", text);
    EXPECT_EQ(ReadRegString(Hive::CurrentUser, key_, "lastoptimize", "default"), text);
  }
}

TEST_F(RegistryContract, TextStoredWithItsNulReadsBackWithoutIt) {
  // Four bytes, the last a NUL: the reader drops that terminator, so this reads the same as the
  // value WriteRegString stores.
  Store("withNul", {os::kRegSz, std::string("abc\0", 4)});
  WriteRegString(Hive::CurrentUser, key_, "withoutNul", "abc");
  EXPECT_EQ(ReadRegString(Hive::CurrentUser, key_, "withNul"), "abc");
  EXPECT_EQ(ReadRegString(Hive::CurrentUser, key_, "withoutNul"), "abc");
}

// An expandable text is cut at its first NUL, so "tail" is lost, and %SystemRoot% comes back
// literally, unexpanded. A multi-string keeps all its bytes, inner and closing NULs included, and
// a one-NUL empty multi-string is returned as that byte rather than the default.
TEST_F(RegistryContract, TextIsCutAtTheFirstNulButMultiStringsStayWhole) {
  Store("expand", {os::kRegExpandSz, std::string("%SystemRoot%\0tail\0", 18)});
  Store("multi", {os::kRegMultiSz, std::string("a\0b\0\0", 5)});
  Store("emptyMulti", {os::kRegMultiSz, std::string("\0", 1)});
  EXPECT_EQ(ReadRegString(Hive::CurrentUser, key_, "expand"), "%SystemRoot%");
  EXPECT_EQ(ReadRegString(Hive::CurrentUser, key_, "multi"), std::string("a\0b\0\0", 5));
  EXPECT_EQ(ReadRegString(Hive::CurrentUser, key_, "emptyMulti", "default"), std::string("\0", 1));
}

// ReadRegNumber accepts only a DWORD of exactly four bytes: the text "12" is not parsed, and
// 8-byte binary and 2- or 8-byte DWORDs give -1. ReadRegString rejects DWORD and binary data, but
// an empty text is returned as "" rather than the default.
TEST_F(RegistryContract, WrongTypeOrSizeGivesTheDefault) {
  Store("text", {os::kRegSz, "12"});
  Store("number", {os::kRegDword, std::string("\x05\0\0\0", 4)});
  Store("wide", {os::kRegBinary, std::string("\x01\x02\x03\x04\x05\x06\x07\x08", 8)});
  Store("short", {os::kRegDword, std::string("\x05\0", 2)});
  Store("long", {os::kRegDword, std::string("\x05\0\0\0\0\0\0\0", 8)});
  Store("emptyText", {os::kRegSz, ""});
  EXPECT_EQ(ReadRegNumber(Hive::CurrentUser, key_, "text", -1), -1);
  EXPECT_EQ(ReadRegNumber(Hive::CurrentUser, key_, "wide", -1), -1);
  EXPECT_EQ(ReadRegNumber(Hive::CurrentUser, key_, "short", -1), -1);
  EXPECT_EQ(ReadRegNumber(Hive::CurrentUser, key_, "long", -1), -1);
  EXPECT_EQ(ReadRegNumber(Hive::CurrentUser, key_, "number", -1), 5);
  EXPECT_EQ(ReadRegString(Hive::CurrentUser, key_, "number", "default"), "default");
  EXPECT_EQ(ReadRegString(Hive::CurrentUser, key_, "wide", "default"), "default");
  EXPECT_EQ(ReadRegString(Hive::CurrentUser, key_, "emptyText", "default"), "");
}

// Writing a text to a name that held a number replaces the value's type, so a number read
// afterwards gives the default.
TEST_F(RegistryContract, WritingATextReplacesANumber) {
  WriteRegNumber(Hive::CurrentUser, key_, "value", 3);
  WriteRegString(Hive::CurrentUser, key_, "value", "drei");
  EXPECT_EQ(ReadRegString(Hive::CurrentUser, key_, "value"), "drei");
  EXPECT_EQ(ReadRegNumber(Hive::CurrentUser, key_, "value", -1), -1);
}

TEST_F(RegistryContract, SubkeysAreListedAndAnOverlongNameEndsTheList) {
  // A missing key lists as empty rather than failing.
  EXPECT_TRUE(EnumRegSubkeys(Hive::CurrentUser, key_ + "\\Missing").empty());
  WriteRegNumber(Hive::CurrentUser, key_ + "\\List\\A", "x", 1);
  WriteRegNumber(Hive::CurrentUser, key_ + "\\List\\B", "x", 1);
  EXPECT_EQ(EnumRegSubkeys(Hive::CurrentUser, key_ + "\\List"), (std::vector<std::string>{"A", "B"}));

  // Listed in name order: "C" comes after the 254-character name and before the 255-character one.
  for (const std::string& name : {std::string(254, 'B'), std::string("C"), std::string(255, 'D'), std::string("E")})
    env_->CreateKey(key_ + "\\List\\" + name);
  // The list stops at the 255-character name: neither it nor the later "E" is returned, though
  // both keys exist.
  EXPECT_EQ(EnumRegSubkeys(Hive::CurrentUser, key_ + "\\List"),
            (std::vector<std::string>{"A", "B", std::string(254, 'B'), "C"}));
}

// DeleteKey removes a key together with its values but never deletes recursively, so the child
// must go before its parent; deleting a key that is already gone returns false.
TEST_F(RegistryContract, AKeyIsDeletedWithItsValuesButNotWhileItHasSubkeys) {
  auto& registry = *os::Current().registry;
  const std::string parent = key_ + "\\Extensions";
  const std::string addOn = parent + "\\{AddOn}";
  WriteRegString(Hive::CurrentUser, addOn, "ButtonText", "Suche");
  WriteRegNumber(Hive::CurrentUser, addOn, "Flags", 1);
  EXPECT_FALSE(registry.DeleteKey(Hive::CurrentUser, parent));  // it still holds the add-on's key
  EXPECT_TRUE(KeyThere(addOn));
  EXPECT_TRUE(registry.DeleteKey(Hive::CurrentUser, addOn));
  EXPECT_FALSE(KeyThere(addOn));
  EXPECT_EQ(ReadRegString(Hive::CurrentUser, addOn, "ButtonText", "gone"), "gone");
  EXPECT_FALSE(registry.DeleteKey(Hive::CurrentUser, addOn));  // already gone
  EXPECT_TRUE(KeyThere(parent));
  EXPECT_TRUE(registry.DeleteKey(Hive::CurrentUser, parent));
  EXPECT_FALSE(KeyThere(parent));
}

TEST_F(RegistryContract, ValuesCanBeChangedOnlyInAKeyThatIsThere) {
  auto& registry = *os::Current().registry;
  // Asking about a missing key answers false and creates nothing.
  EXPECT_FALSE(registry.CanChangeValues(Hive::CurrentUser, key_ + "\\Missing"));
  WriteRegString(Hive::CurrentUser, key_, "x", "y");
  EXPECT_TRUE(registry.CanChangeValues(Hive::CurrentUser, key_));
  EXPECT_FALSE(KeyThere(key_ + "\\Missing"));  // asking makes no key
}

// A held key answers as an unheld one, other keys go their own way meanwhile, and what was written through
// the hold stays when it ends.
TEST_F(RegistryContract, AHeldKeyReadsAndWritesAsAnyOther) {
  const std::string other = key_ + "\\Anderer";
  WriteRegNumber(Hive::CurrentUser, key_, "Start", 2);
  WriteRegNumber(Hive::CurrentUser, other, "Start", 3);
  {
    // Two holds at once, on different keys. Both end at the closing brace, so the reads after the
    // block show what outlives them.
    const os::KeyHold hold = os::Current().registry->HoldKey(Hive::CurrentUser, key_);
    const os::KeyHold second = os::Current().registry->HoldKey(Hive::CurrentUser, other);
    EXPECT_TRUE(KeyThere(key_));
    EXPECT_TRUE(os::Current().registry->CanChangeValues(Hive::CurrentUser, key_));
    EXPECT_EQ(ReadRegNumber(Hive::CurrentUser, key_, "Start", 0), 2);
    WriteRegNumber(Hive::CurrentUser, key_, "Start", 4);
    WriteRegString(Hive::CurrentUser, key_, "ImagePath", "C:\\Dienst.exe");
    EXPECT_EQ(ReadRegNumber(Hive::CurrentUser, key_, "Start", 0), 4);
    WriteRegNumber(Hive::CurrentUser, other, "Start", 4);
    EXPECT_EQ(ReadRegNumber(Hive::CurrentUser, other, "Start", 0), 4);
    // Holding key_ makes none of its subkeys appear.
    EXPECT_FALSE(KeyThere(key_ + "\\Fehlt"));
  }
  // Both values written through the hold are still there after it ended.
  EXPECT_EQ(ReadRegNumber(Hive::CurrentUser, key_, "Start", 0), 4);
  EXPECT_EQ(ReadRegString(Hive::CurrentUser, key_, "ImagePath"), "C:\\Dienst.exe");
  // A key that is not there is not held, and stays missing.
  const os::KeyHold none = os::Current().registry->HoldKey(Hive::CurrentUser, key_ + "\\Fehlt");
  // Holding a missing key neither creates it nor makes it changeable.
  EXPECT_FALSE(KeyThere(key_ + "\\Fehlt"));
  EXPECT_FALSE(os::Current().registry->CanChangeValues(Hive::CurrentUser, key_ + "\\Fehlt"));
}

// Each text goes in through env_->StoreText, not through the settings routines. The "Polish name"
// case has plain data, so the value name alone decides; in the others, the data does. A DWORD
// counts as fitting, and a missing value or key gives false.
TEST_F(RegistryContract, OnlyValuesTheAnsiCodePageHoldsFitIt) {
  // The test machines run with the Western code page, Windows-1252.
  struct Case {
    const char* name;
    std::string valueName;
    std::string text;
    bool fits;
  };
  const Case cases[] = {
      {"Plain", "Updater", "C:\\upd.exe /silent", true},
      {"Umlauts and euro", "Größe", "C:\\Büro €\\b.exe", true},
      {"Polish name", "Łódź", "C:\\l.exe", false},
      {"Cyrillic data", "Programm", "C:\\Программа\\p.exe", false},
      {"Look-alike", "Werkzeug", "C:\\Ŧool\\t.exe", false},
  };
  auto& registry = *os::Current().registry;
  for (const Case& c : cases) {
    env_->StoreText(key_, c.valueName, c.text);
    // c.name tells which case failed.
    EXPECT_EQ(registry.FitsAnsiCodePage(Hive::CurrentUser, key_, c.valueName), c.fits) << c.name;
  }
  Store("number", {os::kRegDword, std::string("\x05\0\0\0", 4)});
  EXPECT_TRUE(registry.FitsAnsiCodePage(Hive::CurrentUser, key_, "number"));
  EXPECT_FALSE(registry.FitsAnsiCodePage(Hive::CurrentUser, key_, "missing"));
  EXPECT_FALSE(registry.FitsAnsiCodePage(Hive::CurrentUser, key_ + "\\Missing", "Updater"));
}

}  // namespace
}  // namespace flinkolo
