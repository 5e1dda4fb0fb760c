// Labels of one list keep apart in the running program: the Caldwell numbers
// C49 (the Rosette Nebula) and C50 (the cluster inside it) stand 8.5' apart
// and every deep-sky number sits at the same offset from its object, so at
// a field of 20 degrees their texts would cover each other. Read from the
// list's placed boxes, checked against the picture: the numbers' pixels lie
// in those boxes. A landscape tablet and a phone.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "ShellHarness.h"
#include "core/OVPrefs.h"
#include "gfx/CGLSkyLabels.h"
#include "layers/CGLDSOCollection.h"
#include "layers/OVDSOManager.h"
#include "skyview/OVViewpointManager.h"

namespace {

using Placed = CGLSkyLabels::Placed;

bool labelsOverlap(const Placed& a, const Placed& b) {
  return a.left < b.left + b.width && b.left < a.left + a.width && a.bottom < b.bottom + b.height &&
         b.bottom < a.bottom + a.height;
}

const Placed* placedNamed(const CGLSkyLabels& list, const std::string& text) {
  for (const Placed& p : list.placed())
    if (p.label->getText() == text) return &p;
  return nullptr;
}

}  // namespace

TEST(SkyLabelsEndToEnd, NearbyDeepSkyNumbersDoNotCoverEachOther) {
  for (const WindowKind& win : kWideAndPhone) {
    SCOPED_TRACE(std::to_string(win.width) + "x" + std::to_string(win.height));
    ShellHarness shell(win.width, win.height, {}, win.phone);
    shell.drawEveryTurn();
    shell.emptyLayersBut({OVSkyLayerSlot::DeepSky});
    ASSERT_TRUE(shell.start());
    stillSky(std::nullopt);
    OVPrefs& prefs = OVPrefs::getObject();
    prefs.turnOn(OVPrefFlag::DeepSky);
    prefs.turnOff(OVPrefFlag::DeepSkyNames);
    prefs.turnOff(OVPrefFlag::DeepSkyCatalogueNumbers);
    CGLDSOCollection* caldwell = OVDSOManager::getObject().getCollection("Caldwell");
    ASSERT_NE(caldwell, nullptr);
    // C49's catalogue place (J2000), between the two.
    double ra = 0, dec = 0;
    for (size_t i = 0; i < caldwell->recordCount(); ++i) {
      const ObjectRecord r = caldwell->recordAt(i);
      if (ov::getString(r, "bestname").value_or("") != "C49") continue;
      ra = ov::getDouble(r, "RA_Radians").value_or(0);
      dec = ov::getDouble(r, "DEC_Radians").value_or(0);
    }
    ASSERT_NE(ra, 0);
    OVViewpointManager::getObject().setFOV(0, 2, 20);
    OVViewpointManager::getObject().aimAtRADec(nullptr, 0, J2000RaDec{ra, dec}, 20 * M_PI / 180, false, false);
    shell.frames(3);
    const ov::Image without = shell.picture();
    prefs.turnOn(OVPrefFlag::DeepSkyCatalogueNumbers);
    shell.frames(3);
    const ov::Image with = shell.picture();

    const CGLSkyLabels& numbers = caldwell->getNames();
    const Placed* c49 = placedNamed(numbers, "C49");
    ASSERT_NE(c49, nullptr) << "the first of the two keeps its place";
    const std::vector<Placed>& placed = numbers.placed();
    for (size_t i = 0; i < placed.size(); ++i)
      for (size_t j = i + 1; j < placed.size(); ++j)
        EXPECT_FALSE(labelsOverlap(placed[i], placed[j]))
            << placed[i].label->getText() << " and " << placed[j].label->getText();
    if (const Placed* c50 = placedNamed(numbers, "C50")) {
      EXPECT_FALSE(labelsOverlap(*c49, *c50));
    }

    // The boxes are where the numbers are: every pixel the numbers of all
    // the catalogues changed lies in a box (give or take 2 pixels), and
    // C49's box holds some of them.
    std::vector<Placed> all;
    for (const auto& [catalog, collection] : OVDSOManager::getObject().getCollections())
      all.insert(all.end(), collection->getNames().placed().begin(), collection->getNames().placed().end());
    int outside = 0, inC49 = 0;
    double outX = 0, outY = 0;
    for (int y = 0; y < with.height; ++y)
      for (int x = 0; x < with.width; ++x) {
        const uint8_t *a = with.pixel(x, y), *b = without.pixel(x, y);
        if (std::max({std::abs(a[0] - b[0]), std::abs(a[1] - b[1]), std::abs(a[2] - b[2])}) < 24) continue;
        const double px = x + 0.5, py = with.height - (y + 0.5);  // points from the lower left
        auto in = [&](const Placed& p, double margin) {
          return px >= p.left - margin && px <= p.left + p.width + margin && py >= p.bottom - margin &&
                 py <= p.bottom + p.height + margin;
        };
        if (in(*c49, 0)) ++inC49;
        if (std::none_of(all.begin(), all.end(), [&](const Placed& p) { return in(p, 2); })) {
          ++outside;
          outX = px;
          outY = py;
        }
      }
    EXPECT_GT(inC49, 5);
    EXPECT_EQ(outside, 0) << "the last at " << outX << ", " << outY;
    RecordProperty("placed" + std::to_string(win.width), std::to_string(placed.size()));
  }
}
