/*
 * Tests the favourites drop-down from the rows it is given to the tiles, menu size, taps and
 * thumbnails that come out. Rows carry little more than a uuid and a favourite flag; names and
 * kinds come from a stub record source that the fixture installs for each test. The layout tests
 * unfold a drop-down and let virtual time pass before measuring tiles. The later tests tap through
 * the screen, run the slideshow, and reach the drop-down through its screen slot.
 */
#include <gtest/gtest.h>

#include "InfoFixture.h"
#include "catalogue/OVDatabaseManager.h"
#include "core/OVNotificationName.h"
#include "core/OVState.h"
#include "info/OVObjectDropdown.h"
#include "ui/OVScreenSlots.h"

namespace N = OVNotificationName;

namespace {

class Dropdown : public InfoTest {
 protected:
  void SetUp() override {
    InfoTest::SetUp();
    // The source is static, so it serves every drop-down made in a test and has to be in place
    // before the first is built.
    OVObjectDropdown::setRecordSource([](int64_t uuid) -> std::optional<ObjectRecord> {
      if (uuid == 404) return std::nullopt;  // not in the catalogue
      // 909 is odd, so it has to be tested before the parity: 909 gives 14, 1 and 3 give 1, 2 and
      // 4 give 3.
      const int type = uuid == 909 ? 14 : uuid % 2 ? 1 : 3;
      return ObjectRecord{{"uuid", uuid},         {"datatype", type}, {"bestname", "obj" + std::to_string(uuid)},
                          {"raRads", 0.1 * uuid}, {"decRads", 0.0},   {"subClass", "Gxy"}};
    });
  }
  void TearDown() override {
    // Drops the static stub so that it does not outlast the test.
    OVObjectDropdown::setRecordSource(nullptr);
    InfoTest::TearDown();
  }
  // Uuids run from 1 to n, so the tile at index k belongs to uuid k + 1.
  static std::vector<ObjectRecord> rows(int n) {
    std::vector<ObjectRecord> out;
    for (int i = 1; i <= n; ++i) out.push_back(ObjectRecord{{"uuid", i}, {"favorite", 1}});
    return out;
  }
};

}  // namespace

TEST_F(Dropdown, TilesAreTheFetchableFavouritesOfListedKinds) {
  auto rs = rows(4);
  rs.push_back(ObjectRecord{{"uuid", 404}, {"favorite", 1}});  // no record
  rs.push_back(ObjectRecord{{"uuid", 909}, {"favorite", 1}});  // a comet: no tile
  rs.push_back(ObjectRecord{{"uuid", 6}, {"favorite", 0}});    // not a favourite
  rs.push_back(ObjectRecord{{"favorite", 1}});                 // no identifier
  auto dd = ov::kit::View::make<OVObjectDropdown>(ov::kit::Rect{80, 70, 128, 1000}, "Favorites", rs, 42.0f);
  ASSERT_EQ(dd->count(), 4);
  dd->deploy(1);
  advance(1);
  // Tiles stand 52 points apart below a 22 point margin: 22, 74, 126 and 178.
  for (int k = 0; k < 4; ++k) EXPECT_FLOAT_EQ(dd->tiles()[k]->frame().y, k * 52 + 22.0f) << k;
  // Four tiles need 4 * 52 + 64 = 272 points; the four rejected rows add nothing.
  EXPECT_FLOAT_EQ(dd->getMenu().contentSize().height, 4 * 52 + 64.0f);
}

TEST_F(Dropdown, TheColumnNeverReachesPastTheScreenNorBelowNothing) {
  usePhone(375, 667);
  struct Case {
    int tiles;
    float y, expect;
  };
  // Ten tiles want 10 * 52 + 64 = 584 points, which fit in the 667 - 70 = 597 left on the screen.
  // Fifteen want 844 and are held to 597. From y 700 the room would be negative, so the height is
  // 0.
  const std::vector<Case> cases = {{10, 70, 584}, {15, 70, 597}, {15, 700, 0}};
  for (const auto& c : cases) {
    auto dd =
        ov::kit::View::make<OVObjectDropdown>(ov::kit::Rect{80, c.y, 128, 1000}, "Favorites", rows(c.tiles), 42.0f);
    dd->deploy(1);
    EXPECT_FLOAT_EQ(dd->getMenu().frame().height, c.expect) << c.tiles << " at " << c.y;
    // The 42 point header height given at construction comes on top of the menu's.
    EXPECT_FLOAT_EQ(dd->frame().height, 42 + c.expect);
  }
}

// Both drop-downs shown on the screen as the display manager shows them
// (faded in, the slideshow running), driven by taps at their on-screen places.
TEST_F(Dropdown, TappingTheLaunchButtonUnfoldsAndATileTapCentresTheSky) {
  // Recording has to start before the taps, since lastInfo answers an empty dictionary for a name
  // not yet posted.
  recordInfos({N::centerWithUUID, N::undeployDropdowns});
  auto dd = ov::kit::View::make<OVObjectDropdown>(ov::kit::Rect{80, 70, 128, 1000}, "Favorites", rows(3), 42.0f);
  auto other = ov::kit::View::make<OVObjectDropdown>(ov::kit::Rect{300, 70, 128, 1000}, "Other", rows(2), 42.0f);
  for (const auto& d : {dd, other}) {
    root().addSubview(d);
    d->fadeIn(0.3f, 1.0f);
    d->start(3.5, 0.3f);
  }
  // Lets the 0.3 second fade-in finish before anything is tapped.
  advance(1);
  auto f = finger();
  // The slideshow alternates between two launch buttons, so a tap has to aim at the one showing
  // more strongly at that moment.
  auto front = [](OVObjectDropdown& d) -> OVButton& {
    return d.launchButton(1).alpha() > d.launchButton(2).alpha() ? d.launchButton(1) : d.launchButton(2);
  };
  // The other drop-down opens first, so that opening this one can be seen to fold it.
  EXPECT_TRUE(f.tap(front(*other)));
  EXPECT_TRUE(other->isDeployed());
  EXPECT_TRUE(f.tap(front(*dd)));
  EXPECT_TRUE(dd->isDeployed());
  EXPECT_FALSE(other->isDeployed()) << "the other dropdown folds";
  advance(1);
  ASSERT_EQ(dd->tiles().size(), 3u);
  EXPECT_TRUE(f.tap(*dd->tiles()[1]));
  advance(1);  // the flash ends
  // Index 1 is the second tile, hence uuid 2.
  EXPECT_EQ(ov::getInt(lastInfo(N::centerWithUUID), "uuid"), 2);
  EXPECT_FALSE(dd->isDeployed());
  // A second tap on the launch button unfolds it again, and a third folds it.
  EXPECT_TRUE(f.tap(front(*dd)));
  EXPECT_TRUE(dd->isDeployed());
  advance(1);
  EXPECT_TRUE(f.tap(front(*dd)));
  EXPECT_FALSE(dd->isDeployed());
  for (const auto& d : {dd, other}) d->stop();
}

TEST_F(Dropdown, ScrolledTilesFadeAndTheSlideshowCycles) {
  auto dd = ov::kit::View::make<OVObjectDropdown>(ov::kit::Rect{80, 70, 128, 1000}, "Favorites", rows(3), 42.0f);
  dd->deploy(1);
  advance(1);
  // The offset is 124. Tile 1 at y 74 lies 50 above it and is half faded, tile 0 at y 22 lies 102
  // above and is gone, and tile 2 at y 126 is still below it and stays opaque.
  dd->setButtonAlpha(22 + 52 + 50);  // tile 1 lies 50 points above the offset
  EXPECT_FLOAT_EQ(dd->tiles()[1]->alpha(), 0.5f);
  EXPECT_FLOAT_EQ(dd->tiles()[2]->alpha(), 1.0f);
  EXPECT_FLOAT_EQ(dd->tiles()[0]->alpha(), 0.0f);

  dd->start(3.5, 0.3f);
  EXPECT_EQ(dd->launchLabel(1).text(), "obj1");
  advance(3.6);
  EXPECT_EQ(dd->launchLabel(2).text(), "obj2");
  // Changes fall at 3.5, 7 and 10.5 seconds. By 10.6 the labels have taken obj2, obj3 and obj1 in
  // turn, which brings the second label back to the first object.
  advance(3.5 * 2);
  EXPECT_EQ(dd->launchLabel(2).text(), "obj1") << "wraps to the first";
  dd->stop();
}

TEST_F(Dropdown, ThumbnailsAndGlyphs) {
  struct Case {
    ObjectRecord record;
    std::string expect;
  };
  // A thumbnail on a datatype 1 record needs a catalogue number to choose its folder, and Caldwell
  // 14 wins over Messier 1. Without a thumbnail the subclass picks a glyph, and whatever has no
  // match falls back to nothingToSee.
  const std::vector<Case> cases = {
      {{{"datatype", 1}, {"thumbnail", "m42.png"}, {"messierID", 42}}, "DSOData/Messier/thumbnails/m42.png"},
      {{{"datatype", 1}, {"thumbnail", "c1.png"}, {"messierID", 1}, {"caldwellID", 14}},
       "DSOData/Caldwell/thumbnails/c1.png"},
      {{{"datatype", 1}, {"thumbnail", "n.png"}, {"ngcID", 7000}}, "DSOData/HCNGC/thumbnails/n.png"},
      {{{"datatype", 1}, {"thumbnail", "n.png"}}, "DSOData/nothingToSee.64x64.png"},
      {{{"datatype", 1}, {"subClass", "Gxy"}}, "DSOData/galaxy.Glyph.64x64.png"},
      {{{"datatype", 1}, {"subClass", "GC"}}, "DSOData/globularCluster.Glyph.64x64.png"},
      {{{"datatype", 1}, {"subClass", "SNR"}}, "DSOData/nothingToSee.64x64.png"},
      {{{"datatype", 3}}, "favStar.3.64x64.png"},
      {{{"datatype", 7}}, "favAsterism.64x64.png"},
      {{{"datatype", 4}, {"thumbnail", "mars.png"}}, "mars.png"},
      {{{"datatype", 4}}, "DSOData/nothingToSee.64x64.png"},
  };
  for (const auto& c : cases) EXPECT_EQ(OVObjectDropdown::getThumbnail(c.record), c.expect);
  // Every picture named here is in the bundle.
  for (const char* name : {"DSOData/galaxy.Glyph.64x64.png", "DSOData/nothingToSee.64x64.png", "favStar.3.64x64.png",
                           "favAsterism.64x64.png"})
    EXPECT_NE(ov::kit::Bitmap::named(name), nullptr) << name;
}

// The display manager reaches the drop-down through its slot: the slot makes
// a drop-down of the favourites it is given and passes its calls on.
TEST_F(Dropdown, TheDisplayManagersSlotMakesTheDropdown) {
  // Registration comes first, so that the slot has a drop-down to make.
  OVObjectDropdown::registerSlot();
  auto slot = OVScreenSlots::makeFavoritesDropdown({80, 70, 128, 1000}, "Favorites", rows(3), 42.0f);
  ASSERT_TRUE(slot);
  auto* dd = dynamic_cast<OVObjectDropdown*>(slot->view().get());
  ASSERT_NE(dd, nullptr);
  EXPECT_EQ(slot->objectCount(), 3u);
  // These rows repeat uuids 1 to 3, so a count of 5 shows that they are not counted twice.
  slot->loadObjects(rows(5));
  EXPECT_EQ(slot->objectCount(), 5u);
  EXPECT_EQ(dd->count(), 5);
  OVScreenSlots::resetForTesting();
}

// The shipped M31 row stores a Caldwell number of 0: its thumbnail lies under
// the Messier folder, the first catalogue that numbers it.
TEST_F(Dropdown, AThumbnailLiesUnderTheFirstCatalogueThatNumbersTheObject) {
  // Reads the catalogue database itself, not the fixture's stub, to get the stored numbers. The
  // test then adds a thumbnail name, because without one no catalogue folder is chosen.
  auto m31 = OVDatabaseManager::getObject().getDataWithUUID(10224);
  ASSERT_TRUE(m31);
  (*m31)["thumbnail"] = "m31.png";
  EXPECT_EQ(OVObjectDropdown::getThumbnail(*m31), "DSOData/Messier/thumbnails/m31.png");
}
