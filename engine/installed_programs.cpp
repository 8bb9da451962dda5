#include "engine/installed_programs.h"

#include <exception>
#include <utility>

#include "core/settings.h"
#include "core/text_units.h"
#include "engine/registry_views.h"

namespace flinkolo {
namespace {

// Reads that give these back found no value: a number or text equal to them counts as absent.
constexpr std::int32_t kNoMinorUpgradeNumber = -3217;
constexpr const char* kNoParentName = "###";
constexpr const char* kNoDisplayName = "#1#2#3#";

InstalledProgramCollection gInstalledPrograms;

}  // namespace

void cInstalledProgram::Create(const std::string& p_sRegUninstallKey, const std::string& uninstallKey) {
  keyPath_ = uninstallKey + p_sRegUninstallKey;
  const auto text = [this](const char* name, const std::string& defaultValue = "") {
    return ReadRegString(Hive::LocalMachine, keyPath_, name, defaultValue);
  };
  InstallSource = text("InstallSource");
  if (InstallSource.empty()) InstallSource = text("InstallPath");
  if (InstallSource.empty()) InstallSource = text("InstallLocation");
  UninstallString = text("UninstallString");
  DisplayName = text("DisplayName");
  DisplayVersion = text("DisplayVersion");
  Publisher = text("Publisher");
  // An update or a part of another entry: a number IsMinorUpgrade of any value, or a parent's name.
  IsMinorUpgrade = ReadRegNumber(Hive::LocalMachine, keyPath_, "IsMinorUpgrade", kNoMinorUpgradeNumber) !=
                       kNoMinorUpgradeNumber ||
                   text("ParentDisplayName", kNoParentName) != kNoParentName;
}

bool cInstalledProgram::IsInstalled() const {
  return ReadRegString(Hive::LocalMachine, keyPath_, "DisplayName", kNoDisplayName) != kNoDisplayName;
}

bool InstalledProgramCollection::Add(Record program, const std::string& key) {
  const auto [at, added] = byKey_.emplace(ToLowerText(key), program);
  if (!added) return false;
  records_.push_back(std::move(program));
  return true;
}

InstalledProgramCollection::Record InstalledProgramCollection::Item(const std::string& key) const {
  const auto found = byKey_.find(ToLowerText(key));
  return found == byKey_.end() ? nullptr : found->second;
}

namespace {
std::uint64_t gLoading = 0;
}  // namespace

const InstalledProgramCollection& InstalledPrograms() { return gInstalledPrograms; }

std::uint64_t InstalledProgramsLoading() { return gLoading; }

void LoadInstalledPrograms() {
  ++gLoading;
  gInstalledPrograms = {};
  // The first entry that cannot be added ends the filling; what was added stays.
  for (const std::string& uninstall : MachineKeysOfBothViews(kUninstallKey)) {
    const bool ownView = uninstall == kUninstallKey;
    for (const std::string& name :
         EnumRegSubkeys(Hive::LocalMachine, uninstall.substr(0, uninstall.size() - 1))) {
      // An entry of the 32-bit programs' view under a name this program's view has is the same
      // program, registered for both: it is listed once, as read first.
      if (!ownView && gInstalledPrograms.Item(name)) continue;
      try {
        auto program = std::make_shared<cInstalledProgram>();
        program->Create(name, uninstall);
        program->CollectionKey = name;
        if (!gInstalledPrograms.Add(std::move(program), name)) return;
      } catch (const std::exception&) {
        return;
      }
    }
  }
}

}  // namespace flinkolo
