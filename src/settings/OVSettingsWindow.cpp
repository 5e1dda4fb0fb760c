#include "settings/OVSettingsWindow.h"

#include <algorithm>

#include "platform/foundation/Localization.h"
#include "settings/OVPrefsTopicViewController.h"
#include "settings/OVSettingsStyle.h"
#include "ui/OVDraggable.h"

OVSettingsWindow::OVSettingsWindow()
    : m_TopicList(std::make_shared<OVPrefsTopicViewController>()),
      m_Draggable(std::make_unique<OVDraggable>(m_TopicList)) {
  // The window names its content with a placeholder; the list keeps its own title.
  m_TopicList->setTitle(ov::localized("Preferences"));
}

OVSettingsWindow::~OVSettingsWindow() = default;

ov::kit::ViewController* OVSettingsWindow::topicList() { return m_TopicList.get(); }

std::shared_ptr<ov::kit::View> OVSettingsWindow::getDraggableView() { return m_Draggable->getDraggableView(); }

void OVSettingsWindow::windowWillShow() { m_Draggable->windowWillShow(); }

void OVSettingsWindow::allowDragging() { m_Draggable->allowDragging(); }

void OVSettingsWindow::preventDragging() { m_Draggable->preventDragging(); }

void OVSettingsWindow::pushTopicList(ov::kit::NavigationController* nav) {
  if (!nav) return;
  // Leaving the list for the sky closes the settings: the bar goes again and
  // the settings are saved.
  std::weak_ptr<ov::kit::ViewController> weakNav = nav->weak_from_this();
  m_TopicList->setViewLeftHandler([weakNav, list = std::weak_ptr<OVPrefsTopicViewController>(m_TopicList)] {
    auto owner = weakNav.lock();
    auto topics = list.lock();
    if (!owner || !topics) return;
    auto* navigation = static_cast<ov::kit::NavigationController*>(owner.get());
    const auto& stack = navigation->viewControllers();
    if (std::find(stack.begin(), stack.end(), topics) != stack.end()) return;  // a screen over it
    navigation->setNavigationBarHidden(true, true);
    OVSettingsStyle::saveNow();
  });
  nav->setNavigationBarHidden(false, true);
  nav->pushViewController(m_TopicList, true);
}

void OVSettingsWindow::registerMaker() {
  OVPrefsWindow::registerMaker([] { return std::make_unique<OVSettingsWindow>(); });
}
