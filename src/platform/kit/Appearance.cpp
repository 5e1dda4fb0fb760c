#include "platform/kit/Appearance.h"

namespace ov::kit {

Appearance& Appearance::current() {
  static Appearance appearance;
  return appearance;
}

}  // namespace ov::kit
