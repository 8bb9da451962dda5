#include "core/click_guard.h"

#include "os/platform.h"

namespace flinkolo {

void ClickGuard::Changed() {
  changed_ = true;
  changedAt_ = os::Current().clock->TickCount();
}

bool ClickGuard::TakesClick() const {
  if (!changed_) return true;
  // Unsigned: the difference stays right when the tick count wraps in between.
  const std::uint32_t since = os::Current().clock->TickCount() - changedAt_;
  return since >= os::Current().ui->DoubleClickTime();
}

}  // namespace flinkolo
