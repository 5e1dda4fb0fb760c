#pragma once

#include <vector>

#include "info/OVDataViewController1.h"

// Named stars: name, location, magnitude, rise, set.
class OVNamedStarDataViewController : public OVDataViewController1 {
 protected:
  std::vector<DetailRow> detailRows() const override;
};
