// The object-information screens in the running program: a long press on
// M42 opens its popup with the fan of its record, and the info path opens
// its pane in the shared window.

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>

#include "ShellHarness.h"
#include "core/OVPrefs.h"
#include "info/OVDataPaneManager.h"
#include "info/OVInfoPickPopup.h"
#include "layers/CGLDSOCollection.h"
#include "layers/OVDSOManager.h"
#include "platform/kit/Screen.h"
#include "skyview/OVPickManager.h"
#include "skyview/OVSkyviewES2.h"
#include "skyview/OVViewpointManager.h"
#include "ui/OVDraggable.h"

namespace {
constexpr double kDegree = 3.14159265358979323846 / 180.0;
constexpr int kW = 640, kH = 480;
}  // namespace

TEST(InfoPanesEndToEnd, ALongPressOnM42ShowsItsPopupAndInfoOpensItsPane) {
  ShellHarness shell(kW, kH, "orvane://commandURL?year=2025&month=1&day=15&hour=21&GMT=1");
  for (int i = 0; i < static_cast<int>(OVSkyLayerSlot::Count); ++i) {
    const auto slot = static_cast<OVSkyLayerSlot>(i);
    if (slot != OVSkyLayerSlot::DeepSky && slot != OVSkyLayerSlot::PickHighlight) shell.setLayer(slot, nullptr);
  }
  ASSERT_TRUE(shell.start());
  OVPrefs& prefs = OVPrefs::getObject();
  for (OVPrefFlag flag : {OVPrefFlag::CompassAiming, OVPrefFlag::Slew, OVPrefFlag::Clear, OVPrefFlag::NGCObjects,
                          OVPrefFlag::DeepSkyLegend})
    prefs.turnOff(flag);
  for (OVPrefFlag flag : {OVPrefFlag::ChartMode, OVPrefFlag::QuickPickOnTap, OVPrefFlag::DeepSky}) prefs.turnOn(flag);
  shell.frames(2);
  // M42 as the Messier list holds it (J2000), in the middle of a 4-degree view.
  OVViewpointManager::getObject().setFOV(OVViewpointManager::kCurrentViewpoint, 1, 4.0 * kDegree);
  OVViewpointManager::getObject().aimAtCatalogueRADec(nullptr, 0, 1.462913162405997, -0.09406839854568326, 0, false,
                                                      false);
  shell.frames(3);
  shell.hold({kW / 2.0f, kH / 2.0f}, 0.5);
  shell.frames(120);  // the popup grows over a second, its rows over two

  OVPickManager* picks = OVPickManager::existing();
  ASSERT_TRUE(picks);
  ASSERT_EQ(picks->getNumberOfPickedObjects(), 1);
  auto* popup = dynamic_cast<OVInfoPickPopup*>(picks->pickedObjects()[0]->popup());
  ASSERT_NE(popup, nullptr) << "the cursor's popup is the information screens' one";
  EXPECT_TRUE(popup->isVisible());
  EXPECT_TRUE(popup->getView()->isDescendantOf(ov::kit::Screen::main().rootView().get()));
  OVDataFan& fan = popup->fanController().fan();
  EXPECT_EQ(fan.value(0).text().substr(0, 3), "M42");
  EXPECT_FLOAT_EQ(fan.value(0).presentedAlpha(), 1.0f);
  EXPECT_EQ(popup->sidebar().record().count("uuid"), 1u);

  // Info (the display manager passes "showExtendedPickData" to the pick manager).
  picks->showExtendedPickData(popup->sidebar().record());
  shell.frames(30);
  OVDataPaneManager* panes = OVDataPaneManager::existing();
  ASSERT_TRUE(panes);
  ASSERT_TRUE(panes->sharedWindow());
  EXPECT_TRUE(panes->sharedWindow()->getDraggableView()->isDescendantOf(ov::kit::Screen::main().rootView().get()));
  auto pane = panes->getDSODataViewController(true);
  EXPECT_EQ(pane->rowTexts(0)[0], "ID=M42 (Great Orion Nebula)");
  EXPECT_EQ(pane->rowTexts(0)[1], "Constellation=Orion");
}
