#pragma once
// The Sun, the Moon, the planets and the comet of the mini What's Up window
// at their places of the sky date, refreshed in place
// (OVMiniWhatsUpModels.h says what the window's models are). Angles are
// radians. Main thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/kit/Bitmap.h"
#include "platform/kit/Observable.h"

struct solarSystemObject {
  std::string name;
  ov::kit::Bitmap::Ptr image;
  double az = 0, el = 0;
  double scale = 0;
  uint64_t id = 0;
};

class SolarSystem : public ov::kit::Observable {
 public:
  // Builds the list from the icon store's records and announces it once.
  SolarSystem();
  // New places for the sky date, in the same list (nothing allocated).
  void refresh();
  const std::vector<solarSystemObject>& solarSystemObjects() const { return m_Objects; }

 private:
  std::vector<std::string> m_Keys;  // the records' search names, in list order
  std::vector<solarSystemObject> m_Objects;
};
