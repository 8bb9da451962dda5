#pragma once
// The contract suites run twice: natively against the in-memory fake, and under Wine
// against the Windows implementation, in a scratch key and a scratch folder.
#include <memory>
#include <string>

namespace flinkolo::test {

class ContractEnv {
 public:
  virtual ~ContractEnv() = default;
  // A key below HKEY_CURRENT_USER that no other test uses; it need not exist yet.
  virtual std::string ScratchKey() = 0;
  // An existing, empty folder (without trailing backslash) that no other test uses.
  virtual std::string ScratchFolder() = 0;
  // Creates a key below HKEY_CURRENT_USER by other means than the program's own
  // (Wine's single-byte registry functions refuse paths longer than 260 characters).
  virtual void CreateKey(const std::string& key) = 0;
  // Stores a text value below HKEY_CURRENT_USER as it is, also with characters that the ANSI
  // code page cannot hold (the program's own writes pass through that code page).
  virtual void StoreText(const std::string& key, const std::string& name, const std::string& text) = 0;
  // Makes an empty file; its folder exists.
  virtual bool MakeEmptyFile(const std::string& path) = 0;
  // Holds the file open as another program would, so that it cannot be deleted; the file is let go
  // when the returned holder goes.
  virtual std::shared_ptr<void> HoldOpen(const std::string& path) = 0;
  // Whether the folder sits on a real file system that can hold paths past 260 characters.
  virtual bool IsReal() const = 0;
};

// Installs the platform under test and returns its scratch places.
std::unique_ptr<ContractEnv> MakeContractEnv();

}  // namespace flinkolo::test
