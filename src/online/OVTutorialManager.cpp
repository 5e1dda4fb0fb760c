/*
 * Puts the quick-start tutorial over the root view and fades it in. The first showTutorial loads
 * the page script that scriptFor names for the edition and device; later ones reset the same
 * controller and start again at the first page. Apart from that, the manager listens for the
 * tutorial's closing and passes it on as the start of location services.
 */
#include "online/OVTutorialManager.h"

#include "core/OVNotificationName.h"
#include "core/OVState.h"
#include "online/OVTutorialViewController.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/Singleton.h"
#include "platform/kit/Animator.h"
#include "platform/kit/Screen.h"
#include "ui/OVScreenSlots.h"

namespace {
namespace N = OVNotificationName;
}

OVTutorialManager& OVTutorialManager::getObject() { return ov::Singleton<OVTutorialManager>::get(); }

void OVTutorialManager::resetForTesting() {
  // The manager goes first, since it holds a reference to the controller that is reset next.
  ov::Singleton<OVTutorialManager>::reset();
  OVTutorialViewController::resetForTesting();
}

void OVTutorialManager::registerSlots() {
  OVScreenSlots::setTutorial([] { OVTutorialManager::getObject().showTutorial(); });
  OVScreenSlots::addMadeAtStart([] { OVTutorialManager::getObject(); });
}

OVTutorialManager::OVTutorialManager() {
  m_Observer.observe({N::tutorialClosed}, [](const ov::Notification&) {
    ov::NotificationCenter::defaultCenter().post(N::startLocationServices);
  });
}

void OVTutorialManager::scriptFor(int edition, bool tablet, std::string& script, std::string& folder) {
  // The folder is set for every edition, the script only for 3 and 6: edition 1 on a tablet gives
  // "ipadTutorial" and an empty script.
  folder = tablet ? "ipadTutorial" : "iphone5Tutorial";
  script.clear();
  if (edition == 3) script = tablet ? "OVP.Quickstart.Tutorial.iPad" : "OVP.Quickstart.Tutorial.iPhone5";
  if (edition == 6) script = tablet ? "OVVR.Quickstart.Tutorial.iPad" : "OVVR.Quickstart.Tutorial.iPhone5";
}

void OVTutorialManager::showTutorial(const std::string& topic) {
  if (topic == "overview") showTutorial();
}

void OVTutorialManager::showTutorial() {
  if (!m_QuickStart) {
    m_QuickStart = OVTutorialViewController::getObject();
    std::string script, folder;
    scriptFor(getAppType(), isIPad(), script, folder);
    // An empty script is passed on as an empty path, so no file is looked up under a missing name.
    m_QuickStart->loadTutorial(
        script.empty() ? std::string() : ov::Paths::resourcePath("tutorial/" + folder + "/" + script, "plist"), folder);
  } else {
    m_QuickStart->reset();
  }
  const auto& view = m_QuickStart->view();
  // Made transparent before it joins the root view, so that it does not flash up ahead of the
  // one-second fade.
  view->setAlpha(0);
  view->setFrame(OVTutorialViewController::screenBounds());
  if (const auto& root = ov::kit::Screen::main().rootView()) root->addSubview(view);
  m_QuickStart->showFirstPage();
  ov::kit::animate(1.0, [&] { view->setAlpha(1); });
}
