#pragma once
// The programs that Windows lists as installed, from the uninstall entries of the machine.
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace flinkolo {

inline constexpr const char* kUninstallKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";

// One uninstall entry. Every text is read as text only: a missing or non-text value is empty.
class cInstalledProgram {
 public:
  // Fills the record from the subkey of that name under the uninstall key of HKLM given (with its
  // closing backslash); by default that of this program's registry view.
  void Create(const std::string& p_sRegUninstallKey, const std::string& uninstallKey = kUninstallKey);
  // Whether the entry still has a text value DisplayName, read anew.
  bool IsInstalled() const;

  std::string UninstallString;
  std::string DisplayName;
  std::string DisplayVersion;
  std::string Publisher;
  bool IsMinorUpgrade = false;
  std::string CollectionKey;
  // The first non-empty of the values InstallSource, InstallPath and InstallLocation.
  std::string InstallSource;

 private:
  std::string keyPath_;
};

// Records in the order they were added, each under a key that no other record has (keys are
// compared without regard to case). A record stays alive as long as someone holds it, also
// after its collection was replaced.
class InstalledProgramCollection {
 public:
  using Record = std::shared_ptr<cInstalledProgram>;
  // False, and nothing added, when the key is taken.
  bool Add(Record program, const std::string& key);
  // Empty when no record has that key.
  Record Item(const std::string& key) const;
  std::size_t Count() const { return records_.size(); }
  std::vector<Record>::const_iterator begin() const { return records_.begin(); }
  std::vector<Record>::const_iterator end() const { return records_.end(); }

 private:
  std::vector<Record> records_;
  std::map<std::string, Record> byKey_;  // by lower-case key
};

// The program-wide collection as the last loading left it; empty before the first.
const InstalledProgramCollection& InstalledPrograms();
// Counts the loadings: what is derived from the collection is made again when it changes.
std::uint64_t InstalledProgramsLoading();
// Replaces the collection by a new one with one record per uninstall entry, in the listed order:
// those of this program's registry view, then those of the 32-bit programs' view whose key names
// are not taken yet.
void LoadInstalledPrograms();

}  // namespace flinkolo
