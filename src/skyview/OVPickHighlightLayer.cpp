/*
 * Registers the layer that ties picking to the frames being drawn: a main-view pass hands its
 * Visual to the pick manager before the cursors are placed, since they are projected with it.
 */
#include "skyview/OVPickHighlightLayer.h"

#include <memory>

#include "core/OVPrefs.h"
#include "skyview/OVPickManager.h"

namespace {
const OVSkyLayers::Registrar pickHighlightLayer(OVSkyLayerSlot::PickHighlight,
                                                {"pick highlight",
                                                 [](OVSkyviewES2&) { return std::make_shared<OVPickHighlightLayer>(); },
                                                 OVPickHighlightLayer::drawsIn});
}  // namespace

void OVPickHighlightLayer::draw(const Visual& visual, const OVSkyPass& pass) {
  OVPickManager* manager = OVPickManager::existing();
  if (!manager) return;
  if (pass.displayType != 1) {  // an eye of the stereo pair: the marks hide
    // The eye's Visual is not kept; the call only lets the manager hide its marks.
    if (OVPrefs::getObject().isOnUnlessCleared(OVPrefFlag::VRSplitView)) manager->drawPickHighlight();
    return;
  }
  manager->setMainVisual(visual);
  manager->drawPickHighlight();
}
