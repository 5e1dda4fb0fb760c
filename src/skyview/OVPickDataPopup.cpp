#include "skyview/OVPickDataPopup.h"

namespace {

// The hooks live to the end of the process: their owners clear them from
// destructors that may run at exit.
OVPickDataPopup::Factory& popupFactory() {
  static auto* factory = new OVPickDataPopup::Factory;
  return *factory;
}

}  // namespace

void OVPickDataPopup::setFactory(Factory factory) { popupFactory() = std::move(factory); }

std::unique_ptr<OVPickDataPopup> OVPickDataPopup::make() { return popupFactory() ? popupFactory()() : nullptr; }
