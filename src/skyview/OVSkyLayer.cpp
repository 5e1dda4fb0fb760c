/*
 * Keeps the table of sky layers in two stages. File-scope registrars append to a plain list during
 * start-up; registerBuiltIns then copies that list into the registry, whose maps sort by call
 * order. On registration a layer's ahead work is split off into a map of its own, from which
 * makeNextAhead takes one job per call. A reset clears the registry but not the list, so
 * registerBuiltIns can fill it again.
 */
#include "skyview/OVSkyLayer.h"

#include <algorithm>
#include <map>

#include "platform/foundation/Log.h"
#include "skyview/OVStereoRenderer.h"

namespace {

struct Registry {
  std::map<OVSkyLayerSlot, OVSkyLayers::Entry> entries;
  OVSkyLayers::StereoFactory stereo;
  std::map<OVSkyLayerSlot, std::function<void()>> aheads;  // not yet done
};

Registry& registry() {
  static Registry r;
  return r;
}

// What the layers' registrars said, in the order the program's start-up
// constructed them (the registry orders them by call order).
std::vector<std::pair<OVSkyLayerSlot, OVSkyLayers::Entry>>& builtIns() {
  // Function-local, because registrars in different source files run in no fixed order during
  // static initialization: the first one to call constructs the list.
  static std::vector<std::pair<OVSkyLayerSlot, OVSkyLayers::Entry>> lines;
  return lines;
}

}  // namespace

void OVSkyLayers::registerLayer(OVSkyLayerSlot order, Entry entry) {
  registry().aheads.erase(order);
  if (!entry.make) {
    registry().entries.erase(order);
    return;
  }
  if (entry.ahead) registry().aheads[order] = std::move(entry.ahead);
  // A moved-from function has unspecified content, so the stored entry's copy is emptied outright.
  entry.ahead = nullptr;
  registry().entries[order] = std::move(entry);
}

OVSkyLayers::Registrar::Registrar(OVSkyLayerSlot order, Entry entry) {
  builtIns().emplace_back(order, std::move(entry));
}

void OVSkyLayers::registerBuiltIns() {
  const std::vector<OVSkyLayerSlot> slots = builtInSlots();
  OV_ASSERT(std::adjacent_find(slots.begin(), slots.end()) == slots.end());  // two layers at one call order
  for (const auto& [order, entry] : builtIns()) registerLayer(order, entry);
}

std::vector<OVSkyLayerSlot> OVSkyLayers::builtInSlots() {
  std::vector<OVSkyLayerSlot> slots;
  for (const auto& line : builtIns()) slots.push_back(line.first);
  std::sort(slots.begin(), slots.end());
  return slots;
}

void OVSkyLayers::registerFactory(OVSkyLayerSlot order, Factory factory) {  // offered
  // With nothing registered there yet, this creates an entry with the defaults: drawn in every
  // view, not made at start.
  registry().entries[order].make = std::move(factory);
  registry().aheads.erase(order);
}

void OVSkyLayers::registerAhead(OVSkyLayerSlot order, std::function<void()> work) {  // offered
  registry().aheads[order] = std::move(work);
}

bool OVSkyLayers::makeNextAhead() {
  Registry& r = registry();
  for (auto it = r.aheads.begin(); it != r.aheads.end(); it = r.aheads.erase(it)) {
    const auto entry = r.entries.find(it->first);
    // Work whose layer is unregistered or not made at start is dropped here, not kept for later.
    if (entry == r.entries.end() || !entry->second.madeAtStart || !it->second) continue;
    // Taken out and erased before it runs, so work that itself registers layers cannot disturb the
    // iterator, and the job is not found again.
    const std::function<void()> work = std::move(it->second);
    r.aheads.erase(it);
    work();
    return true;
  }
  return false;
}

void OVSkyLayers::registerStereoRenderer(StereoFactory factory) { registry().stereo = std::move(factory); }

std::vector<std::pair<OVSkyLayerSlot, OVSkyLayers::Entry>> OVSkyLayers::entries() {
  return {registry().entries.begin(), registry().entries.end()};
}

std::shared_ptr<OVStereoRenderer> OVSkyLayers::makeStereoRenderer(OVSkyviewES2& view) {
  return registry().stereo ? registry().stereo(view) : nullptr;
}

const char* OVSkyLayers::slotName(OVSkyLayerSlot order) {  // offered
  const auto it = registry().entries.find(order);
  return it != registry().entries.end() && it->second.name ? it->second.name : "?";
}

void OVSkyLayers::resetForTesting() { registry() = Registry{}; }
