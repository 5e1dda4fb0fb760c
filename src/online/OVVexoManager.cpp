// offered file: the observatory edition's menu commands; no menu of this edition sends them.
#include "online/OVVexoManager.h"

#include "core/OVNotificationName.h"
#include "core/OVPrefs.h"
#include "core/OVUtilsUI.h"
#include "online/OVVexoViewController.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Singleton.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/UrlService.h"

namespace {

// Never destroyed at exit; tests reset it.
using VexoManagerInstance = ov::Singleton<OVVexoManager, ov::AtExit::Keep>;

// User default read anew at each Events command, so a page set while the program runs is used by
// the next command.
constexpr char kEventsPageKey[] = "vexoEventsPage";

}  // namespace

OVVexoManager& OVVexoManager::getObject() { return VexoManagerInstance::get(); }

void OVVexoManager::resetForTesting() { VexoManagerInstance::reset(); }

OVVexoManager::OVVexoManager() {
  m_Observer.observe({OVNotificationName::vexoCommand, OVNotificationName::twitterPermission},
                     [this](const ov::Notification& n) { handleNotifications(n); });
}

// Asking the controller for its view comes first, even for a null parent. The view must be a
// subview before adjustToOrientation() runs, because that call takes the panel's size from its
// superview. A null view only replaces the kept parent: the panel is neither added nor removed.
void OVVexoManager::addToView(const std::shared_ptr<ov::kit::View>& view) {
  m_ParentView = view;
  std::shared_ptr<OVVexoViewController> p = OVVexoViewController::shared();
  const std::shared_ptr<ov::kit::View>& v = p->view();
  if (view) {
    v->setFrame({0, 0, view->frame().width, view->frame().height});
    view->addSubview(v);
    p->adjustToOrientation();
  }
  setCurrentState();
}

// "prefsToggle" is a fixed word, but the other two commands are compared with their translated
// titles, so a sender must pass the text in the current language. Position and size fields that
// are absent count as 0, and an unknown command changes nothing.
void OVVexoManager::handleNotifications(const ov::Notification& n) {
  if (n.name != OVNotificationName::vexoCommand || !n.userInfo) return;
  const ov::Dict& info = *n.userInfo;
  const std::string command = ov::getString(info, "subCommand").value_or("");
  const ov::kit::Rect frame{static_cast<float>(ov::getDouble(info, "originX").value_or(0)),
                            static_cast<float>(ov::getDouble(info, "originY").value_or(0)),
                            static_cast<float>(ov::getDouble(info, "width").value_or(0)),
                            static_cast<float>(ov::getDouble(info, "height").value_or(0))};
  if (command == "prefsToggle") {
    OVPrefs::getObject().toggle(OVPrefFlag::ObservatoryNews);
  } else if (command == ov::localized("Getting there")) {
    // The command is matched by the key "Getting there" while the page title uses "Getting There":
    // these are two separate keys for translation.
    OVUtilsUI::showStandaloneHelpPageFile(n.object, "online/GettingToVexo.htm", ov::localized("Getting There"), frame);
  } else if (command == ov::localized("Events")) {
    const std::string page = ov::UserDefaults::standard().getString(kEventsPageKey);
    // Without a usable web address the command ends in a log line and nothing is posted.
    if (!ov::isWebAddress(page)) {
      OV_LOG_INFO("the observatory's events page is not configured (user default \"%s\")", kEventsPageKey);
    } else {
      ov::NotificationCenter::defaultCenter().post(OVNotificationName::showStandaloneHelpURL,
                                                   ov::Dict{{"URL", page},
                                                            {"title", ov::localized("Events")},
                                                            {"originX", frame.x},
                                                            {"originY", frame.y},
                                                            {"width", frame.width},
                                                            {"height", frame.height}});
    }
  }
  setCurrentState();
}
