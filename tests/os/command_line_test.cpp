// The program's arguments in the command lines Windows starts it with.
#include <gtest/gtest.h>

#include <ostream>

#include "core/program.h"
#include "os/command_line.h"

namespace flinkolo {
namespace {

constexpr const char* kInstalled = "C:\\Program Files\\Kestrow Software\\PC Flinkolo\\pcflinkolo.exe";

struct ArgumentsCase {
  const char* name;
  const char* commandLine;
  const char* programPath;
  const char* arguments;
};
void PrintTo(const ArgumentsCase& c, std::ostream* out) { *out << c.name; }

class ProgramArguments : public ::testing::TestWithParam<ArgumentsCase> {};

TEST_P(ProgramArguments, AreWhatFollowsTheProgramsOwnPath) {
  EXPECT_EQ(os::ArgumentsAfterProgramPath(GetParam().commandLine, GetParam().programPath),
            GetParam().arguments);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ProgramArguments,
    ::testing::Values(
        // Windows runs a RunOnce value as written: the path with its blanks, unquoted.
        ArgumentsCase{"RunOnceUnquotedPathWithBlanks",
                      "C:\\Program Files\\Kestrow Software\\PC Flinkolo\\pcflinkolo.exe /stat", kInstalled,
                      "/stat"},
        ArgumentsCase{"QuotedPath",
                      "\"C:\\Program Files\\Kestrow Software\\PC Flinkolo\\pcflinkolo.exe\" /stat",
                      kInstalled, "/stat"},
        ArgumentsCase{"QuotedPathNoBlankBeforeArguments",
                      "\"C:\\Program Files\\Kestrow Software\\PC Flinkolo\\pcflinkolo.exe\"/start",
                      kInstalled, "/start"},
        ArgumentsCase{"OtherLetterCase",
                      "c:\\PROGRAM FILES\\kestrow software\\pc flinkolo\\PCFLINKOLO.EXE /STAT", kInstalled,
                      "/STAT"},
        ArgumentsCase{"UmlautsInOtherCase", "C:\\PROGRAMME\\MÜLLER\\PCFLINKOLO.EXE /stat",
                      "C:\\Programme\\Müller\\pcflinkolo.exe", "/stat"},
        ArgumentsCase{"NoArguments", "C:\\Program Files\\Kestrow Software\\PC Flinkolo\\pcflinkolo.exe",
                      kInstalled, ""},
        ArgumentsCase{"QuotedNoArguments",
                      "\"C:\\Program Files\\Kestrow Software\\PC Flinkolo\\pcflinkolo.exe\"", kInstalled, ""},
        ArgumentsCase{"TabsAndBlanksBeforeArguments",
                      "C:\\Program Files\\Kestrow Software\\PC Flinkolo\\pcflinkolo.exe \t /stat", kInstalled,
                      "/stat"},
        ArgumentsCase{"FurtherTextIsKept",
                      "C:\\Program Files\\Kestrow Software\\PC Flinkolo\\pcflinkolo.exe /stat now ",
                      kInstalled, "/stat now "},
        ArgumentsCase{"PathWithoutBlanks", "C:\\Tools\\pcflinkolo.exe /start", "C:\\Tools\\pcflinkolo.exe",
                      "/start"},
        // The path only counts as a whole: a longer name is another program.
        ArgumentsCase{"LongerNameIsNotThePath", "C:\\Tools\\pcflinkolo.exe2 /stat",
                      "C:\\Tools\\pcflinkolo.exe", "/stat"},
        // Started under another spelling of its name: the first word is the program.
        ArgumentsCase{"ShortName", "C:\\PROGRA~1\\KESTRO~1\\PCFLIN~1\\PCFLIN~1.EXE /stat", kInstalled,
                      "/stat"},
        ArgumentsCase{"BareName", "pcflinkolo /start", kInstalled, "/start"},
        ArgumentsCase{"OtherQuotedName", "\"pcflinkolo.exe\" /stat", kInstalled, "/stat"},
        ArgumentsCase{"UnterminatedQuote", "\"C:\\Tools\\pcflinkolo.exe /stat", kInstalled, ""},
        ArgumentsCase{"Empty", "", kInstalled, ""}));

// What the program makes of the arguments found in the RunOnce value it writes itself.
TEST(ProgramArgumentsRunMode, TheStatisticsRunAfterARestartOnXp) {
  const std::string runOnce = std::string(kInstalled) + " /stat";
  EXPECT_EQ(RunModeOf(os::ArgumentsAfterProgramPath(runOnce, kInstalled)), RunMode::Statistics);
}

}  // namespace
}  // namespace flinkolo
