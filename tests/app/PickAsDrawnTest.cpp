// Picking against the sky as drawn: the program in-process, a marker drawn
// at a catalogue place, found in the read-back pixels; a long press there
// picks it and the cross-hair sits on it, also after a picture-in-picture
// pass and after the sky turned.

#include <gtest/gtest.h>

#include <cmath>

#include "ShellHarness.h"
#include "astro/OVAstroTransforms.h"
#include "core/OVPrefs.h"
#include "gfx/MATRIX.h"
#include "skyview/OVPickDataManager.h"
#include "skyview/OVPickManager.h"
#include "skyview/OVSkyviewES2.h"
#include "skyview/OVViewpointManager.h"

namespace {

constexpr int kPickAsDrawnW = 1024, kPickAsDrawnH = 768;
constexpr double kDrawnRA = 1.5, kDrawnDec = 0.3;  // J2000
constexpr int64_t kUUID = 12345;

// The marker answers picks within 15 points of where it is drawn.
class Marker : public PointLayer, public OVPickDelegate {
 public:
  Marker() : PointLayer(kDrawnRA, kDrawnDec, true) {}
  std::optional<SkyObject> getClosestObjectToScreenLocation(const Visual& visual, double, BottomLeftPoint at,
                                                            double) override {
    double px = 0, py = 0, pz = 0;
    sphericalToCartesian(px, py, pz, kDrawnRA, kDrawnDec, OVPickHighlightCursor::kSkyRadius);
    float sx = 0, sy = 0, depth = 0;
    projectSkyPointToScreen(visual.catalogueModelview, visual.projection, static_cast<float>(px),
                            static_cast<float>(py), static_cast<float>(pz), sx, sy, depth);
    if (std::hypot(sx - at.x, sy - at.y) >= 15) return std::nullopt;
    ObjectRecord r;
    r["uuid"] = kUUID;
    r["datatype"] = 1;
    r["raRads"] = kDrawnRA;
    r["decRads"] = kDrawnDec;
    r["pickSX"] = sx;
    r["pickSY"] = sy;
    return SkyObject::fromRecord(r);
  }
};

class PickAsDrawn : public ::testing::Test {
 protected:
  // Starts the program looking near the marker (a little off centre), in
  // chart mode without slews.
  bool start() {
    // Only the marker and the pick highlight: nothing else bright on the sky.
    m_Shell.emptyLayersBut();
    m_Marker = std::make_shared<Marker>();
    m_Shell.setLayer(OVSkyLayerSlot::StarEngine, m_Marker);
    m_Shell.setLayer(OVSkyLayerSlot::PickHighlight, std::make_shared<OVPickHighlightLayer>());
    if (!m_Shell.start()) return false;
    stillSky();
    OVPrefs& prefs = OVPrefs::getObject();
    prefs.turnOn(OVPrefFlag::QuickPickOnTap);
    OVPickDataManager::getObject(true)->registerPickDelegate(m_Marker.get());
    aim(kDrawnRA + 0.05, kDrawnDec - 0.04);
    return true;
  }

  void aim(double ra, double dec) {
    OVViewpointManager::getObject().aimAtRADec(nullptr, 0, OfDateRaDec{ra, dec}, 0, false, false);
    m_Shell.frames(3);
  }

  // A press held on the sky, through the window's input and the sky view's recognisers.
  void longPress(ShellHarness::Point p) { m_Shell.hold(p, 0.5); }

  std::optional<ShellHarness::Point> spot() { return brightSpot(m_Shell.picture()); }

  // The centre of the newest cross-hair (view points).
  std::optional<ShellHarness::Point> crossHair() {
    OVPickManager* m = OVPickManager::existing();
    if (!m || m->pickedObjects().empty()) return std::nullopt;
    const ov::kit::Rect r = m->pickedObjects().front()->cursorImageView()->frame();
    return ShellHarness::Point{r.midX(), r.midY()};
  }

  ShellHarness m_Shell{kPickAsDrawnW, kPickAsDrawnH};
  std::shared_ptr<Marker> m_Marker;
};

void expectNear(const std::optional<ShellHarness::Point>& a, const ShellHarness::Point& b, const char* what) {
  ASSERT_TRUE(a) << what;
  EXPECT_NEAR(a->x, b.x, 2.0) << what;
  EXPECT_NEAR(a->y, b.y, 2.0) << what;
}

}  // namespace

TEST_F(PickAsDrawn, ALongPressOnTheDrawnMarkerPutsTheCrossHairOnIt) {
  ASSERT_TRUE(start());
  const auto at = spot();
  ASSERT_TRUE(at);
  longPress(*at);
  m_Shell.frames(2);
  ASSERT_EQ(OVPickManager::existing()->getNumberOfPickedObjects(), 1);
  EXPECT_EQ(ov::getInt(OVPickManager::existing()->pickedObjects()[0]->getDictionary(), "uuid"), kUUID);
  expectNear(crossHair(), *at, "picked");

  // The sky turns: the cross-hair stays on the marker.
  aim(kDrawnRA - 0.03, kDrawnDec + 0.02);
  const auto moved = spot();
  ASSERT_TRUE(moved);
  ASSERT_GT(std::hypot(moved->x - at->x, moved->y - at->y), 10);
  expectNear(crossHair(), *moved, "turned");
}

TEST_F(PickAsDrawn, APictureInPicturePassChangesNeitherThePickNorTheCursor) {
  ASSERT_TRUE(start());
  // The marker above the inset, which is shown in the middle; the inset
  // looks elsewhere.
  aim(kDrawnRA, kDrawnDec - 0.3);
  OVViewpointManager::getObject().setLookangle(2, 0.5, -1.2, 3);
  ov::NotificationCenter::defaultCenter().post("showPPIP");
  m_Shell.frames(3);
  ASSERT_TRUE(OVSkyviewES2::getObject().showsPickPIP());
  const auto at = spot();
  ASSERT_TRUE(at);
  longPress(*at);
  m_Shell.frames(2);
  ASSERT_EQ(OVPickManager::existing()->getNumberOfPickedObjects(), 1);
  expectNear(crossHair(), *at, "with the inset shown");
}
