#include "settings/OVSettingsWindow.h"

#include "platform/foundation/Localization.h"
#include "settings/OVPrefsTopicViewController.h"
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

void OVSettingsWindow::allowDragging() { m_Draggable->allowDragging(); }

void OVSettingsWindow::preventDragging() { m_Draggable->preventDragging(); }

void OVSettingsWindow::pushTopicList(ov::kit::NavigationController* nav) {
  if (!nav) return;
  nav->setNavigationBarHidden(false, true);
  nav->pushViewController(m_TopicList, true);
  m_TopicList->viewWillAppear(true);
}

void OVSettingsWindow::registerMaker() {
  OVPrefsWindow::registerMaker([] { return std::make_unique<OVSettingsWindow>(); });
}
