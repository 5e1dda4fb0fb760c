#include "core/OVUtilsMisc.h"

#include "platform/foundation/UserDefaults.h"

int64_t OVUtilsMisc::getSessionNumber() { return ov::UserDefaults::standard().getInt("sessionNumber", 0); }

void OVUtilsMisc::setSessionNumber(int64_t n) {
  ov::UserDefaults& defaults = ov::UserDefaults::standard();
  defaults.set("sessionNumber", n);
  defaults.synchronize();
}
