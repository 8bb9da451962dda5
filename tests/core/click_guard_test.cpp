#include <gtest/gtest.h>

#include <cstdint>

#include "core/click_guard.h"
#include "os/fake/fake_platform.h"

namespace flinkolo {
namespace {

// A click counts once the user's double-click time has passed since the change, also when the
// tick count wraps in between (after 49 days of running Windows).
TEST(ClickGuard, TakesAClickOnceTheDoubleClickTimeHasPassedSinceTheChange) {
  struct Case {
    const char* name;
    std::uint64_t startTick;
  };
  const Case cases[] = {{"a day after the start of Windows", 86400000}, {"the tick count wraps", 0xFFFFFF00}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    os::fake::FakePlatform platform;
    platform.ui.doubleClickMs = 500;
    platform.clock.startTick = c.startTick;
    ClickGuard guard;
    EXPECT_TRUE(guard.TakesClick());  // nothing has changed yet
    guard.Changed();
    EXPECT_FALSE(guard.TakesClick());
    platform.clock.Sleep(499);
    EXPECT_FALSE(guard.TakesClick());
    platform.clock.Sleep(1);
    EXPECT_TRUE(guard.TakesClick());
    guard.Changed();
    guard.Clear();
    EXPECT_TRUE(guard.TakesClick());
  }
}

}  // namespace
}  // namespace flinkolo
