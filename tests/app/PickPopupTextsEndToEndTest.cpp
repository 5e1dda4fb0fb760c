// The pick popup's texts as a user reads them: M42 of the shipped catalogue,
// Betelgeuse of the shipped stars and Mars are picked by a press where the
// frame draws them, and once the popup has grown and its rows have come in, every
// title and value it shows is whole (no ellipsis, not cut by the popup's own
// edge or the window's) and the sidebar's info, lock and favourite icons lie
// clear of every text. On a portrait phone, in a small window and in a wide
// one; on the Earth and in spaceflight.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "M42Place.h"
#include "ShellHarness.h"
#include "TextAudit.h"
#include "astro/OVAstroLib.h"
#include "astro/OVAstroTransforms.h"
#include "astro/Units.h"
#include "core/OVNotificationName.h"
#include "core/OVPrefs.h"
#include "gfx/MATRIX.h"
#include "info/OVInfoPickPopup.h"
#include "platform/kit/Screen.h"
#include "skyview/OVPickHighlightCursor.h"
#include "skyview/OVPickManager.h"
#include "skyview/OVSkyviewES2.h"
#include "skyview/OVViewpointManager.h"
#include "skyview/OVViewpointNew.h"

namespace {

// Betelgeuse (HIP 27989), ICRS from Hipparcos: the stars are drawn at their
// catalogue places, as the deep-sky objects are.
constexpr double kAlphaOriRA = 88.79293899 * kRadiansPerDegree, kAlphaOriDec = 7.40706400 * kRadiansPerDegree;

enum class Target { M42, Betelgeuse, Mars };

struct PopupCase {
  const char* what;
  int width, height;
  bool phone;
  bool spaceflight;
  Target target;
};

// Everything wrong with the popup's texts and icons, as messages.
std::vector<std::string> popupFaults(OVInfoPickPopup& popup, float w, float h) {
  std::vector<std::string> faults;
  texttest::Walk walk;
  const ov::kit::View& window = *popup.window();
  ov::kit::Rect clip{0, 0, w, h};
  for (const ov::kit::View* v = window.superview(); v; v = v->superview())
    if (v->clipsToBounds()) clip = texttest::intersect(clip, texttest::windowRect(*v, v->bounds()));
  walk.visit(window, 1, clip);
  std::vector<ov::kit::Rect> icons;
  for (ov::kit::Button* b :
       {&popup.sidebar().infoButton(), &popup.sidebar().lockButton(), &popup.sidebar().favoriteButton()})
    if (!b->isHidden() && b->alpha() > 0.02f) icons.push_back(texttest::windowRect(*b, b->bounds()));
  int shown = 0;
  for (const texttest::Text& t : walk.texts) {
    const ov::kit::Rect seen = texttest::intersect(t.box, t.clip);
    ++shown;
    if (t.cut) faults.push_back(texttest::describe(t) + " is cut: wider than its label even at its smallest");
    if (seen.width + 0.5f < t.box.width || seen.height + 0.5f < t.box.height)
      faults.push_back(texttest::describe(t) + " is cut by the popup's or the window's edge");
    for (const ov::kit::Rect& icon : icons) {
      const ov::kit::Rect o = texttest::intersect(icon, t.box);
      if (o.width > 0.5f && o.height > 0.5f) faults.push_back(texttest::describe(t) + " lies under a sidebar icon");
    }
  }
  if (shown < 4) faults.push_back("the popup shows only " + std::to_string(shown) + " texts");
  return faults;
}

}  // namespace

TEST(PickPopupTextsEndToEnd, ATappedObjectsPopupShowsWholeTextsClearOfItsIcons) {
  const PopupCase cases[] = {
      {"phone 390x844, M42", 390, 844, true, false, Target::M42},
      {"phone 390x844, Betelgeuse", 390, 844, true, false, Target::Betelgeuse},
      {"phone 390x844, Mars", 390, 844, true, false, Target::Mars},
      {"phone 390x844 in spaceflight, M42", 390, 844, true, true, Target::M42},
      {"480x360, M42", 480, 360, false, false, Target::M42},
      {"480x360, Betelgeuse", 480, 360, false, false, Target::Betelgeuse},
      {"480x360, Mars", 480, 360, false, false, Target::Mars},
      {"1024x768, M42", 1024, 768, false, false, Target::M42},
      {"1024x768, Betelgeuse", 1024, 768, false, false, Target::Betelgeuse},
      {"1024x768, Mars", 1024, 768, false, false, Target::Mars},
      {"1024x768 in spaceflight, Betelgeuse", 1024, 768, false, true, Target::Betelgeuse},
  };
  for (const PopupCase& c : cases) {
    SCOPED_TRACE(c.what);
    const auto w = static_cast<float>(c.width), h = static_cast<float>(c.height);
    ShellHarness shell(c.width, c.height, m42::kOrionNight, c.phone);
    const OVSkyLayerSlot source = c.target == Target::M42          ? OVSkyLayerSlot::DeepSky
                                  : c.target == Target::Betelgeuse ? OVSkyLayerSlot::StarEngine
                                                                   : OVSkyLayerSlot::SolarSystem;
    shell.emptyLayersBut({source, OVSkyLayerSlot::PickHighlight});
    ASSERT_TRUE(shell.start());
    OVViewpointManager& viewpoints = OVViewpointManager::getObject();
    if (c.spaceflight) viewpoints.setViewpointIdiom(OVViewpointManager::kMainViewpointID, OVViewpointNew::kFreeflight);
    shell.deepSkyChart();
    ASSERT_EQ(viewpoints.isSpaceflight(OVViewpointManager::kMainViewpointID), c.spaceflight);
    viewpoints.setFOV(OVViewpointManager::kCurrentViewpoint, 1, 6.0 * kRadiansPerDegree);
    // The view a little off the object, which stays well inside the window.
    std::optional<ShellHarness::Point> at;
    if (c.target == Target::Mars) {
      // Mars stands where the program's own ephemeris puts it (the popup's
      // texts are under test here, not the place): the view looks at it.
      double ra = 0, dec = 0;
      ASSERT_TRUE(getEquLocation("mars", "", ra, dec, getAstroJulianDate(), currentObserver()));
      viewpoints.aimAtRADec(nullptr, 0, OfDateRaDec{ra, dec}, 0, false, false);
      shell.frames(3);
      at = ShellHarness::Point{w / 2, h / 2};
    } else {
      const bool nebula = c.target == Target::M42;
      const double ra = nebula ? m42::kRA : kAlphaOriRA, dec = nebula ? m42::kDec : kAlphaOriDec;
      viewpoints.aimAtRADec(nullptr, 0, J2000RaDec{ra + 0.01, dec + 0.01}, 0, false, false);
      shell.frames(3);
      at = m42::whereTheFramePuts(ra, dec, h);
    }
    ASSERT_TRUE(at) << "the object in front of the viewer";
    ASSERT_GT(at->x, 20);
    ASSERT_LT(at->x, w - 20);

    shell.finger().longPressAt({at->x, at->y}, 0.5);
    shell.frames(150);  // the popup grows over a second, its rows over two
    OVPickManager* picks = OVPickManager::existing();
    ASSERT_TRUE(picks);
    ASSERT_EQ(picks->getNumberOfPickedObjects(), 1) << "the press picks the object";
    auto* popup = dynamic_cast<OVInfoPickPopup*>(picks->pickedObjects()[0]->popup());
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(popup->window()->isDescendantOf(ov::kit::Screen::main().rootView().get()));
    const int64_t kind = ov::getInt(picks->pickedObjects()[0]->getDictionary(), "datatype").value_or(0);
    const int64_t expected = c.target == Target::M42          ? OVDataTypeDSO
                             : c.target == Target::Betelgeuse ? OVDataTypeStar
                                                              : OVDataTypePlanet;
    EXPECT_EQ(kind, expected);
    for (const std::string& fault : popupFaults(*popup, w, h)) ADD_FAILURE() << fault;
    std::string name = std::string("popup ") + c.what + ".png";
    for (char& ch : name)
      if (ch == ' ' || ch == ',') ch = '-';
    keepPicture(shell.picture(), name);
  }
}
