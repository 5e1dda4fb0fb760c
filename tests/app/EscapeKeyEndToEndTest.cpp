// The Escape key, pressed on the window as SDL gives it, closes the topmost
// popup, menu or window as its own close control does: a pick popup, the
// main menu, a floating window over a popup (the window first, then the
// popup), an alert and the settings window. In a wide window and on a
// portrait phone, where a pane or the settings are pushed screens and
// Escape goes back one screen, as the navigation bar's Back does.

#include <SDL2/SDL_keycode.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "MenuRows.h"
#include "M42Place.h"
#include "ShellHarness.h"
#include "astro/OVAstroTransforms.h"
#include "astro/Units.h"
#include "core/OVError.h"
#include "core/OVPrefs.h"
#include "core/OVState.h"
#include "core/RNBlurModalView.h"
#include "gfx/MATRIX.h"
#include "info/OVDataPaneManager.h"
#include "info/OVInfoPickPopup.h"
#include "platform/kit/Screen.h"
#include "skyview/OVPickHighlightCursor.h"
#include "skyview/OVPickManager.h"
#include "skyview/OVSkyviewES2.h"
#include "skyview/OVViewpointManager.h"
#include "core/OVPrefsManager.h"
#include "platform/kit/NavigationController.h"
#include "settings/OVPrefsTopicViewController.h"
#include "ui/OVDataPaneDraggable.h"
#include "ui/OVDisplayManager.h"

using menurows::menus;

namespace {

bool onScreen(const ov::kit::View& v) {
  for (const ov::kit::View* p = &v; p; p = p->superview())
    if (p->isHidden() || p->presentedAlpha() <= 0.01f) return false;
  return v.isDescendantOf(ov::kit::Screen::main().rootView().get());
}

}  // namespace

TEST(EscapeKeyEndToEnd, EscapeClosesTheTopmostPopupMenuOrWindow) {
  unsetenv("ORVANE_DEVELOPER");
  for (const WindowKind& c : kWideAndPhone) {
    SCOPED_TRACE(c.what);
    ShellHarness shell(c.width, c.height, m42::kOrionNight, c.phone);
    shell.emptyLayersBut({OVSkyLayerSlot::DeepSky, OVSkyLayerSlot::PickHighlight});
    shell.showToolbar();
    ASSERT_TRUE(shell.start());
    OVPickManager* picks = OVPickManager::existing();
    ASSERT_TRUE(picks);

    // A pick popup.
    OVInfoPickPopup* popup = m42::pick(shell);
    ASSERT_NE(popup, nullptr) << "M42 picked";
    std::shared_ptr<ov::kit::View> popupView = popup->getView();
    ASSERT_TRUE(onScreen(*popupView));
    shell.pressKey(SDLK_ESCAPE);
    shell.frames(60);
    EXPECT_FALSE(onScreen(*popupView)) << "the popup closed";
    EXPECT_EQ(picks->getNumberOfPickedObjects(), 0) << "as its close button does, the pick goes";

    // The main menu.
    auto main = menurows::openMainMenu(shell);
    ASSERT_TRUE(main);
    shell.pressKey(SDLK_ESCAPE);
    shell.frames(40);
    EXPECT_FALSE(main->isShown()) << "the menu closed";
    EXPECT_FALSE(OVPrefs::getObject().isOnIgnoringClear(OVPrefFlag::ToolbarMenus)) << "as its title's cross does";

    // An alert.
    const std::shared_ptr<RNBlurModalView> alert = OVError::alert(std::nullopt, "A message", "OK");
    shell.frames(40);
    ASSERT_TRUE(alert && onScreen(*alert));
    shell.pressKey(SDLK_ESCAPE);
    shell.frames(60);
    EXPECT_FALSE(onScreen(*alert)) << "the alert closed";

    // A window over a popup: the pane the popup's info button opens (a
    // window on the tablet; the phone pushes it on its navigation, and
    // Escape goes back one screen as the bar's Back does).
    popup = m42::pick(shell);
    ASSERT_NE(popup, nullptr);
    popupView = popup->getView();
    EXPECT_TRUE(shell.finger().tap(popup->sidebar().infoButton()));
    shell.frames(40);
    ov::kit::NavigationController* nav = OVDisplayManager::getObject().navController();
    std::shared_ptr<ov::kit::View> pane;
    if (c.phone) {
      ASSERT_TRUE(nav && nav->viewControllers().size() == 2) << "the pane is pushed";
      pane = nav->topViewController()->view();
    } else {
      OVDataPaneManager* panes = OVDataPaneManager::existing();
      ASSERT_TRUE(panes && panes->sharedWindow());
      pane = panes->sharedWindow()->getDraggableView();
    }
    ASSERT_TRUE(onScreen(*pane));
    shell.pressKey(SDLK_ESCAPE);
    shell.frames(60);
    EXPECT_FALSE(onScreen(*pane)) << "the pane closed first";
    if (c.phone) EXPECT_EQ(nav->viewControllers().size(), 1u) << "back on the sky";
    EXPECT_TRUE(onScreen(*popupView)) << "the popup under it stays";
    shell.pressKey(SDLK_ESCAPE);
    shell.frames(60);
    EXPECT_FALSE(onScreen(*popupView)) << "then the popup";

    // Settings > Display, opened from the menu: the phone goes back a screen
    // at each Escape, to the topics and then to the sky; the tablet's window
    // closes at once.
    OVPrefsTopicViewController* topics = menurows::openSettingsTopic(shell, "Display");
    ASSERT_NE(topics, nullptr);
    ov::kit::NavigationController* settings = topics->navigationController();
    ASSERT_TRUE(settings && settings->viewControllers().size() >= 2) << "Display is pushed over the topics";
    const std::shared_ptr<ov::kit::View> displayScreen = settings->topViewController()->view();
    ASSERT_TRUE(onScreen(*displayScreen));
    keepPicture(shell.picture(), std::string("escape-settings-display-") + (c.phone ? "phone" : "wide") + ".png");
    shell.pressKey(SDLK_ESCAPE);
    shell.frames(60);
    keepPicture(shell.picture(), std::string("escape-settings-after-") + (c.phone ? "phone" : "wide") + ".png");
    EXPECT_FALSE(onScreen(*displayScreen)) << "Display left";
    if (c.phone) {
      EXPECT_EQ(settings->topViewController().get(), topics) << "one screen back: the topics";
      EXPECT_TRUE(onScreen(*topics->view()));
      shell.pressKey(SDLK_ESCAPE);
      shell.frames(60);
      EXPECT_EQ(nav->viewControllers().size(), 1u) << "then the sky";
    }
    EXPECT_FALSE(onScreen(*topics->view())) << "the settings closed";
    EXPECT_TRUE(OVDisplayManager::getObject().isSkyOnScreen());
  }
}
