/*
 * Runs the help screens from one shared object that the rest of the program reaches through slots,
 * a settings hook and notifications. Single pages go through showHelpPage or showURL, which both
 * ask bundledPath whether an address is built in and hand the others to routeLink. The phone
 * layout pushes onto navigation controllers, while other layouts float two windows, one for the
 * topic list and one for URL pages, each made on first need and then kept. Fading on clearWindows
 * and placing after a rotation concern the topic window alone.
 */
#include "online/OVHelpManager.h"

#include "core/OVNotificationName.h"
#include "core/OVState.h"
#include "core/OVThemeManager.h"
#include "core/OVUtilsUI.h"
#include "online/OVInfoViewController.h"
#include "online/OVHelpTopicViewController.h"
#include "online/OVHelpViewController.h"
#include "online/CustomInboxViewController.h"
#include "online/OVOnboardingManager.h"
#include "online/OVTutorialManager.h"
#include "platform/foundation/Singleton.h"
#include "platform/kit/HtmlView.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/UserDefaults.h"
#include "settings/OVSettingsChoosers.h"
#include "platform/foundation/Localization.h"
#include "ui/OVDisplayManager.h"
#include "ui/OVDraggable.h"
#include "ui/OVScreenSlots.h"

namespace {
namespace N = OVNotificationName;
}  // namespace

OVHelpManager& OVHelpManager::getObject() { return ov::Singleton<OVHelpManager>::get(); }

OVHelpManager* OVHelpManager::existing() { return ov::Singleton<OVHelpManager>::existing(); }

// The manager is reset ahead of the three shared screens, so its own pointers to them are given up
// first.
void OVHelpManager::resetForTesting() {
  ov::Singleton<OVHelpManager>::reset();
  OVHelpTopicViewController::resetForTesting();
  OVHelpViewController::resetForTesting();
  OVInfoViewController::resetForTesting();
}

// The lambdas capture nothing and look the manager up at each call, so a filled slot still works
// after resetForTesting, where a stored pointer would dangle.
void OVHelpManager::registerSlots() {
  OVScreenSlots::setHelp([](const std::shared_ptr<ov::kit::View>& host, ov::kit::NavigationController* nav) {
    OVHelpManager::getObject().showView(host, nav);
  });
  // Construction registers the observer, so a showURL or showSupportdesk posted before any help
  // screen was opened still finds a listener.
  OVScreenSlots::addMadeAtStart([] { OVHelpManager::getObject(); });
  // The help buttons of the object panes and of the star settings open their built-in pages.
  OVScreenSlots::setHelpPage([](ov::kit::ViewController* sender, const std::string& stub, const std::string& title) {
    OVHelpManager::getObject().showHelpPageWithStub(sender, stub, title);
  });
  // The settings have no sender to give; with nullptr, showHelpPage goes to the display manager
  // instead of a navigation controller.
  OVSettingsChoosers::setHelpOpener([](const std::string& page, const std::string& title) {
    OVHelpManager::getObject().showHelpPageWithStub(nullptr, page, title);
  });
}

OVHelpManager::OVHelpManager() {
  // The callback captures this. m_Observer is declared last in the class and so is destroyed
  // first, before the windows and pages the callback uses.
  m_Observer.observe({N::showSupportdesk, N::showURL, N::showStandaloneHelpURL, N::clearWindows, N::orientationChanged},
                     [this](const ov::Notification& n) { handleNotifications(n); });
  m_FadeInOutDuration = OVThemeManager::getObject().getDuration(4);
  const ov::UserDefaults& defaults = ov::UserDefaults::standard();
  const bool vexo = getAppType() == 5;
  m_Support.installs.push_back({defaults.getString(vexo ? "supportAPIKeyVexo" : "supportAPIKey"),
                                defaults.getString("supportDomain"),
                                defaults.getString(vexo ? "supportAppIDVexo" : "supportAppID")});
}

void OVHelpManager::makeWindow() {
  // Made when first shown: a window made at start would take the first place of the dialog cascade.
  if (m_Draggable) return;
  // The window gets a list of its own, because showView pushes the shared one onto the phone's
  // navigation controller.
  m_WindowList = std::make_shared<OVHelpTopicViewController>();
  m_Draggable = std::make_unique<OVDraggable>(m_WindowList);
  m_WindowList->setTitle(ov::localized("Help"));  // the window names its controller "---"
  m_DraggableView = m_Draggable->getDraggableView();
  if (m_DraggableView) m_DraggableView->setHidden(false);
}

// Defaulted here because the header only forward declares OVDraggable, and destroying the
// unique_ptr members needs the full type.
OVHelpManager::~OVHelpManager() = default;

std::shared_ptr<ov::kit::View> OVHelpManager::getBestView() {
  makeWindow();
  if (!m_DraggableView) return nullptr;
  m_Draggable->windowWillShow();
  m_DraggableView->setHidden(false);
  OVUtilsUI::fadeIntoView(*m_DraggableView, 0.2);
  return m_DraggableView;
}

// The phone layout ignores the host and needs nav; the floating layout ignores nav and needs the
// host.
void OVHelpManager::showView(const std::shared_ptr<ov::kit::View>& host, ov::kit::NavigationController* nav) {
  if (getLayoutClass(false) == OVDeviceClassPhone) {
    if (!nav) return;
    nav->setNavigationBarHidden(false, true);
    const auto& list = OVHelpTopicViewController::getObject();
    // A list already on this controller is uncovered by popping what lies above it: with root,
    // list and page on the stack, one pop is enough. The size test ends the loop at the root.
    if (list->navigationController() == nav) {
      while (nav->topViewController() != list && nav->viewControllers().size() > 1) nav->popViewController(false);
      return;
    }
    // A list that sits on another navigation controller stays there, since a controller belongs to
    // one stack at a time.
    if (!list->navigationController()) nav->pushViewController(list, true);
    return;
  }
  auto view = getBestView();
  if (!view || !host) return;
  if (view->superview() != host.get()) host->addSubview(view);
  OVUtilsUI::fadeIntoView(*view, m_FadeInOutDuration);
}

// The stub is a file name without folder or extension: "stars" looks up "help/stars" with "htm". A
// missing file is logged and nothing opens.
void OVHelpManager::showHelpPageWithStub(ov::kit::ViewController* sender, const std::string& stub,
                                         const std::string& title) {
  std::string path = ov::Paths::resourcePath("help/" + stub, "htm");
  if (path.empty()) {
    OV_LOG_WARN("help page %s is not among the built-in files", stub.c_str());
    return;
  }
  showHelpPage(sender, "file://" + OVUtilsUI::percentEncodeFragment(path), title, true);
}

void OVHelpManager::showHelpPage(ov::kit::ViewController* sender, const std::string& url, const std::string& title,
                                 bool push) {
  const auto& page = OVHelpViewController::getObject();
  // An empty bundledPath means that the address is not a built-in page.
  if (OVHelpViewController::bundledPath(url).empty()) {
    page->routeLink(url);  // web and mail addresses go to the desktop; others are refused
    return;
  }
  page->viewWillAppear(false);
  OVHelpViewController::setSizeWidth(320, 480);
  page->setURL(url, title);
  // The one shared page may still be on a stack from an earlier call and has to leave it before it
  // is pushed again. The pop takes the top controller, so this counts on the page being on top.
  if (page->navigationController()) page->navigationController()->popViewController(false);
  if (sender && sender->navigationController()) {
    sender->navigationController()->setNavigationBarHidden(false, true);
    sender->navigationController()->pushViewController(page, true);
  } else if (OVDisplayManager* display = OVDisplayManager::existing()) {
    display->showViewController(page, push);
  }
}

// Missing keys read as empty text; without a URL nothing happens, while an empty title is passed
// on.
void OVHelpManager::showURL(const ov::Dict& payload) {
  const std::string url = ov::getString(payload, "URL").value_or("");
  const std::string title = ov::getString(payload, "title").value_or("");
  if (url.empty()) return;
  if (OVHelpViewController::bundledPath(url).empty()) {
    OVHelpViewController::getObject()->routeLink(url);
    return;
  }
  // Kept apart from the shared help page, so that a URL window and a pushed help page can be open
  // together.
  if (!m_URLPage) m_URLPage = std::make_shared<OVHelpViewController>();
  OVDisplayManager* display = OVDisplayManager::existing();
  if (getLayoutClass(false) == OVDeviceClassPhone) {
    m_URLPage->setURL(url, title, true);
    if (m_URLPage->navigationController()) m_URLPage->navigationController()->popViewController(false);
    if (display) display->showViewController(m_URLPage, true);
    return;
  }
  // A navigation window (its bar shows the title) placed at the payload's origin.
  const ov::kit::Rect rect = OVUtilsUI::rectFromDict(payload);
  // Wraps m_URLPage, which therefore must exist by now. Later URLs reuse this window and change
  // only its page, place and visibility.
  if (!m_URLWindow) m_URLWindow = std::make_unique<OVDraggable>(m_URLPage);
  // Below the window's bar (over the whole window the bar hid the page's heading).
  if (ov::kit::NavigationController* nav = m_URLPage->navigationController()) {
    // With bounds of 420 by 560 and a bar ending at 44, the page starts at 44 and is 516 high; a
    // hidden bar gives top 0 and the full height. The max keeps the height from going negative
    // when the bar is taller than the window.
    const ov::kit::Rect all = nav->view()->bounds();
    const float top = nav->navigationBar().isHidden() ? 0 : nav->navigationBar().frame().maxY();
    m_URLPage->view()->setFrame({all.x, all.y + top, all.width, std::max(0.0f, all.height - top)});
  } else if (m_URLPage->view()->superview())
    m_URLPage->view()->setFrame(m_URLPage->view()->superview()->bounds());
  m_URLPage->setURL(url, title, true);
  // Comes after the page's own frame is set, because it copies the bounds which follow from that
  // frame.
  m_URLPage->pageView()->setFrame(m_URLPage->view()->bounds());
  const auto& window = m_URLWindow->getDraggableView();
  window->setOrigin({rect.x, rect.y});
  window->setHidden(false);
  if (display && display->hostView() && window->superview() != display->hostView().get())
    display->hostView()->addSubview(window);
  OVUtilsUI::fadeIntoView(*window, m_FadeInOutDuration);
}

void OVHelpManager::openTopicScreen(const std::string& type, ov::kit::NavigationController* nav) {
  if (type == "about") {
    // Its values are read when it appears.
    const auto& about = OVInfoViewController::getObject();
    // The about screen is shared, so it is pushed only when it is on no stack. The inbox below is
    // made anew for each call and needs no such test.
    if (nav && !about->navigationController()) nav->pushViewController(about, true);
    return;
  }
  if (type == "messageinbox") {
    if (nav) nav->pushViewController(std::make_shared<CustomInboxViewController>(), true);
    return;
  }
  if (type == "overview") {
    OVTutorialManager::getObject().showTutorial(type);
    return;
  }
  if (type == "onboardingTest") {
    OVOnboardingManager::getObject(true)->testWithVideoInsert();
    return;
  }
  OV_LOG_INFO("help topic type %s has no screen in this build", type.c_str());
}

// The count and options are set before the file is looked up, so they record the request even when
// the FAQ page is missing. Going through showURL gives the FAQ the same phone and floating
// handling as other URL pages.
void OVHelpManager::showSupportdesk() {
  ++m_Support.faqShown;
  m_Support.lastOptions = ov::Dict{{"enableInAppNotification", "YES"}};
  // The FAQ is a built-in page over the sky's host.
  std::string path = ov::Paths::resourcePath("help/faq", "htm");
  if (path.empty()) return;
  ov::Dict payload{{"URL", "file://" + OVUtilsUI::percentEncodeFragment(path)}, {"title", ov::localized("FAQ")}};
  OVUtilsUI::rectToDict({60, 60, 420, 560}, payload);
  showURL(payload);
}

void OVHelpManager::handleNotifications(const ov::Notification& n) {
  // Runs for each observed notification, whatever its name; until the first one arrives,
  // topicList() answers null.
  m_HelpTopicViewController = OVHelpTopicViewController::getObject();
  if (n.name == N::showURL || n.name == N::showStandaloneHelpURL) {
    if (n.userInfo) showURL(*n.userInfo);
  } else if (n.name == N::showSupportdesk) {
    showSupportdesk();
  } else if (n.name == N::clearWindows) {
    if (!m_DraggableView) return;
    // Successive posts toggle the window: the first fades a visible one out and sets the flag, the
    // next fades it back in and clears the flag. A window already at alpha 0 without the flag was
    // not hidden here and stays as it is.
    if (m_FadedDueToClearWindows) {
      OVUtilsUI::fadeIntoView(*m_DraggableView, m_FadeInOutDuration);
      m_FadedDueToClearWindows = false;
    } else if (m_DraggableView->alpha() > 0) {
      OVUtilsUI::fadeOutOfView(*m_DraggableView, m_FadeInOutDuration, false);
      m_FadedDueToClearWindows = true;
    }
  } else if (n.name == N::orientationChanged) {
    // A window that was never attached to a host has nothing to be placed in, so it is skipped.
    if (m_DraggableView && m_DraggableView->superview()) OVUtilsUI::placeDialogAfterRotation(*m_DraggableView, 0.5);
  }
}
