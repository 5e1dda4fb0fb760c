// What the settings register at start: each chooser row opens its real
// chooser, and the Find menu's rows become settings rows.

#include "SettingsFixture.h"
#include "settings/OVCityViewController.h"
#include "settings/OVDateTimeViewController.h"
#include "settings/OVLensFlareSelectorViewController.h"
#include "settings/OVLocationViewController.h"
#include "settings/OVSettingsScreens.h"
#include "settings/OVSolSysPrefsViewController.h"
#include "settings/OVSystemPrefsViewController.h"
#include "settings/OVTimePrefsViewController.h"
#include "ui/OVPrefsCellSlot.h"

TEST_F(SettingsTest, TheChooserRowsOpenTheChoosersRegisteredAtStart) {
  OVSettingsScreens::registerAtStart();
  struct Case {
    std::function<std::shared_ptr<OVPrefsViewController>()> make;
    const char* command;
    std::function<bool(const ov::kit::ViewController*)> isItsChooser;
  };
  const Case cases[] = {
      {[] { return std::make_shared<OVTimePrefsViewController>(); }, "setTime",
       [](const ov::kit::ViewController* c) { return dynamic_cast<const OVDateTimeViewController*>(c) != nullptr; }},
      {[] { return std::make_shared<OVSystemPrefsViewController>(); }, "select_city",
       [](const ov::kit::ViewController* c) { return dynamic_cast<const OVCityViewController*>(c) != nullptr; }},
      {[] { return std::make_shared<OVSystemPrefsViewController>(); }, "set_lat_long",
       [](const ov::kit::ViewController* c) { return dynamic_cast<const OVLocationViewController*>(c) != nullptr; }},
      {[] { return std::make_shared<OVSolSysPrefsViewController>(); }, "lensflare_selector",
       [](const ov::kit::ViewController* c) {
         return dynamic_cast<const OVLensFlareSelectorViewController*>(c) != nullptr;
       }},
  };
  for (const Case& c : cases) {
    auto screen = show(c.make());
    tapRow(*screen, c.command);
    EXPECT_TRUE(c.isItsChooser(nav().topViewController().get())) << c.command;
    nav().popViewController(false);
  }
  OVPrefsCellSlot::setFactory(nullptr, nullptr);
}

TEST_F(SettingsTest, TheFindMenuRowsAreSettingsRowsOnceRegistered) {
  OVSettingsScreens::registerAtStart();
  auto cell = OVPrefsCellSlot::makeCell("otherCoolStuff");
  auto* row = dynamic_cast<OVPrefsCell2*>(cell.get());
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->reuseIdentifier(), "otherCoolStuff") << "reused under the asking table's name";
  for (int kind : {OVPrefsCellSlot::kAccessoryChevron, OVPrefsCellSlot::kAccessoryNone}) {
    OVPrefsCellSlot::fill(
        *cell, {"Messier", "The 110 Messier objects", ov::kit::Color::white(1), ov::kit::Color::white(0.7f), kind});
    EXPECT_EQ(row->itemLabel().text(), "Messier");
    EXPECT_EQ(row->descLabel().text(), "The 110 Messier objects");
    EXPECT_EQ(row->accessory(), kind);
  }
  OVPrefsCellSlot::setFactory(nullptr, nullptr);
  EXPECT_EQ(dynamic_cast<OVPrefsCell2*>(OVPrefsCellSlot::makeCell("otherCoolStuff").get()), nullptr);
}
