/*
 * Supplies the contract suites' environment for the in-memory fake, with one FakePlatform member
 * holding both the fake registry and the fake file system. Every scratch operation writes straight
 * into that member. The scratch folder is made in the constructor, so it exists before any test
 * asks for it. The key is a fixed name, the same for every instance.
 */
#include "os/fake/fake_platform.h"
#include "tests/os/contract.h"

namespace flinkolo::test {
namespace {

class FakeContractEnv : public ContractEnv {
 public:
  FakeContractEnv() { platform_.files.AddFolder("C:\\scratch"); }
  std::string ScratchKey() override { return "Software\\FlinkoloTests\\Scratch"; }
  std::string ScratchFolder() override { return "C:\\scratch"; }
  bool IsReal() const override { return false; }
  void CreateKey(const std::string& key) override { platform_.registry.CreateKey(os::Hive::CurrentUser, key); }
  void StoreText(const std::string& key, const std::string& name, const std::string& text) override {
    platform_.registry.SetValue(os::Hive::CurrentUser, key, name, {os::kRegSz, text});
  }
  bool MakeEmptyFile(const std::string& path) override {
    // The parent is everything before the last backslash; without it the file is refused, as the
    // contract requires an existing folder.
    if (!platform_.files.Exists(path.substr(0, path.rfind('\\')))) return false;
    platform_.files.AddFile(path);
    return true;
  }
  std::shared_ptr<void> HoldOpen(const std::string& path) override {
    platform_.files.inUse.insert(path);
    // The holder's pointer is the environment itself and is never freed; the deleter only takes
    // the path out of inUse, so the holder must go before the environment does.
    return std::shared_ptr<void>(this, [this, path](void*) { platform_.files.inUse.erase(path); });
  }

 private:
  os::fake::FakePlatform platform_;
};

}  // namespace

std::unique_ptr<ContractEnv> MakeContractEnv() { return std::make_unique<FakeContractEnv>(); }

}  // namespace flinkolo::test
