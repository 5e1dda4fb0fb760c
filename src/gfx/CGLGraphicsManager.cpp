// offered file: nothing in the program calls into this file yet.
#include "gfx/CGLGraphicsManager.h"

CGLGraphicsManager& CGLGraphicsManager::getObject() {
  static CGLGraphicsManager shared;
  return shared;
}
