/*
 * Gives Files a default deletion batch that deletes each file at once through DeleteFileAt and
 * reports, at the next Wait, whether any deletion failed.
 */
#include "os/files.h"

#include <utility>

namespace flinkolo::os {
namespace {

class DeletionsOneByOne : public FileDeletions {
 public:
  DeletionsOneByOne(Files& files, FileApi api) : files_(files), api_(api) {}
  // DeleteFileAt runs before the && so each path is tried even after an earlier failure.
  void Delete(const std::string& path) override { allGone_ = files_.DeleteFileAt(api_, path) && allGone_; }
  // Returns the flag and resets it to true, so each Wait covers only the deletions since the
  // previous one.
  bool Wait() override { return std::exchange(allGone_, true); }

 private:
  Files& files_;
  FileApi api_;
  bool allGone_ = true;
};

}  // namespace

std::unique_ptr<FileDeletions> Files::StartDeletions(FileApi api, std::function<void()>) {
  return std::make_unique<DeletionsOneByOne>(*this, api);
}

}  // namespace flinkolo::os
