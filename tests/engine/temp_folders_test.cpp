/*
 * Checks EmptyTempFolders and EmptyTempFolder, which delete the files and subfolders below the
 * TEMP folder and the Windows Temp folder while keeping each folder itself, and
 * IsTempFolderToEmpty, which decides whether a folder may be walked at all. SetUp sets TEMP,
 * windir, USERPROFILE and two ProfileList entries, and records in kept_ files that must survive
 * every run; ExpectKeptFilesThere checks them. Progress goes through gfrmCurrentWizard to a
 * RecordingWizard, so Reported() lists each file line shown. Tests cover files in use, a TEMP that
 * names the Windows temp folder, junctions, folders that must not be walked, short names and a
 * depth bound.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/program_state.h"
#include "core/progress.h"
#include "core/settings.h"
#include "engine/temp_folders.h"
#include "os/fake/fake_platform.h"
#include "tests/core/recording_progress.h"

namespace flinkolo {
namespace {

constexpr const char* kUserTemp = "C:\\Users\\Anna\\AppData\\Local\\Temp";
constexpr const char* kWindowsTemp = "C:\\Windows\\Temp";
// Profiles listed under this key, with %SystemDrive% expanded, are folders TEMP must not name, as
// the profile case in AnOddTempIsNotWalked relies on.
constexpr const char* kProfileList = "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\ProfileList";

class TempFolders : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProgramState();
    intLastLine = 0;
    gblnIsNT = true;
    // Lines shown during a walk reach wizard_ only through this pointer.
    gfrmCurrentWizard = &wizard_;
    platform_.system.environment = {
        {"TEMP", kUserTemp}, {"windir", "C:\\Windows"}, {"USERPROFILE", "C:\\Users\\Anna"}};
    WriteRegString(Hive::LocalMachine, std::string(kProfileList) + "\\S-1-5-21-1004", "ProfileImagePath",
                   "C:\\Users\\Anna");
    WriteRegString(Hive::LocalMachine, std::string(kProfileList) + "\\S-1-5-21-1005", "ProfileImagePath",
                   "%SystemDrive%\\Users\\Bernd");
    // SystemDrive lets the second profile's "%SystemDrive%" path resolve to a folder on C:.
    platform_.system.environment["SystemDrive"] = "C:";
    // What must survive every run: the Windows folder's own files and the users' documents.
    for (const char* file :
         {"C:\\boot.ini", "C:\\Windows\\notepad.exe", "C:\\Users\\Anna\\Dokumente\\brief.doc",
          "C:\\Users\\Bernd\\Dokumente\\steuer.xls", "C:\\Daten\\wichtig.txt"})
      Keep(file);
  }
  // ResetProgramState runs again because SetUp pointed gfrmCurrentWizard at wizard_, which ends
  // with the fixture.
  void TearDown() override { ResetProgramState(); }
  // Keep adds the file and remembers it, so any later walk that reaches it fails
  // ExpectKeptFilesThere.
  void Keep(const std::string& file) {
    platform_.files.AddFile(file);
    kept_.push_back(file);
  }
  void ExpectKeptFilesThere(const std::string& context) {
    for (const std::string& file : kept_) EXPECT_TRUE(platform_.files.Exists(file)) << file << " " << context;
  }
  const std::vector<std::string>& Reported() { return wizard_.page.detail.shown; }

  os::fake::FakePlatform platform_;
  test::RecordingWizard wizard_;
  std::vector<std::string> kept_;
};

TEST_F(TempFolders, BothFoldersAreEmptiedFileByFileAndStay) {
  const std::string user = kUserTemp;
  platform_.files.AddFile(user + "\\setup.log");
  platform_.files.AddFile(user + "\\~DF12.tmp", os::kAttrReadOnly);
  // A read-only file, also carrying further attribute bits, deep in subfolders, must still be
  // deleted along with its folders.
  platform_.files.AddFile(user + "\\Cache\\Teil\\desktop.ini", os::kAttrReadOnly | 0x2 | 0x4);
  platform_.files.AddFolder(user + "\\Leer");
  platform_.files.AddFile(std::string(kWindowsTemp) + "\\cab_1234.tmp");

  EmptyTempFolders();

  // Other programs create their files in the temporary folders without making them first.
  EXPECT_TRUE(platform_.files.Exists(kUserTemp));
  EXPECT_TRUE(platform_.files.Exists(kWindowsTemp));
  EXPECT_FALSE(platform_.files.Exists(user + "\\Cache"));
  EXPECT_FALSE(platform_.files.Exists(user + "\\Leer"));
  EXPECT_FALSE(platform_.files.Exists(user + "\\setup.log"));
  EXPECT_FALSE(platform_.files.Exists(std::string(kWindowsTemp) + "\\cab_1234.tmp"));
  ExpectKeptFilesThere("");
  // Every file with its full path, in the order the file system gives them; no line for folders.
  EXPECT_EQ(Reported(), (std::vector<std::string>{user + "\\Cache\\Teil\\desktop.ini", user + "\\setup.log",
                                                  user + "\\~DF12.tmp", "C:\\Windows\\Temp\\cab_1234.tmp"}));
  EXPECT_EQ(wizard_.page.titles, std::vector<std::string>{"Temporäre Ordner leeren"});
  // Each of the four files gets a line with the same label.
  EXPECT_EQ(wizard_.page.lineTexts, std::vector<std::string>(4, "Temporäre Datei entfernen:"));
  // One second for the one progress line; nothing recorded, nothing counted, nothing shown.
  EXPECT_EQ(platform_.clock.nowMs, 1000u);
  // The default -1 coming back shows the tuned count was never written.
  EXPECT_EQ(settings::ReadNumber(settings::kTunedCount, -1), -1);
  EXPECT_TRUE(platform_.ui.shown.empty());
}

// The file in use stays, so Sitzung and Teil stay and EmptyTempFolder returns false. The other
// files and the folder Anderes go, and all four files are reported, the one that stayed included.
TEST_F(TempFolders, AFileInUseStaysAndSoDoItsFolders) {
  const std::string user = kUserTemp;
  platform_.files.AddFile(user + "\\Sitzung\\Teil\\offen.dat");
  platform_.files.AddFile(user + "\\Sitzung\\Teil\\fertig.dat");
  platform_.files.AddFile(user + "\\Sitzung\\alt.dat");
  platform_.files.AddFile(user + "\\Anderes\\x.tmp");
  platform_.files.inUse.insert(user + "\\Sitzung\\Teil\\offen.dat");

  EXPECT_FALSE(EmptyTempFolder(user));

  EXPECT_TRUE(platform_.files.Exists(user + "\\Sitzung\\Teil\\offen.dat"));
  EXPECT_FALSE(platform_.files.Exists(user + "\\Sitzung\\Teil\\fertig.dat"));
  EXPECT_FALSE(platform_.files.Exists(user + "\\Sitzung\\alt.dat"));
  EXPECT_FALSE(platform_.files.Exists(user + "\\Anderes"));
  EXPECT_EQ(Reported().size(), 4u);
  EXPECT_TRUE(platform_.ui.shown.empty());
  // No search is left open, also on the path where a delete failed.
  EXPECT_EQ(platform_.files.OpenSearches(), 0u);
}

// TEMP names the Windows temp folder in other letter case with a trailing backslash, and both
// folders are walked. The first walk reports offen.dat and weg.dat in TEMP's spelling; weg.dat is
// gone before the second walk, which reports only offen.dat.
TEST_F(TempFolders, TheWindowsTemporaryFolderAsTempIsWalkedTwice) {
  platform_.system.environment["TEMP"] = "c:\\windows\\temp\\";
  platform_.files.AddFile(std::string(kWindowsTemp) + "\\offen.dat");
  platform_.files.AddFile(std::string(kWindowsTemp) + "\\weg.dat");
  platform_.files.inUse.insert(std::string(kWindowsTemp) + "\\offen.dat");
  EmptyTempFolders();
  // The second walk finds what the first left.
  EXPECT_EQ(Reported(),
            (std::vector<std::string>{"c:\\windows\\temp\\offen.dat", "c:\\windows\\temp\\weg.dat",
                                      "C:\\Windows\\Temp\\offen.dat"}));
  EXPECT_TRUE(platform_.files.Exists(std::string(kWindowsTemp) + "\\offen.dat"));

  // Emptied by the first walk, the folder stays for the second, which finds nothing.
  platform_.files.inUse.clear();
  wizard_.page.detail.shown.clear();
  EmptyTempFolders();
  EXPECT_EQ(Reported(), std::vector<std::string>{"c:\\windows\\temp\\offen.dat"});
  EXPECT_TRUE(platform_.files.Exists(kWindowsTemp));
  EXPECT_FALSE(platform_.files.Exists(std::string(kWindowsTemp) + "\\offen.dat"));
}

TEST_F(TempFolders, AMissingFolderGivesOnlyTheTitle) {
  platform_.files.AddFile(std::string(kUserTemp) + "\\a.tmp");
  EmptyTempFolders();  // no Windows temporary folder
  EXPECT_EQ(Reported(), std::vector<std::string>{std::string(kUserTemp) + "\\a.tmp"});
  wizard_.page.detail.shown.clear();
  EmptyTempFolders();  // neither
  EXPECT_TRUE(Reported().empty());
  // A title is shown once per EmptyTempFolders call even when there is nothing to delete.
  EXPECT_EQ(wizard_.page.titles.size(), 2u);
  ExpectKeptFilesThere("");
}

// Junctions inside TEMP are removed as links, and folders holding them go too. Their targets'
// files stay, and nothing is reported through a link.
TEST_F(TempFolders, AJunctionInsideIsRemovedAndWhatItPointsToSurvives) {
  const std::string user = kUserTemp;
  platform_.files.AddFile(user + "\\a.tmp");
  platform_.files.AddJunction(user + "\\Dokumente", "C:\\Users\\Anna\\Dokumente");
  platform_.files.AddJunction(user + "\\Tief\\Daten", "C:\\Daten");
  // This ensures the link really shows the kept file, so its survival proves the walk did not
  // follow the link.
  ASSERT_TRUE(platform_.files.Exists(user + "\\Dokumente\\brief.doc"));  // seen through the link
  EXPECT_TRUE(EmptyTempFolder(user));
  EXPECT_TRUE(platform_.files.Exists(user));
  EXPECT_FALSE(platform_.files.Exists(user + "\\Dokumente"));
  EXPECT_FALSE(platform_.files.Exists(user + "\\Tief"));
  ExpectKeptFilesThere("");
  EXPECT_EQ(Reported(), std::vector<std::string>{user + "\\a.tmp"});
}

// A TEMP that is itself a junction is not walked, so the folder it points to keeps its files.
TEST_F(TempFolders, ATempThatIsAJunctionIsLeftAlone) {
  platform_.files.AddJunction("C:\\Temp", "C:\\Daten");
  platform_.system.environment["TEMP"] = "C:\\Temp";
  EmptyTempFolders();
  EXPECT_TRUE(platform_.files.Exists("C:\\Temp\\wichtig.txt"));
  ExpectKeptFilesThere("");
  EXPECT_TRUE(Reported().empty());
}

// A temporary folder named so that walking it would empty a disk, Windows or a user's profile.
TEST_F(TempFolders, AnOddTempIsNotWalked) {
  platform_.files.AddFile("C:\\Temp\\im-laufwerk.tmp");  // what "\Temp" names on the current drive
  platform_.files.AddRoot("\\\\server\\share");
  platform_.files.AddFile("\\\\server\\share\\projekt.doc");
  Keep("C:\\Temp\\im-laufwerk.tmp");
  Keep("\\\\server\\share\\projekt.doc");
  // The Windows temp folder gets one file so each round shows that walk still happens.
  platform_.files.AddFile(std::string(kWindowsTemp) + "\\cab.tmp");
  // The forms are an unset or empty TEMP, drive-relative and drive-root spellings, the Windows
  // folder with other case, a dot, "..", a trailing dot, a long-path prefix or an unexpanded
  // variable, the profiles and their parent folder, and a share and its root.
  for (const std::optional<std::string>& temp : std::vector<std::optional<std::string>>{
           std::nullopt, "", "\\Temp", "C:", "C:\\", "C:\\.", "C:/", "C:\\Windows", "c:\\WINDOWS\\",
           "C:\\Windows\\System32\\..", "C:\\Windows.", "\\\\?\\C:\\Windows", "%windir%", "%USERPROFILE%",
           "C:\\Users\\Anna\\", "C:\\Users\\Bernd", "C:\\Users", "\\\\server\\share",
           "\\\\server\\share\\"}) {
    // The text names the case in failure messages, with unset kept apart from an empty TEMP.
    const std::string shown = temp ? "\"" + *temp + "\"" : "unset";
    if (temp)
      platform_.system.environment["TEMP"] = *temp;
    else
      platform_.system.environment.erase("TEMP");
    wizard_.page.detail.shown.clear();
    EmptyTempFolders();
    ExpectKeptFilesThere(shown);
    // Only the Windows temporary folder is walked.
    for (const std::string& file : Reported()) EXPECT_TRUE(file.starts_with("C:\\Windows\\Temp\\")) << shown;
    // The Windows temp walk deletes cab.tmp each round, so it is added again for the next round.
    platform_.files.AddFile(std::string(kWindowsTemp) + "\\cab.tmp");
  }
}

// The user's own folders, as the shell tells them, are never emptied through a temporary folder
// that is one of them or holds one; a folder the shell cannot tell does not stop the walk.
TEST_F(TempFolders, ATempThatIsOrHoldsAUserFolderIsNotWalked) {
  using os::UserFolder;
  const std::string user = kUserTemp;
  struct {
    const char* name;
    UserFolder folder;
    std::string path;
  } cases[] = {
      {"documents are the temp", UserFolder::Documents, user},
      {"desktop inside", UserFolder::Desktop, user + "\\Desktop"},
      {"pictures, other case", UserFolder::Pictures, "c:\\users\\anna\\appdata\\local\\temp\\bilder"},
      {"music inside", UserFolder::Music, user + "\\Musik"},
      {"videos inside", UserFolder::Videos, user + "\\Videos"},
      {"downloads inside", UserFolder::Downloads, user + "\\Downloads"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Documents is reset to a folder on D: each round, so only the case's own folder lies at or
    // below TEMP.
    platform_.shell.userFolders = {{UserFolder::Documents, "D:\\Eigene Dateien"}};
    platform_.shell.userFolders[c.folder] = c.path;
    platform_.files.AddFile(c.path + "\\mein.doc");
    platform_.files.AddFile(user + "\\a.tmp");
    platform_.files.AddFile(std::string(kWindowsTemp) + "\\cab.tmp");
    wizard_.page.detail.shown.clear();
    EmptyTempFolders();
    EXPECT_TRUE(platform_.files.Exists(c.path + "\\mein.doc"));
    EXPECT_TRUE(platform_.files.Exists(user + "\\a.tmp"));
    // TEMP is skipped, yet the Windows temp folder is still emptied.
    EXPECT_EQ(Reported(), std::vector<std::string>{"C:\\Windows\\Temp\\cab.tmp"});
  }
  // Folders elsewhere, or unknown, leave the temporary folder to be emptied.
  platform_.shell.userFolders = {{UserFolder::Documents, "C:\\Users\\Anna\\Dokumente"},
                                 {UserFolder::Downloads, ""}};
  EmptyTempFolders();
  EXPECT_FALSE(platform_.files.Exists(user + "\\a.tmp"));
  ExpectKeptFilesThere("");
}

// Windows XP names the temporary folder by short names, which as text pass for no profile and no
// folder of the user's own.
TEST_F(TempFolders, AShortNamedTempIsComparedInItsLongForm) {
  const std::string profile = "C:\\Documents and Settings\\Anna";
  // longNames maps short forms to long paths, so TEMP is compared in its long form.
  platform_.files.longNames = {{"C:\\DOKUME~1", "C:\\Documents and Settings"},
                               {profile + "\\LOKALE~1", profile + "\\Lokale Einstellungen"},
                               {profile + "\\EIGENE~1", profile + "\\Eigene Dateien"}};
  platform_.system.environment["USERPROFILE"] = profile;
  platform_.shell.userFolders = {{os::UserFolder::Documents, profile + "\\Eigene Dateien"}};
  Keep(profile + "\\NTUSER.DAT");
  Keep(profile + "\\Eigene Dateien\\brief.doc");
  const std::string temp = profile + "\\Lokale Einstellungen\\Temp";
  platform_.files.AddFile(temp + "\\a.tmp");
  for (const char* shortTemp :
       {"C:\\DOKUME~1\\Anna", "c:\\dokume~1\\ANNA\\", "C:\\DOKUME~1\\Anna\\EIGENE~1"}) {
    platform_.system.environment["TEMP"] = shortTemp;
    EmptyTempFolders();
    ExpectKeptFilesThere(shortTemp);
    EXPECT_TRUE(platform_.files.Exists(temp + "\\a.tmp")) << shortTemp;
  }
  // The usual temporary folder of Windows XP, by short names, is emptied.
  platform_.system.environment["TEMP"] = "C:\\DOKUME~1\\Anna\\LOKALE~1\\Temp";
  // The usual short form expands below the profile to its Temp folder, which is emptied but kept.
  EmptyTempFolders();
  EXPECT_FALSE(platform_.files.Exists(temp + "\\a.tmp"));
  EXPECT_TRUE(platform_.files.Exists(temp));
  ExpectKeptFilesThere("");
}

// A tree thousands of levels deep: the walk goes a few hundred levels down and leaves the rest.
TEST_F(TempFolders, TheWalkOfADeepTreeIsBounded) {
  const std::string user = kUserTemp;
  std::string deepest = user;
  // The user temp path already has 5 backslashes, so the deepest file lies about 5006 separators
  // down, far past the bound the walk is expected to keep.
  for (int level = 0; level < 5000; ++level) deepest += "\\d";
  platform_.files.AddFile(deepest + "\\tief.tmp");
  platform_.files.AddFile(user + "\\d\\flach.tmp");
  platform_.files.pathsSeen.clear();

  EXPECT_FALSE(EmptyTempFolder(user));

  std::size_t deepestSeen = 0;
  // pathsSeen records every path the walk touched; its largest backslash count must stay under
  // 1000.
  for (const std::string& path : platform_.files.pathsSeen)
    deepestSeen = std::max<std::size_t>(deepestSeen, std::count(path.begin(), path.end(), '\\'));
  EXPECT_LT(deepestSeen, 1000u);
  EXPECT_TRUE(platform_.files.Exists(deepest + "\\tief.tmp"));
  // The shallow file is still deleted, so the bound stops only the deep part of the walk. The deep
  // file stays, which is why EmptyTempFolder returns false.
  EXPECT_FALSE(platform_.files.Exists(user + "\\d\\flach.tmp"));
  EXPECT_TRUE(platform_.files.Exists(user));
  EXPECT_EQ(platform_.files.OpenSearches(), 0u);
}

// name labels the case in test output, and toEmpty is the expected result of IsTempFolderToEmpty
// for folder.
struct FolderCase {
  const char* name;
  std::string folder;
  bool toEmpty;
};

class TempFolderToEmpty : public ::testing::TestWithParam<FolderCase> {};

TEST_P(TempFolderToEmpty, OnlyAFolderBelowARootThatIsNeitherWindowsNorAProfile) {
  // The empty profile entry must not match every folder, and the share profile must match in other
  // letter case.
  const std::vector<std::string> profiles{"C:\\Users\\Anna", "C:\\Users\\Jörg", "", "\\\\nas\\profile\\Anna"};
  EXPECT_EQ(IsTempFolderToEmpty(GetParam().folder, "C:\\Windows", profiles), GetParam().toEmpty);
}

// Folders below a root are accepted, also below Windows or inside a profile. Unexpanded, relative
// and drive-relative forms, roots, shares, the Windows folder and the profiles themselves, in any
// spelling, are refused. The last argument names each case by its name, so names must be unique
// and usable in test names.
INSTANTIATE_TEST_SUITE_P(
    Forms, TempFolderToEmpty,
    ::testing::Values(
        FolderCase{"UserTemp", "C:\\Users\\Anna\\AppData\\Local\\Temp", true},
        FolderCase{"WindowsTemp", "C:\\Windows\\Temp", true}, FolderCase{"ShortTemp", "C:\\Temp\\", true},
        FolderCase{"OtherDrive", "D:\\Temp", true}, FolderCase{"ShareFolder", "\\\\nas\\profile\\Temp", true},
        FolderCase{"LongPathPrefix", "\\\\?\\C:\\Users\\Anna\\Temp", true}, FolderCase{"Empty", "", false},
        FolderCase{"Unexpanded", "%TEMP%", false}, FolderCase{"Relative", "Temp", false},
        FolderCase{"DriveRelative", "C:Temp", false}, FolderCase{"CurrentDriveRelative", "\\Temp", false},
        FolderCase{"Drive", "C:", false}, FolderCase{"DriveRoot", "D:\\", false},
        FolderCase{"DriveRootBySlash", "D:/", false},
        FolderCase{"DriveRootUpwards", "C:\\Temp\\..\\..", false},
        FolderCase{"Share", "\\\\nas\\profile", false}, FolderCase{"ShareRoot", "\\\\nas\\profile\\", false},
        FolderCase{"UncPrefixShare", "\\\\?\\UNC\\nas\\profile", false},
        FolderCase{"Windows", "C:\\Windows", false}, FolderCase{"WindowsOtherCase", "c:\\WINDOWS\\", false},
        FolderCase{"WindowsBySlash", "C:/Windows/", false},
        FolderCase{"WindowsWithDot", "C:\\Windows\\.", false},
        FolderCase{"WindowsTrailingDot", "C:\\Windows.", false},
        FolderCase{"WindowsTrailingBlank", "C:\\Windows ", false},
        FolderCase{"WindowsUpwards", "C:\\Windows\\Temp\\..", false},
        FolderCase{"WindowsLongPathPrefix", "\\\\?\\C:\\Windows", false},
        FolderCase{"Profile", "C:\\Users\\Anna", false},
        FolderCase{"ProfileOtherCase", "c:\\users\\ANNA\\", false},
        FolderCase{"ProfileUmlautOtherCase", "C:\\USERS\\JÖRG", false},
        FolderCase{"ProfileOnAShare", "\\\\NAS\\Profile\\Anna", false},
        FolderCase{"ProfilesFolder", "C:\\Users", false},
        FolderCase{"InsideAProfile", "C:\\Users\\Anna\\Temp", true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace flinkolo
