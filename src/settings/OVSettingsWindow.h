#pragma once
// The settings window the preferences manager shows: the topic list in a
// floating draggable navigation window (large screens), or pushed on the
// main navigation controller (phones).

#include <memory>

#include "core/OVPrefsWindow.h"

class OVDraggable;
class OVPrefsTopicViewController;

class OVSettingsWindow : public OVPrefsWindow {
 public:
  OVSettingsWindow();
  ~OVSettingsWindow() override;

  ov::kit::ViewController* topicList() override;
  std::shared_ptr<ov::kit::View> getDraggableView() override;
  void allowDragging() override;
  void windowWillShow() override;
  void preventDragging() override;
  void pushTopicList(ov::kit::NavigationController* navigationController) override;

  // Registers the window's maker with the preferences manager.
  static void registerMaker();

 private:
  std::shared_ptr<OVPrefsTopicViewController> m_TopicList;
  std::unique_ptr<OVDraggable> m_Draggable;
};
