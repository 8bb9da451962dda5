/*
 * Runs RestartWindows over rows that vary the exit flags, NT against Windows 9x, a missing
 * shutdown privilege and a refused exit. A callback in the fake shutdown captures the restart flag
 * and the enabled privileges at the moment the session end begins. From that capture the test
 * checks the order: the flag is set first, then on NT the shutdown privilege is enabled, then
 * there is exactly one exit call carrying the flags as passed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/program_state.h"
#include "engine/restart.h"
#include "os/fake/fake_platform.h"

namespace flinkolo {
namespace {

// One scenario per row; its name also becomes the test's suffix.
struct RestartCase {
  const char* name;
  std::uint32_t flags;
  bool nt;
  bool noPrivilege;  // the token or the privilege cannot be had
  bool refused;      // Windows refuses to end the session
};

class RestartTest : public ::testing::TestWithParam<RestartCase> {
 protected:
  void SetUp() override { ResetProgramState(); }
  // Reset again afterwards so the restart flag set here doesn't outlast the test.
  void TearDown() override { ResetProgramState(); }
  os::fake::FakePlatform platform_;
};

TEST_P(RestartTest, FlagFirstThenPrivilegeOnNtThenTheExitFlagsAsPassed) {
  const RestartCase& c = GetParam();
  // Rows not marked nt switch the fake to a 9x version; NT rows keep the fake's default.
  if (!c.nt) platform_.system.version = os::OsVersion{os::kPlatformWin9x, 4, 10, 2222, "A", 0, 0};
  platform_.shutdown.privilegeFails = c.noPrivilege;
  platform_.shutdown.refuse = c.refused;
  // What Windows finds when it starts ending the session and asks the program to end.
  bool flagAtEnd = false;
  std::vector<std::string> privilegesAtEnd;
  // Runs when the session end begins, so it sees the state at exit time rather than after
  // RestartWindows returns.
  platform_.shutdown.onEndSession = [&] {
    flagAtEnd = gblnRestartInitiated;
    privilegesAtEnd = platform_.shutdown.privilegesEnabled;
  };
  RestartWindows(c.flags);
  // Exactly one exit call with the unchanged flags, even without the privilege or when Windows
  // refuses.
  EXPECT_EQ(platform_.shutdown.exitCalls, std::vector<std::uint32_t>{c.flags});
  EXPECT_TRUE(flagAtEnd);
  // The row with privilegeFails expects the same list and still an exit call, so a failed
  // privilege doesn't stop the restart.
  EXPECT_EQ(privilegesAtEnd,
            c.nt ? std::vector<std::string>{"SeShutdownPrivilege"} : std::vector<std::string>{});
  EXPECT_TRUE(gblnRestartInitiated);  // also when Windows refused: no second question at the end
}

INSTANTIATE_TEST_SUITE_P(
    Flags, RestartTest,
    ::testing::Values(RestartCase{"RebootOnNt", os::kExitReboot, true, false, false},
                      RestartCase{"ShutdownOnNt", os::kExitShutdown, true, false, false},
                      RestartCase{"RebootOnWindows98", os::kExitReboot, false, false, false},
                      RestartCase{"ShutdownOnWindows98", os::kExitShutdown, false, false, false},
                      RestartCase{"RebootWithoutShutdownPrivilege", os::kExitReboot, true, true, false},
                      RestartCase{"RefusedRebootOnNt", os::kExitReboot, true, false, true},
                      RestartCase{"RefusedShutdownOnWindows98", os::kExitShutdown, false, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace flinkolo
