#pragma once
// The list of help topics, read from the edition's topic file
// ("helptopics_ovp" for edition 3, "helptopics_ovvr" for edition 6; other
// editions have none). A row opens its page or, by its "type", the About
// screen, the support FAQ, the message inbox, the sample onboarding or the
// tutorial. Main thread only.

#include <memory>
#include <string>

#include "platform/foundation/Value.h"
#include "platform/kit/TableView.h"
#include "ui/OVDraggableView.h"
#include "ui/OVParentTableViewController.h"

class OVHelpTopicViewController : public OVParentTableViewController,
                                  public ov::kit::TableViewDataSource,
                                  public ov::kit::TableViewDelegate,
                                  public OVDraggableViewDelegate {
 public:
  static constexpr float kRowHeight = 40;

  // The shared list (the one pushed on a phone's navigation controller).
  static std::shared_ptr<OVHelpTopicViewController> getObject();
  static void resetForTesting();

  OVHelpTopicViewController();
  // The topic file of an edition (empty name: none).
  static std::string topicFileName(int edition);

  void loadView() override;
  ov::kit::TableView& tableView();
  const ov::Array& topics() const { return m_Array; }

  int numberOfRows(ov::kit::TableView&, int) override { return static_cast<int>(m_Array.size()); }
  ov::kit::TableViewCell::Ptr cellForRow(ov::kit::TableView& table, ov::kit::IndexPath path) override;
  float heightForRow(ov::kit::TableView&, ov::kit::IndexPath) override { return kRowHeight; }
  void didSelectRow(ov::kit::TableView&, ov::kit::IndexPath path) override;
  void accessoryButtonTapped(ov::kit::TableView&, ov::kit::IndexPath path) override;
  void adjustToOrientation();
  // The help window was closed: the screen on top in it (this list, a page,
  // About) hears that it leaves.
  void closedDraggable() override;

  // What a row does (its "type"), as a tap does.
  void selectTopic(const ov::Dict& entry);
  // Opens a topic's page pushed on this list's navigation controller.
  void showHelpPage(const ov::Dict& entry);
  // The page address of a topic: the bundled "url" (or the device's
  // "url_ipad"/"url_iphone") as a "file://" URL, ".htm" before ".html";
  // else its "weburl" unchanged; empty when it names nothing.
  static std::string pageAddress(const ov::Dict& entry);

 private:
  ov::Array m_Array;
};
