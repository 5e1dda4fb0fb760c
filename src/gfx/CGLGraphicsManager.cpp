#include "gfx/CGLGraphicsManager.h"

CGLGraphicsManager& CGLGraphicsManager::getObject() {  // offered
  static CGLGraphicsManager shared;
  return shared;
}
