#pragma once

#include <vector>

#include "info/OVDataViewController1.h"

// Meteor showers: name, constellation, rise, set, peak rate, peak date, source.
class OVMeteorDataPaneViewController : public OVDataViewController1 {
 protected:
  std::vector<DetailRow> detailRows() const override;
};
