// The version block read from a file's own bytes against the one GetFileVersionInfo gives, byte
// for byte, on the programs and modules of a real (Wine) Windows and on files that are none.
#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "core/program_state.h"
#include "core/system_info.h"
#include "os/win/platform_win.h"

namespace flinkolo {
namespace {

// Helpers that name or make the files of the cases; platform_ is the real Windows platform whose
// version loader is checked against the system.
class WindowsVersionBlocks : public ::testing::Test {
 protected:
  static std::string Beside(const std::string& name) {
    const std::string self = os::Current().system->ProgramPath();
    return self.substr(0, self.rfind('\\') + 1) + name;
  }
  // A file in the machine's system folder as Windows reports it, so the cases follow that folder
  // wherever it lies.
  static std::string System32(const std::string& name) {
    char folder[MAX_PATH] = {};
    GetSystemDirectoryA(folder, MAX_PATH);
    return std::string(folder) + "\\" + name;
  }
  // Writes the bytes to a file beside the test program and returns its path, so a case can make
  // its file inside the table.
  static std::string Write(const std::string& name, const std::string& bytes) {
    const std::string path = Beside(name);
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  static std::string Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  os::win::WindowsPlatform platform_;
};

// With Either the direct reader may decide or decline; only a decided result is compared.
enum class Answer { Direct, System, Either };  // who gives the block: the file's bytes or the system

struct FileCase {
  const char* what;
  std::string path;
  Answer answer;
};

TEST_F(WindowsVersionBlocks, DirectReadingGivesTheSystemsBlockOrLeavesTheFileToIt) {
  const std::string versioned = Bytes(Beside("versioned.exe"));
  // The versioned program must be larger than 4096 bytes, so the 1024 bytes the cut case keeps
  // leave most of the file out.
  ASSERT_GT(versioned.size(), 4096u);
  const FileCase cases[] = {
      {"a program with a version resource", Beside("versioned.exe"), Answer::Direct},
      {"a version resource without CompanyName", Beside("nocompany.exe"), Answer::Direct},
      {"a program without a version resource", Beside("noversion.exe"), Answer::Direct},
      {"a module with a string table", Beside("strings.dll"), Answer::Direct},
      {"the test program", Beside("flinkolo_win_tests.exe"), Answer::Direct},
      // Wine's own modules are built in ways of their own; whoever answers, it is the same block.
      {"a system module", System32("kernel32.dll"), Answer::Either},
      {"a system module with many resources", System32("shell32.dll"), Answer::Either},
      {"a system program", System32("notepad.exe"), Answer::Either},
      {"a text file", Write("text.txt", "Kein Programm"), Answer::System},
      {"a file that only claims to be a program", Write("claims.exe", "MZ" + std::string(4000, '\xff')),
       Answer::System},
      {"a program cut off after its headers", Write("cut.exe", versioned.substr(0, 1024)), Answer::System},
      {"a file that is not there", Beside("missing.exe"), Answer::System},
      {"a name without a folder", "notepad.exe", Answer::System},
      {"a name without an extension", Beside("versioned"), Answer::System},
  };
  for (const FileCase& c : cases) {
    SCOPED_TRACE(c.what);
    const os::win::DirectVersionBlock direct = os::win::ReadVersionBlockDirectly(c.path);
    const std::optional<std::string> system = os::win::ReadVersionBlockThroughSystem(c.path);
    // For Direct and System cases, decided must match: the direct reader answers for the real
    // programs and declines everything else, leaving it to the system call.
    if (c.answer != Answer::Either) {
      EXPECT_EQ(direct.decided, c.answer == Answer::Direct);
    }

    // A decided direct read must equal the system's answer byte for byte, including both being
    // empty for a program without a version resource.
    if (direct.decided) {
      EXPECT_EQ(direct.block, system);
    }
    // Whichever reader answers inside it, Load must give exactly what the system gives.
    EXPECT_EQ(platform_.versions.Load(c.path), system);
  }
}

TEST_F(WindowsVersionBlocks, TheVersionStringsComeFromTheDirectlyReadBlock) {
  ResetProgramState();
  gblnIsNT = true;
  const os::win::DirectVersionBlock direct = os::win::ReadVersionBlockDirectly(Beside("versioned.exe"));
  ASSERT_TRUE(direct.decided);
  ASSERT_TRUE(direct.block);
  // The key names the translation under which the test program keeps its strings; the company text
  // must come back intact, its non-ASCII letter included.
  const auto company = platform_.versions.QueryText(*direct.block, "\\StringFileInfo\\040704B0\\CompanyName");
  ASSERT_TRUE(company);
  EXPECT_EQ(*company, "Müller Software GmbH");
  // The public helper must give the same company text as the directly read block.
  EXPECT_EQ(GetFileVersionStrings(Beside("versioned.exe")).CompanyName, "Müller Software GmbH");
}

}  // namespace
}  // namespace flinkolo
