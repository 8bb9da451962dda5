// The file-system helpers over a real or fake file system.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "core/file_system.h"
#include "core/program_error.h"
#include "core/program_state.h"
#include "os/platform.h"
#include "tests/os/contract.h"

namespace flinkolo {
namespace {

// Every test runs twice: the parameter sets gblnIsNT, true for the wide functions and false for
// the single-byte ones.
class FilesContract : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    // Reset before the environment is made, so that no state from an earlier test reaches this
    // one.
    ResetProgramState();
    env_ = test::MakeContractEnv();
    gblnIsNT = GetParam();
    // root_ ends in a backslash so that tests can append relative names directly.
    root_ = AddBackslash(env_->ScratchFolder());
  }
  void TearDown() override { ResetProgramState(); }

  // Makes a file through the helpers' own creation path: a folder made and a file beside it.
  void MakeFile(const std::string& path) {
    // Makes every missing folder up to the file's parent, since MakeEmptyFile requires the parent
    // to exist.
    MakeFolderTree(path.substr(0, path.rfind('\\')));
    ASSERT_TRUE(env_->MakeEmptyFile(path)) << path;
  }

  std::set<std::string> List(std::int32_t kind, const std::string& folder) {
    std::set<std::string> names;
    SearchHandle handle = 0;
    // The first call passes the folder and the pattern; later calls pass an empty folder and
    // continue on the same handle until an empty name ends the search.
    for (std::string name = KS_FindNextFile(handle, kind, folder, "*.*"); !name.empty();
         name = KS_FindNextFile(handle, kind, "", "*.*"))
      names.insert(name);
    KS_FindClose(handle);
    // After the close the handle is back at 0, which shows that no search stays open.
    EXPECT_EQ(handle, 0);
    return names;
  }

  std::unique_ptr<test::ContractEnv> env_;
  std::string root_;
};

// The folder holds both files and a subfolder, so each kind must filter them apart; a missing
// folder yields an empty set rather than an error.
TEST_P(FilesContract, EnumerationKindsNeverGiveDotEntries) {
  MakeFile(root_ + "dir\\a.txt");
  MakeFile(root_ + "dir\\b.dat");
  MakeFolderTree(root_ + "dir\\sub");
  EXPECT_EQ(List(kFindFiles, root_ + "dir\\"), (std::set<std::string>{"a.txt", "b.dat"}));
  EXPECT_EQ(List(kFindFolders, root_ + "dir\\"), (std::set<std::string>{"sub"}));
  EXPECT_EQ(List(kFindAll, root_ + "dir\\"), (std::set<std::string>{"a.txt", "b.dat", "sub"}));
  EXPECT_TRUE(List(kFindFolders, root_ + "dir\\sub\\").empty());
  EXPECT_TRUE(List(kFindAll, root_ + "missing\\").empty());
}

TEST_P(FilesContract, ExistenceTests) {
  MakeFile(root_ + "f\\file.txt");
  MakeFolderTree(root_ + "f\\empty");
  EXPECT_TRUE(FileExists(root_ + "f\\file.txt"));
  // A wildcard pattern counts as existing when any file matches it.
  EXPECT_TRUE(FileExists(root_ + "f\\*.txt"));
  EXPECT_TRUE(FileExists(root_ + "f\\empty"));  // a folder counts too
  EXPECT_FALSE(FileExists(root_ + "f\\nothing.txt"));
  EXPECT_TRUE(FolderExists(root_ + "f\\empty"));
  EXPECT_TRUE(FolderExists(root_ + "f\\empty\\"));
  EXPECT_FALSE(FolderExists(root_ + "f\\file.txt"));
  EXPECT_FALSE(FolderExists(root_ + "f\\missing"));
  // -1 stands for a path that is not there.
  EXPECT_EQ(GetFileAttr(root_ + "f\\missing"), -1);
}

TEST_P(FilesContract, ReadOnlyFilesGoOnlyWithForce) {
  const std::string file = root_ + "ro\\locked.txt";
  MakeFile(file);
  ASSERT_TRUE(SetFileAttr(file, os::kAttrReadOnly));
  // Without force a read-only file stays. With force it goes, and a forced removal of the now
  // missing file returns false.
  EXPECT_FALSE(RemoveFile(file, false));
  EXPECT_TRUE(FileExists(file));
  EXPECT_TRUE(RemoveFile(file, true));
  EXPECT_FALSE(FileExists(file));
  EXPECT_FALSE(RemoveFile(file, true));
}

TEST_P(FilesContract, FolderTreesAreMadeAndDeleted) {
  MakeFolderTree(root_ + "tree\\a\\b\\c");
  EXPECT_TRUE(FolderExists(root_ + "tree\\a\\b\\c"));
  MakeFolderTree(root_ + "tree\\a\\b\\c\\");  // already there: nothing to do
  MakeFile(root_ + "tree\\a\\x.txt");
  MakeFile(root_ + "tree\\a\\b\\c\\y.txt");
  ASSERT_TRUE(SetFileAttr(root_ + "tree\\a\\b\\c\\y.txt", os::kAttrReadOnly));
  // RemoveFolder refuses a folder with contents, while DeleteFolderTree also takes the read-only
  // file below it, and returns false once nothing is left.
  EXPECT_FALSE(RemoveFolder(root_ + "tree"));  // not empty
  EXPECT_TRUE(DeleteFolderTree(root_ + "tree"));
  EXPECT_FALSE(FolderExists(root_ + "tree"));
  EXPECT_FALSE(DeleteFolderTree(root_ + "tree"));
}

// Of the 61 deletions only the held file's is refused, so the first Wait reports false; the second
// reports true because no refusal came after the first Wait.
TEST_P(FilesContract, DeletionsAreDoneByEachWaitWhichTellsTheRefusalsSinceThePreviousOne) {
  const std::string folder = root_ + "many\\";
  for (int i = 0; i < 60; ++i) MakeFile(folder + "file" + std::to_string(i) + ".tmp");
  MakeFile(folder + "held.tmp");
  const auto held = env_->HoldOpen(folder + "held.tmp");
  ASSERT_TRUE(held);
  auto deletions =
      os::Current().files->StartDeletions(GetParam() ? os::FileApi::Wide : os::FileApi::Ansi, nullptr);
  for (int i = 0; i < 60; ++i) deletions->Delete(folder + "file" + std::to_string(i) + ".tmp");
  deletions->Delete(folder + "held.tmp");
  EXPECT_FALSE(deletions->Wait());
  EXPECT_EQ(List(kFindFiles, folder), (std::set<std::string>{"held.tmp"}));
  EXPECT_TRUE(deletions->Wait());
  for (int i = 0; i < 30; ++i) MakeFile(folder + "more" + std::to_string(i) + ".tmp");
  for (int i = 0; i < 30; ++i) deletions->Delete(folder + "more" + std::to_string(i) + ".tmp");
  deletions.reset();  // without a wait: the deletions still land
  EXPECT_EQ(List(kFindFiles, folder), (std::set<std::string>{"held.tmp"}));
}

TEST_P(FilesContract, AnEmptiedTreeKeepsOnlyWhatIsInUseAndSaysSo) {
  const std::string tree = root_ + "walk\\";
  std::set<std::string> made;
  // Four folders of 25 files give 100 files, and the callback must be told each one, held and
  // read-only ones alike.
  for (const std::string folder : {"", "a\\", "b\\", "b\\c\\"})
    for (int i = 0; i < 25; ++i) {
      MakeFile(tree + folder + "f" + std::to_string(i) + ".tmp");
      made.insert(tree + folder + "f" + std::to_string(i) + ".tmp");
    }
  ASSERT_TRUE(SetFileAttr(tree + "b\\c\\f3.tmp", os::kAttrReadOnly));
  auto held = env_->HoldOpen(tree + "b\\f7.tmp");
  ASSERT_TRUE(held);
  std::set<std::string> shown;
  // False because the held file stays; the read-only file goes, so only b and its held file
  // remain.
  EXPECT_FALSE(EmptyFolderTree(tree, [&](const std::string& file) { shown.insert(file); }));
  EXPECT_EQ(shown, made);
  EXPECT_EQ(List(kFindAll, tree), (std::set<std::string>{"b"}));
  EXPECT_EQ(List(kFindAll, tree + "b\\"), (std::set<std::string>{"f7.tmp"}));
  held.reset();
  // With the holder gone the tree empties fully, and the top folder itself stays.
  EXPECT_TRUE(EmptyFolderTree(tree, nullptr));
  EXPECT_TRUE(FolderExists(tree));
  EXPECT_TRUE(List(kFindAll, tree).empty());
}

TEST_P(FilesContract, AFileThatStaysIsToldForItsOwnFolderWhereverItLiesBesideASubfolder) {
  // Names sort before, after and inside the subfolder, so the refusal comes before, after and
  // during the subfolder's walk.
  for (const std::string held : {"0held.tmp", "zheld.tmp", "sub\\held.tmp"}) {
    // One tree per held name, named by its first character: beside-0, beside-z and beside-s.
    const std::string tree = root_ + "beside-" + held.substr(0, 1) + "\\";
    for (const std::string folder : {"", "sub\\"})
      for (int i = 0; i < 40; ++i) MakeFile(tree + folder + "f" + std::to_string(i) + ".tmp");
    MakeFile(tree + held);
    const auto holder = env_->HoldOpen(tree + held);
    ASSERT_TRUE(holder);
    EXPECT_FALSE(EmptyFolderTree(tree, nullptr)) << held;
    // The only top-level entry left is the held file, or for "sub\held.tmp" the folder sub that
    // still holds it.
    EXPECT_EQ(List(kFindAll, tree), (std::set<std::string>{held.substr(0, held.find('\\'))})) << held;
  }
}

// A file standing where a folder must go makes MakeFolderTree throw kErrorFolderNotCreated; the
// message names the wanted folder with a trailing backslash.
TEST_P(FilesContract, AFolderBlockedByAFileRaisesError8027) {
  MakeFile(root_ + "blocked\\file");
  try {
    MakeFolderTree(root_ + "blocked\\file\\below");
    FAIL() << "no error raised";
  } catch (const ProgramError& error) {
    EXPECT_EQ(error.number(), kErrorFolderNotCreated);
    EXPECT_EQ(std::string(error.what()),
              "Verzeichnis konnte nicht erstellt werden:\r\n\r\n" + root_ + "blocked\\file\\below\\");
  }
}

TEST_P(FilesContract, PathsPastTheOldLimitWorkOnNT) {
  if (!GetParam()) GTEST_SKIP() << "the single-byte functions stop at 260 characters";
  std::string deep = root_ + "long";
  while (deep.size() < 300) deep += "\\" + std::string(40, 'd');
  MakeFolderTree(deep);
  EXPECT_TRUE(FolderExists(deep));
  const std::string file = deep + "\\" + std::string(30, 'f') + ".txt";
  MakeFile(file);
  ASSERT_GT(file.size(), 260u);
  EXPECT_TRUE(FileExists(file));
  EXPECT_EQ(List(kFindFiles, deep + "\\"), (std::set<std::string>{std::string(30, 'f') + ".txt"}));
  EXPECT_TRUE(DeleteFolderTree(root_ + "long"));
  EXPECT_FALSE(FolderExists(root_ + "long"));
}

// Every query on a 32000-character name reports absence instead of failing; only on a real file
// system is MakeFolderTree expected to throw.
TEST_P(FilesContract, HugePathsFailCleanly) {
  const std::string huge = root_ + std::string(32000, 'h');
  EXPECT_FALSE(FileExists(huge));
  EXPECT_FALSE(FolderExists(huge));
  EXPECT_EQ(GetFileAttr(huge), -1);
  EXPECT_FALSE(RemoveFile(huge, true));
  EXPECT_FALSE(DeleteFolderTree(huge));
  SearchHandle handle = 0;
  EXPECT_EQ(KS_FindNextFile(handle, kFindAll, huge + "\\", "*.*"), "");
  KS_FindClose(handle);
  if (env_->IsReal()) {
    EXPECT_THROW(MakeFolderTree(huge), ProgramError);
  }
}

TEST_P(FilesContract, ACopyIfAbsentNeverReplacesAndBytesReadBackAsStored) {
  const std::string folder = root_ + "copy\\";
  MakeFolderTree(folder + "dir");
  const auto write = [](const std::string& path, const std::string& text) {
    auto& files = *os::Current().files;
    // Appending to a path that does not exist yet makes the file, as the reads below rely on.
    const os::FileHandle file = files.OpenForAppend(path);
    ASSERT_NE(file, 0) << path;
    EXPECT_TRUE(files.WriteText(file, text).ok);
    files.CloseFile(file);
  };
  write(folder + "a.lnk", "eins\r\nzwei");
  write(folder + "b.lnk", "anders");
  EXPECT_EQ(ReadFileBytes(folder + "a.lnk", 100), "eins\r\nzwei");
  // The limit cuts the read short: 6 bytes give "eins\r\n".
  EXPECT_EQ(ReadFileBytes(folder + "a.lnk", 6), "eins\r\n");
  EXPECT_EQ(ReadFileBytes(folder + "missing.lnk", 100), std::nullopt);

  // b.lnk exists, so the copy is refused and b.lnk keeps its bytes; the same holds while b.lnk is
  // read-only, whose attribute also stays, and when the target is a folder.
  EXPECT_FALSE(CopyFileIfAbsent(folder + "a.lnk", folder + "b.lnk"));
  EXPECT_EQ(ReadFileBytes(folder + "b.lnk", 100), "anders");
  ASSERT_TRUE(SetFileAttr(folder + "b.lnk", os::kAttrReadOnly));
  EXPECT_FALSE(CopyFileIfAbsent(folder + "a.lnk", folder + "b.lnk"));
  EXPECT_EQ(ReadFileBytes(folder + "b.lnk", 100), "anders");
  EXPECT_EQ(GetFileAttr(folder + "b.lnk") & os::kAttrReadOnly, os::kAttrReadOnly);
  EXPECT_FALSE(CopyFileIfAbsent(folder + "a.lnk", folder + "dir"));
  EXPECT_TRUE(FolderExists(folder + "dir"));

  EXPECT_TRUE(CopyFileIfAbsent(folder + "a.lnk", folder + "c.lnk"));
  EXPECT_EQ(ReadFileBytes(folder + "c.lnk", 100), "eins\r\nzwei");
  // A missing source copies nothing and makes no target file.
  EXPECT_FALSE(CopyFileIfAbsent(folder + "missing.lnk", folder + "d.lnk"));
  EXPECT_FALSE(FileExists(folder + "d.lnk"));
  // Back to normal, so that nothing read-only is left in the scratch folder.
  SetFileAttr(folder + "b.lnk", os::kAttrNormal);
}

TEST_P(FilesContract, LongNamesAreTheirOwnLongFormAndMissingPathsHaveNone) {
  // The base is the scratch folder's own long form, not ScratchFolder() itself, so the compared
  // paths agree whatever form that path was given in.
  const auto root = LongPathOf(env_->ScratchFolder());
  ASSERT_TRUE(root);
  MakeFile(*root + "\\Lange Namen\\eine Datei.txt");
  EXPECT_EQ(LongPathOf(*root + "\\Lange Namen\\eine Datei.txt"), *root + "\\Lange Namen\\eine Datei.txt");
  EXPECT_EQ(LongPathOf(*root + "\\Lange Namen"), *root + "\\Lange Namen");
  // A missing file and an empty path both have no long form.
  EXPECT_EQ(LongPathOf(*root + "\\Lange Namen\\fehlt.txt"), std::nullopt);
  EXPECT_EQ(LongPathOf(""), std::nullopt);
}

// The case names say which file API the run used: "Wide" for true, "Ansi" for false.
INSTANTIATE_TEST_SUITE_P(Api, FilesContract, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Wide" : "Ansi"; });

}  // namespace
}  // namespace flinkolo
