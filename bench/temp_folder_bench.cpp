// Benchmark, run on demand (scripts/bench.sh), for the record next to the one under Wine:
// the program's walk of a temporary folder over a real Linux file system, with its
// progress reporting on a page of the fake machine, next to "rm -rf" on an identical tree.
// usage: temp_folder_bench FOLDER  (makes and removes FOLDER/walked and FOLDER/removed)
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <map>
#include <string>

#include "core/program_state.h"
#include "core/progress.h"
#include "engine/temp_folders.h"
#include "os/fake/fake_platform.h"

namespace {

using namespace flinkolo;

// 100 folders of 1,000 files each: 100,000 files of 64 bytes in each tree.
constexpr int kFolders = 100;
constexpr int kFilesPerFolder = 1000;

// The walk's part of the file functions over a Linux folder that stands for drive C:.
class LinuxFiles : public os::fake::FakeFiles {
 public:
  explicit LinuxFiles(std::string root) : root_(std::move(root)) {}
  os::SearchHandle FindFirst(os::FileApi, const std::string& pattern, os::FindData& entry) override {
    // Everything before the last backslash is the folder: the pattern "C:\walked\Ordner3\*" is
    // listed as root + "/walked/Ordner3".
    const std::string folder = Path(pattern.substr(0, pattern.rfind('\\')));
    DIR* dir = opendir(folder.c_str());
    if (!dir) return os::kNoSearch;
    std::deque<os::FindData> found;
    // readdir also yields "." and ".."; they are passed on like any other entry, as directories.
    while (const dirent* e = readdir(dir)) {
      struct stat info {};
      // AT_SYMLINK_NOFOLLOW looks at a link itself, not its target; an entry that cannot be
      // examined is left out.
      if (fstatat(dirfd(dir), e->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
      std::uint32_t attributes = S_ISDIR(info.st_mode) ? os::kAttrDirectory : os::kAttrNormal;
      // A symbolic link is reported as a directory with the reparse-point bit, whatever it points
      // to.
      if (S_ISLNK(info.st_mode)) attributes = os::kAttrDirectory | os::kAttrReparsePoint;
      // A missing owner-write bit becomes the read-only attribute.
      if (!(info.st_mode & S_IWUSR)) attributes |= os::kAttrReadOnly;
      found.push_back({attributes, e->d_name});
    }
    closedir(dir);
    // An empty listing stores nothing and returns kNoSearch.
    if (found.empty()) return os::kNoSearch;
    entry = found.front();
    found.pop_front();
    // The remaining entries wait under a fresh handle; handles count up from 1 and are never
    // reused.
    searches_[next_] = std::move(found);
    return next_++;
  }
  bool FindNext(os::FileApi, os::SearchHandle search, os::FindData& entry) override {
    // For a handle never issued, operator[] adds an empty queue, so the answer is false.
    auto& left = searches_[search];
    if (left.empty()) return false;
    entry = left.front();
    left.pop_front();
    return true;
  }
  // True only when the handle was still open.
  bool CloseFind(os::SearchHandle search) override { return searches_.erase(search) == 1; }
  // Unlike FindFirst, this never reports the read-only bit; -1 means lstat failed.
  std::int64_t GetAttributes(os::FileApi, const std::string& path) override {
    struct stat info {};
    if (lstat(Path(path).c_str(), &info) != 0) return -1;
    if (S_ISLNK(info.st_mode)) return os::kAttrDirectory | os::kAttrReparsePoint;
    return S_ISDIR(info.st_mode) ? os::kAttrDirectory : os::kAttrNormal;
  }
  // Whatever attributes are asked for, the file becomes mode 0644, writable by its owner.
  bool SetAttributes(os::FileApi, const std::string& path, std::uint32_t) override {
    return chmod(Path(path).c_str(), 0644) == 0;
  }
  bool DeleteFileAt(os::FileApi, const std::string& path) override { return unlink(Path(path).c_str()) == 0; }
  bool RemoveDir(os::FileApi, const std::string& path) override { return rmdir(Path(path).c_str()) == 0; }

 private:
  // "C:\a\b" as root/a/b.
  std::string Path(std::string path) const {
    if (path.starts_with("\\\\?\\")) path.erase(0, 4);
    if (path.starts_with("C:")) path.erase(0, 2);
    for (char& c : path)
      if (c == '\\') c = '/';
    return root_ + path;
  }
  std::string root_;
  std::map<os::SearchHandle, std::deque<os::FindData>> searches_;
  os::SearchHandle next_ = 1;
};

class Page : public ProgressPage {
 public:
  void SetTaskDescription(const std::string&) override {}
  int HighestLine() const override { return 1; }
  bool HasLine(int n) const override { return n == 1; }
  void CreateLine(int) override {}
  int LineTop(int) const override { return 2040; }
  int LineHeight(int) const override { return 375; }
  void PlaceAndShowLine(int, int) override {}
  void SetLineText(int, const std::string&) override {}
  void SetLineIcon(int, StatusIcon) override {}
  void PlaceDetail(int) override {}
  void ShowDetail(bool) override {}
  os::Label& Detail() override { return detail; }
  void ShowBar(bool) override {}
  os::fake::FakeLabel detail{6135, 100};  // 61 characters fit: longer paths are cut
};

// Installed as gfrmCurrentWizard for the walk and cleared before it goes out of scope.
class Wizard : public os::fake::FakeForm, public ProgressHost {
 public:
  Wizard() : FakeForm("frmAssistentOptimizer") {}
  ProgressPage& progressPage() override { return page; }
  Page page;
};

// Failures of mkdir and open are ignored; a file that cannot be opened is simply missing from the
// tree.
void MakeTree(const std::string& folder) {
  mkdir(folder.c_str(), 0755);
  for (int d = 0; d < kFolders; ++d) {
    const std::string sub = folder + "/Ordner" + std::to_string(d);
    mkdir(sub.c_str(), 0755);
    for (int f = 0; f < kFilesPerFolder; ++f) {
      const int file = open((sub + "/datei" + std::to_string(f) + ".tmp").c_str(), O_WRONLY | O_CREAT, 0644);
      if (file >= 0) {
        (void)!write(file, "0123456789012345678901234567890123456789012345678901234567890123", 64);
        close(file);
      }
    }
  }
}

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: temp_folder_bench FOLDER\n");
    return 2;
  }
  const std::string root = argv[1];
  ResetProgramState();
  os::fake::FakePlatform platform;
  LinuxFiles files(root);
  os::Platform ports = os::Current();
  ports.files = &files;
  os::Install(ports);
  gblnIsNT = true;
  Wizard wizard;
  gfrmCurrentWizard = &wizard;

  // Two identical trees, one for the walk and one for rm -rf.
  MakeTree(root + "/walked");
  MakeTree(root + "/removed");
  // The progress page is set up before the timer starts, so its setup is not counted in the walk.
  ReportProgress("Temporäre Ordner leeren", 0, "", "", false);
  ReportProgress("", 1, "Temporäre Datei entfernen:", "", false);
  auto start = std::chrono::steady_clock::now();
  // "C:\walked" is mapped by LinuxFiles to root + "/walked".
  const bool removed = EmptyTempFolder("C:\\walked");  // everything in it went
  const double walk = Seconds(start);
  start = std::chrono::steady_clock::now();
  // The shell runs rm with the path in single quotes; its status is kept for the check below.
  const int rm = std::system(("rm -rf '" + root + "/removed'").c_str());
  const double rmTime = Seconds(start);
  gfrmCurrentWizard = nullptr;

  std::printf("%d files each, natively\n", kFolders * kFilesPerFolder);
  std::printf("rm -rf                                     %7.2f s\n", rmTime);
  std::printf("EmptyTempFolder with its progress page     %7.2f s   %.2f x the time of rm -rf%s%s\n", walk,
              walk / rmTime, removed ? "" : "   (something stayed)", rm == 0 ? "" : "   (rm failed)");
  // Succeeds only when the walk removed everything and rm returned 0.
  return removed && rm == 0 ? 0 : 1;
}
