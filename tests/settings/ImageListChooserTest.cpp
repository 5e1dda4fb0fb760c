/*
 * Drives two image lists, one of lens flare styles and one of landscape panoramas, and checks that
 * a tap stores the choice and moves the check mark. The flare list works through notifications,
 * which the fixture records in order, while the landscape choice is read back from the
 * preferences. Rows count from 0 but flare ids from 1, so style 3 sits in row 2.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/InterfaceFixture.h"
#include "core/OVPrefs.h"
#include "layers/CGLLensFlare.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/kit/ImageView.h"
#include "settings/OVImageWithCheckCell.h"
#include "settings/OVLandscapeSelectorViewController.h"
#include "settings/OVLensFlareSelectorViewController.h"
#include "support/ShownScreens.h"

namespace {

class ImageListChooserTest : public InterfaceTest {
 protected:
  void SetUp() override {
    InterfaceTest::SetUp();
    // The flare layer is shared through getObject, so it is reset before and after each test to
    // keep one test's style out of the next.
    CGLLensFlare::resetForTesting();
    ov::NotificationCenter::defaultCenter().addObserver(this, {"lensFlareChanged", "popToFront"},
                                                        [this](const ov::Notification& n) {
                                                          posted.emplace_back(n.name);
                                                          // userInfo may be null, so infos can be shorter than
                                                          // posted and their indexes need not match.
                                                          if (n.userInfo) infos.push_back(*n.userInfo);
                                                        });
  }
  void TearDown() override {
    // The observer's lambda captures this fixture, so it must be gone before the fixture is
    // destroyed.
    ov::NotificationCenter::defaultCenter().removeObserver(this);
    CGLLensFlare::resetForTesting();
    InterfaceTest::TearDown();
  }
  // The rows that show a check, by index.
  std::vector<int> checkedRows(OVLensFlareSelectorViewController& chooser) {
    std::vector<int> out;
    auto& table = chooser.tableView();
    // Asks the chooser for each cell directly instead of looking at the screen, so rows scrolled
    // out of sight count too.
    for (int r = 0; r < chooser.numberOfRows(table, 0); ++r) {
      auto cell = std::dynamic_pointer_cast<OVImageWithCheckCell>(chooser.cellForRow(table, {0, r}));
      if (cell && cell->checkShown()) out.push_back(r);
    }
    return out;
  }
  std::vector<std::string> posted;
  std::vector<ov::Dict> infos;
};

}  // namespace

TEST_F(ImageListChooserTest, TheLensFlareListShowsEveryStyleWithACheckOnTheOneInUse) {
  auto chooser = std::make_shared<OVLensFlareSelectorViewController>();
  chooser->view();
  auto& table = chooser->tableView();
  ASSERT_EQ(chooser->numberOfRows(table, 0), 7);
  for (int r = 0; r < 7; ++r) {
    EXPECT_EQ(chooser->heightForRow(table, {0, r}), 110);
    auto cell = std::dynamic_pointer_cast<OVImageWithCheckCell>(chooser->cellForRow(table, {0, r}));
    ASSERT_TRUE(cell);
    EXPECT_TRUE(cell->mainImageView().image()) << "row " << r << ": its thumbnail is in the bundle";
  }
  // Style 3 (the default) in use: only its row, in blue; red under night vision.
  ASSERT_EQ(CGLLensFlare::getObject().getCurrentLensFlareStyle(), 3);
  EXPECT_EQ(checkedRows(*chooser), std::vector<int>{2});
  auto cell = std::dynamic_pointer_cast<OVImageWithCheckCell>(chooser->cellForRow(table, {0, 2}));
  EXPECT_EQ(cell->checkImageView().image(), ov::kit::Bitmap::named("check-accessory-blue.png"));
  prefs().turnOn(OVPrefFlag::NightVision);
  // The cell is fetched again after the flag changes; the test does not ask a cell already built
  // to change its colour.
  cell = std::dynamic_pointer_cast<OVImageWithCheckCell>(chooser->cellForRow(table, {0, 2}));
  EXPECT_EQ(cell->checkImageView().image(), ov::kit::Bitmap::named("check-accessory-red.png"));
}

TEST_F(ImageListChooserTest, ChoosingAStyleTellsTheLayerThenReturnsToTheFirstScreen) {
  auto chooser = std::make_shared<OVLensFlareSelectorViewController>();
  ovtest::showOnScreen(*chooser, {0, 0, 400, 768});
  // Fetched before the tap so that the layer is there when the notification is posted.
  CGLLensFlare::getObject();
  ASSERT_TRUE(finger().tapRow(chooser->tableView(), {0, 5}));
  // Comparing the whole vector checks the order as well, and that neither notification is posted
  // twice.
  EXPECT_EQ(posted, (std::vector<std::string>{"lensFlareChanged", "popToFront"}));
  // Two notifications but one dictionary, so one of them came without userInfo.
  ASSERT_EQ(infos.size(), 1u);
  EXPECT_EQ(ov::getInt(infos[0], "id"), 6);
  EXPECT_EQ(ov::getString(infos[0], "thumbnail"), "lensflare_style_6.png") << "the row's own dictionary";
  EXPECT_EQ(CGLLensFlare::getObject().getCurrentLensFlareStyle(), 6);
  EXPECT_EQ(checkedRows(*chooser), std::vector<int>{5});
  EXPECT_EQ(ov::UserDefaults::standard().getInt("lensFlareStyle", 0), 6) << "kept by the layer";
}

TEST_F(ImageListChooserTest, TheLandscapeListStoresTheChosenPanorama) {
  auto chooser = std::make_shared<OVLandscapeSelectorViewController>();
  ovtest::showOnScreen(*chooser, {0, 0, 400, 768});
  auto& table = chooser->tableView();
  ASSERT_EQ(chooser->numberOfRows(table, 0), 3);
  // Builds the answer from new cells at each call, so the same lambda serves before and after the
  // tap.
  auto checks = [&] {
    std::vector<bool> out;
    for (int r = 0; r < 3; ++r)
      out.push_back(chooser->cellForRow(table, {0, r})->accessoryType() == ov::kit::TableViewCellAccessory::Checkmark);
    return out;
  };
  EXPECT_EQ(checks(), (std::vector<bool>{true, false, false})) << "the default panorama";
  // Called for its side effect: it clears an earlier mark, so that the true read after the tap
  // comes from the tap.
  prefs().newLandscape();
  ASSERT_TRUE(finger().tapRow(table, {0, 2}));
  EXPECT_EQ(prefs().getLandscapeFile(), "horizon_peaks_1024x512.png");
  EXPECT_TRUE(prefs().newLandscape()) << "the horizon reloads its picture";
  EXPECT_EQ(checks(), (std::vector<bool>{false, false, true}));
  EXPECT_TRUE(ov::kit::Bitmap::named(chooser->landscapeFile())) << "the panorama is in the bundle";
  // Comes last because the chooser and table belong to the run before it; the file name is then
  // read through a new prefs() call.
  crashAndRelaunch();
  EXPECT_EQ(prefs().getLandscapeFile(), "horizon_peaks_1024x512.png") << "saved at once";
}
