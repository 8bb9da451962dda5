/*
 * Tests the path text helpers and the file-system routines against a fake platform. The fake
 * records every path and API variant it is given, lets a test add files, folders, roots and
 * junctions, force failures, and count open searches. The FileSystem fixture resets program state
 * before each test, marks the system as NT so the wide path functions are the ones used, and
 * clears the yield tick so pacing starts fresh. Each test builds its fake tree first, calls the
 * routine, then checks both the result and what the fake recorded.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "core/file_system.h"
#include "core/program_error.h"
#include "core/program_state.h"
#include "os/fake/fake_platform.h"

namespace flinkolo {
namespace {

class FileSystem : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProgramState();
    // Tests run on the NT branch, which adds the long-path prefix; a test that wants the
    // single-byte branch clears this flag itself.
    gblnIsNT = true;
    // With LastYieldTick at zero the first yield of a walk happens at once, which the pacing test
    // counts as its first round.
    LastYieldTick = 0;
  }
  // Each test gets a fresh fake platform, so files, failures and records never carry over between
  // tests.
  os::fake::FakePlatform platform_;
};

TEST(PathText, Routines) {
  EXPECT_EQ(AddBackslash("C:\\a"), "C:\\a\\");
  EXPECT_EQ(AddBackslash("C:\\a\\"), "C:\\a\\");
  EXPECT_EQ(AddBackslash(""), "\\");
  EXPECT_EQ(FileNameOfPath("C:\\a\\b.c.exe"), "b.c.exe");
  EXPECT_EQ(FileNameOfPath("b.exe"), "b.exe");
  // A path ending in a backslash has no file name part, so the result is empty.
  EXPECT_EQ(FileNameOfPath("C:\\a\\"), "");
  EXPECT_EQ(BaseNameOfPath("C:\\a\\b.c.exe"), "b.c");
  // The dot in the folder name is not taken for an extension: only the last path part is searched
  // for one.
  EXPECT_EQ(BaseNameOfPath("C:\\a.d\\readme"), "readme");
  // The explicit length 9 keeps the embedded null and the text behind it, so there is really
  // something to cut.
  EXPECT_EQ(TrimAtNull(std::string("name\0rest", 9)), "name");
  EXPECT_EQ(TrimAtNull("whole"), "whole");
}

TEST(PathText, AbsoluteFolders) {
  // Absolute means a drive letter with colon and backslash, or a UNC path with both a server and a
  // share. A drive-relative "C:Startup", a root-relative path, a server without a share, an empty
  // server name or a digit as drive letter all fail.
  struct {
    const char* path;
    bool absolute;
  } cases[] = {
      {"C:\\Users\\Anna\\Startup", true},
      {"d:\\", true},
      {"\\\\server\\share\\Startup", true},
      {"\\\\server\\share", true},
      {"", false},
      {"C:", false},
      {"C:Startup", false},
      {"\\Startup", false},
      {"Startup", false},
      {"\\\\server", false},
      {"\\\\server\\", false},
      {"\\\\\\share\\x", false},
      {"1:\\x", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsAbsoluteFolderPath(c.path), c.absolute) << c.path;
}

TEST(PathText, LongPathPrefixFrom201Characters) {
  // 200 characters is the longest length left as it is: "C:\" plus 197 gives 200, and one more
  // character gives 201 and the prefix.
  const std::string local200 = "C:\\" + std::string(197, 'a');
  const std::string local201 = local200 + "b";
  // The UNC head "\\server\share\" is 15 characters, so this path is 201 long as well.
  const std::string unc201 = "\\\\server\\share\\" + std::string(201 - 15, 'u');
  ASSERT_EQ(local200.size(), 200u);
  ASSERT_EQ(unc201.size(), 201u);
  EXPECT_EQ(ToLongPath(local200), local200);
  EXPECT_EQ(ToLongPath(local201), "\\\\?\\" + local201);
  EXPECT_EQ(ToLongPath(unc201), "\\\\?\\UNC\\" + unc201.substr(2));
  // Applying the conversion twice changes nothing, so an already prefixed path is left alone.
  EXPECT_EQ(ToLongPath(ToLongPath(local201)), "\\\\?\\" + local201);
  EXPECT_EQ(ToLongPath(ToLongPath(unc201)), ToLongPath(unc201));
  // Characters count, not bytes: 197 umlauts are 197 characters.
  std::string umlauts = "C:\\";
  for (int i = 0; i < 197; ++i) umlauts += "ä";
  EXPECT_EQ(ToLongPath(umlauts), umlauts);
  const std::string huge(32000, 'x');
  // A path far above the limit only gets the prefix; nothing is cut.
  EXPECT_EQ(ToLongPath("C:\\" + huge), "\\\\?\\C:\\" + huge);
}

// The folder test searches "*.*" inside the folder; on NT it goes through the wide API with the
// long-path prefix, otherwise through the single-byte API with the bare path.
TEST_F(FileSystem, NtUsesWideFunctionsWithLongPathsAndOthersTheSingleByteOnes) {
  const std::string longFolder = "C:\\" + std::string(250, 'l');
  platform_.files.AddFolder(longFolder);
  EXPECT_TRUE(FolderExists(longFolder));
  EXPECT_EQ(platform_.files.pathsSeen.back(), "\\\\?\\" + longFolder + "\\*.*");
  EXPECT_EQ(platform_.files.apisSeen.back(), os::FileApi::Wide);
  gblnIsNT = false;
  FolderExists(longFolder);
  EXPECT_EQ(platform_.files.pathsSeen.back(), longFolder + "\\*.*");
  EXPECT_EQ(platform_.files.apisSeen.back(), os::FileApi::Ansi);
}

TEST_F(FileSystem, NetworkFolderTreeNeverCreatesServerOrShare) {
  platform_.files.AddRoot("\\\\server\\share");
  // Only the folders below the share are created: neither the server path nor the share path is
  // ever passed to the fake.
  MakeFolderTree("\\\\server\\share\\a\\b");
  EXPECT_TRUE(platform_.files.Exists("\\\\server\\share\\a\\b"));
  for (const auto& path : platform_.files.pathsSeen) {
    EXPECT_NE(path, "\\\\server\\") << "tried the server";
    EXPECT_NE(path, "\\\\server\\share\\") << "tried the share";
  }
  // A missing share is not made either: the first folder below it fails.
  EXPECT_THROW(MakeFolderTree("\\\\other\\share\\a"), ProgramError);
  EXPECT_FALSE(platform_.files.Exists("\\\\other\\share"));
}

TEST_F(FileSystem, FailedCreationRaisesError8027EvenWhenTheCallClaimsSuccess) {
  // Making C:\data\no fails in the fake, so nothing below it can appear; the error carries number
  // 8027 and names the full requested path with a trailing backslash, behind two CRLF pairs.
  platform_.files.failMakeDir.insert("C:\\data\\no");
  platform_.files.AddFolder("C:\\data");
  try {
    MakeFolderTree("C:\\data\\no\\deeper");
    FAIL();
  } catch (const ProgramError& error) {
    EXPECT_EQ(error.number(), 8027);
    EXPECT_STREQ(error.what(), "Verzeichnis konnte nicht erstellt werden:\r\n\r\nC:\\data\\no\\deeper\\");
  }
  EXPECT_FALSE(platform_.files.Exists("C:\\data\\no\\deeper"));
}

TEST_F(FileSystem, SearchFailuresShowTheirMessageBoxAndEndTheSearch) {
  platform_.files.AddFile("C:\\d\\a.txt");
  // The fake's search throws; KS_FindNextFile catches it, shows one OK/stop message box naming
  // itself, and returns an empty name as if the search had ended.
  platform_.files.throwOnFind = true;
  SearchHandle handle = 0;
  EXPECT_EQ(KS_FindNextFile(handle, kFindAll, "C:\\d\\", "*.*"), "");
  ASSERT_EQ(platform_.ui.shown.size(), 1u);
  EXPECT_EQ(platform_.ui.shown[0].text, "KS_FindNextFile: Pfad nicht gefunden");
  EXPECT_EQ(platform_.ui.shown[0].style, os::kMbOk | os::kMbIconStop);
}

TEST_F(FileSystem, NewSearchClosesTheOldOneAndCloseLeavesZero) {
  platform_.files.AddFile("C:\\d\\a.txt");
  platform_.files.AddFile("C:\\d\\b.txt");
  SearchHandle handle = 0;
  EXPECT_EQ(KS_FindNextFile(handle, kFindFiles, "C:\\d\\", "*.*"), "a.txt");
  // A call with a folder and a pattern starts a new search and closes the one the handle held, so
  // "a.txt" comes again with still one search open.
  EXPECT_EQ(KS_FindNextFile(handle, kFindFiles, "C:\\d\\", "*.*"), "a.txt");
  EXPECT_EQ(platform_.files.OpenSearches(), 1u);
  // Empty folder and pattern continue the open search.
  EXPECT_EQ(KS_FindNextFile(handle, kFindFiles, "", ""), "b.txt");
  EXPECT_EQ(KS_FindNextFile(handle, kFindFiles, "", ""), "");
  EXPECT_EQ(KS_FindNextFile(handle, kFindFiles, "", ""), "");
  EXPECT_EQ(platform_.files.OpenSearches(), 1u);  // the end of a search does not close it
  KS_FindClose(handle);
  // KS_FindClose takes the handle by reference and leaves it at 0.
  EXPECT_EQ(handle, 0);
  EXPECT_EQ(platform_.files.OpenSearches(), 0u);
}

TEST_F(FileSystem, DeleteFolderTreeRemovesJunctionsWithoutFollowingThem) {
  platform_.files.AddFile("C:\\Users\\Anna\\Dokumente\\wichtig.doc");
  platform_.files.AddFile("C:\\Temp\\x\\old.tmp");
  // The junction looks like a folder that holds what its target holds; only the link goes.
  platform_.files.AddFolder("C:\\Temp\\link", os::kAttrDirectory | os::kAttrReparsePoint);
  EXPECT_TRUE(DeleteFolderTree("C:\\Temp"));
  EXPECT_FALSE(platform_.files.Exists("C:\\Temp"));
  EXPECT_TRUE(platform_.files.Exists("C:\\Users\\Anna\\Dokumente\\wichtig.doc"));
}

TEST_F(FileSystem, AWalkEndedByAnErrorLeavesNoSearchOpen) {
  platform_.files.AddFile("C:\\Temp\\Tief\\a.tmp");
  platform_.files.AddFile("C:\\Temp\\b.tmp");
  // The callback throws on the first file; DeleteFolderTree returns false instead of passing the
  // exception on, and every search opened on the way down has been closed.
  EXPECT_FALSE(DeleteFolderTree("C:\\Temp", [](const std::string&) { throw std::runtime_error("Abbruch"); }));
  EXPECT_EQ(platform_.files.OpenSearches(), 0u);
}

TEST_F(FileSystem, DeleteFolderTreeGivenAJunctionRemovesTheJunctionAlone) {
  platform_.files.AddFile("C:\\Users\\Anna\\Dokumente\\wichtig.doc");
  platform_.files.AddFile("C:\\Users\\Anna\\Dokumente\\Briefe\\brief.doc");
  platform_.files.AddJunction("C:\\Temp\\Dokumente", "C:\\Users\\Anna\\Dokumente");
  ASSERT_TRUE(platform_.files.Exists("C:\\Temp\\Dokumente\\Briefe\\brief.doc"));  // seen through the link
  // Both spellings, with and without a trailing backslash, must remove only the link; the junction
  // is added again after each round.
  for (const char* junction : {"C:\\Temp\\Dokumente", "C:\\Temp\\Dokumente\\"}) {
    EXPECT_TRUE(DeleteFolderTree(junction)) << junction;
    EXPECT_FALSE(platform_.files.Exists("C:\\Temp\\Dokumente")) << junction;
    EXPECT_TRUE(platform_.files.Exists("C:\\Users\\Anna\\Dokumente\\wichtig.doc")) << junction;
    EXPECT_TRUE(platform_.files.Exists("C:\\Users\\Anna\\Dokumente\\Briefe\\brief.doc")) << junction;
    EXPECT_TRUE(platform_.files.Exists("C:\\Temp")) << junction;
    platform_.files.AddJunction("C:\\Temp\\Dokumente", "C:\\Users\\Anna\\Dokumente");
  }
}

TEST_F(FileSystem, DeleteFolderTreeLetsWindowEventsRunAtMostEvery10Ms) {
  for (const std::uint32_t deleteMs : {0u, 4u}) {
    for (int i = 0; i < 30; ++i) platform_.files.AddFile("C:\\T\\f" + std::to_string(i));
    // Reset each round so the first yield happens at once again.
    LastYieldTick = 0;
    int rounds = 0;
    // Each yield to window events goes through the fake clock's DoEvents hook and counts as one
    // round.
    platform_.clock.onDoEvents = [&] { ++rounds; };
    platform_.files.onDelete = [&] { platform_.clock.Sleep(deleteMs); };
    EXPECT_TRUE(DeleteFolderTree("C:\\T"));
    // Once at the start; then, with 4 ms per file, after every third file (12 ms > 10 ms).
    EXPECT_EQ(rounds, deleteMs == 0 ? 1 : 1 + 30 / 3) << deleteMs;
  }
}

TEST(FitLabelCaption, CutsFromTheLeftBehindTwoDots) {
  os::fake::FakeLabel label(100, 10);  // room for ten characters
  FitLabelCaption(label, "kurz");
  EXPECT_EQ(label.caption, "kurz");
  // The 25-character path is too wide, so ".." plus its last eight characters fills the ten.
  FitLabelCaption(label, "C:\\Windows\\Temp\\datei.tmp");
  EXPECT_EQ(label.caption, "..atei.tmp");  // the first candidate of ten characters
  os::fake::FakeLabel narrow(10, 10);
  narrow.caption = "alt";
  // Not even ".." plus one character fits, so the old caption stays.
  FitLabelCaption(narrow, "abcdef");
  EXPECT_EQ(narrow.caption, "alt");  // nothing fits: unchanged
  os::fake::FakeLabel ten(100, 10);
  // ".." plus the eight characters of "am Rhein" makes exactly ten.
  FitLabelCaption(ten, "Grüße aus Köln am Rhein");
  EXPECT_EQ(ten.caption, "..am Rhein");
}

}  // namespace
}  // namespace flinkolo
