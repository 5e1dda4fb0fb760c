// What the settings register at start: each chooser row opens its real chooser.

#include "SettingsFixture.h"
#include "settings/OVCityViewController.h"
#include "settings/OVDateTimeViewController.h"
#include "settings/OVImageListController.h"
#include "settings/OVLocationViewController.h"
#include "settings/OVSettingsScreens.h"
#include "settings/OVSolSysPrefsViewController.h"
#include "settings/OVSystemPrefsViewController.h"
#include "settings/OVTimePrefsViewController.h"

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
}
