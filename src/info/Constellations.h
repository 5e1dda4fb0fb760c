#pragma once
// The constellation labels of the mini What's Up window at their places (not
// shown; OVMiniWhatsUpModels.h says what the window's models are). Angles are
// radians. Main thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/kit/Observable.h"

struct ConstellationObject {
  std::string name;
  double az = 0, el = 0;
  uint64_t id = 0;
};

class Constellations : public ov::kit::Observable {
 public:
  Constellations();
  const std::vector<ConstellationObject>& constellations() const { return m_Constellations; }

 private:
  std::vector<ConstellationObject> m_Constellations;
};
