#pragma once

#include "platform/foundation/Clock.h"

namespace ov {

// The clock of the system: the one the program reads unless another is installed.
class SystemClock final : public Clock {
 public:
  double monotonic() const override;
  double wallTime() const override;
};

}  // namespace ov
