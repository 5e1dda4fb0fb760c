#pragma once
// The root of the settings: one row per topic, read from the topic file of
// the edition and device; a row opens its screen on the same navigation
// stack (made on first use and kept). Closing the settings window saves the
// settings.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/kit/TableView.h"
#include "ui/OVDraggableView.h"
#include "ui/OVParentTableViewController.h"

class OVPrefsTopicViewController : public OVParentTableViewController,
                                   public ov::kit::TableViewDataSource,
                                   public ov::kit::TableViewDelegate,
                                   public OVDraggableViewDelegate {
 public:
  struct Topic {
    std::string topic, description;
  };
  enum class Screen { None, Constellations, SolarSystem, Stars, DeepSky, Markers, Extras, Display, Time, System };

  // The topic file's resource name for an edition and device.
  static std::string topicFileName(int edition, bool tablet);
  // The topics of a property-list array (damaged entries are skipped; a
  // missing or unreadable file gives none).
  static std::vector<Topic> readTopics(const std::string& path);
  // The screen a row opens in an edition.
  static Screen screenForRow(int row, int edition);

  OVPrefsTopicViewController();
  ~OVPrefsTopicViewController() override;
  void loadView() override;
  void viewWillAppear(bool animated) override;
  ov::kit::TableView& tableView();
  const std::vector<Topic>& topics() const { return m_Array; }
  // The screen of the row, made on first use (nullptr for none).
  std::shared_ptr<ov::kit::ViewController> screenFor(Screen screen);

  int numberOfRows(ov::kit::TableView&, int) override { return static_cast<int>(m_Array.size()); }
  ov::kit::TableViewCell::Ptr cellForRow(ov::kit::TableView& table, ov::kit::IndexPath path) override;
  float heightForRow(ov::kit::TableView&, ov::kit::IndexPath) override { return 47; }
  void didSelectRow(ov::kit::TableView&, ov::kit::IndexPath path) override;
  void closedDraggable() override;
  // Run when the list's view leaves the screen (a screen pushed over it, or
  // the list taken off the navigation stack).
  void setViewLeftHandler(std::function<void()> handler) { m_ViewLeft = std::move(handler); }

 private:
  std::vector<Topic> m_Array;
  std::function<void()> m_ViewLeft;
  std::shared_ptr<ov::kit::TableView> m_Table;
  std::shared_ptr<ov::kit::ViewController> m_ConstPrefsViewController, m_SolSysPrefsViewController,
      m_DSOPrefsViewController, m_MarkerPrefsViewController, m_ExtrasPrefsViewController, m_DisplayPrefsViewController,
      m_TimePrefsViewController, m_SystemPrefsViewController;
};
