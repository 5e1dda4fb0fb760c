#include "info/OVWhatsUpSlots.h"

#include "info/OVMiniWhatsUp.h"
#include "info/OVMiniWhatsUpLegend.h"
#include "info/OVMiniWhatsUpModels.h"
#include "info/OVWhatsUpViewController.h"
#include "ui/OVScreenSlots.h"

namespace {

// The display manager keeps one panel of each and shows it on the sky view.
class MiniWindowPanel : public OVScreenPanel {
 public:
  void show(const std::shared_ptr<ov::kit::View>& parent) override {
    if (parent) OVMiniWhatsUp::getObject(true)->show(*parent);
  }
};

class LegendPanel : public OVScreenPanel {
 public:
  void show(const std::shared_ptr<ov::kit::View>& parent) override {
    if (parent) OVMiniWhatsUpLegend::getObject(true)->show(*parent);
  }
};

}  // namespace

void OVWhatsUpSlots::resetForTesting() {
  OVMiniWhatsUpLegend::resetForTesting();
  OVMiniWhatsUp::resetForTesting();
  OVWhatsUpViewController::resetForTesting();
  setSouthernView(false);
}

void OVWhatsUpSlots::registerSlots() {
  OVScreenSlots::setWhatsUpChart([] { return OVWhatsUpViewController::getShared(); });
  OVScreenSlots::setMiniWindow([] { return std::make_shared<MiniWindowPanel>(); });
  OVScreenSlots::setLegend([] { return std::make_shared<LegendPanel>(); });
}
