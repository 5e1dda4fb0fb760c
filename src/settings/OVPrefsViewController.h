#pragma once
// The base of the settings table screens: one section of PrefsMenuEntry rows,
// each an OVPrefsCell2 showing the row's title, description and a check
// while its flag reads on. A screen builds its rows in viewDidLoad and ends
// every selection in finalizeSelection, which switches the flag (or opens
// the row's screen) and announces the change with OVFlagChangeInfo.
//
// The common frame of these screens: title, no separators, background
// colour 5, the table as high as the screen less 80 points. Every appearance
// and every change reloads the table, so the checks show the store's state.
// Main thread only.

#include <memory>
#include <string>
#include <vector>

#include "platform/kit/TableView.h"
#include "settings/OVPrefsCell2.h"
#include "settings/PrefsMenuEntry.h"
#include "ui/OVParentTableViewController.h"

class OVPrefsViewController : public OVParentTableViewController,
                              public ov::kit::TableViewDataSource,
                              public ov::kit::TableViewDelegate {
 public:
  static constexpr float kRowHeight = 47;

  explicit OVPrefsViewController(const std::string& title = {});
  ~OVPrefsViewController() override;

  // The table, then viewDidLoad.
  void loadView() override;
  // The common frame; subclasses then append their rows.
  virtual void viewDidLoad();
  // Reloads the table.
  void viewWillAppear(bool animated) override;
  ov::kit::TableView& tableView();

  std::vector<PrefsMenuEntry>& menuList() { return m_MenuList; }
  const std::vector<PrefsMenuEntry>& menuList() const { return m_MenuList; }
  // A row of the list built the screens' way (title and description localised).
  static PrefsMenuEntry entry(const std::string& title, const std::string& command, OVPrefFlag flag,
                              const std::string& description, bool earthOnly = false);
  // The flag's settings row as its row in the flag table gives it.
  static PrefsMenuEntry entry(OVPrefFlag flag);

  int numberOfRows(ov::kit::TableView&, int) override { return static_cast<int>(m_MenuList.size()); }
  ov::kit::TableViewCell::Ptr cellForRow(ov::kit::TableView& table, ov::kit::IndexPath path) override;
  float heightForRow(ov::kit::TableView&, ov::kit::IndexPath) override { return kRowHeight; }
  void didSelectRow(ov::kit::TableView&, ov::kit::IndexPath path) override;
  // A tapped row: the screens' common handling ignores a row that opens a
  // screen of its own and switches the row's flag.
  virtual void selectRow(const PrefsMenuEntry& row);

  void configureCell(OVPrefsCell2& cell, const PrefsMenuEntry& row) const;
  // The flag of the first row with the command, flag 0 when none has it.
  OVPrefFlag getCommandCode(const std::string& command) const;
  // Whether the flag of the first row of the list with the command reads on
  // (Clear ignored); no when none has it.
  bool isChecked(const std::string& command, const std::vector<PrefsMenuEntry>& list) const;
  // Whether that row's flag is available now (not barred in spaceflight).
  bool isActive(const std::string& command, const std::vector<PrefsMenuEntry>& list) const;

  // Switches the flag's stored bit (no target) or pushes the target on this
  // screen's navigation controller; then, for a flag numbered 0 or more, posts the
  // notification (none: "prefsChanged") with OVFlagChangeInfo. Answers the
  // flag's stored state (no, when a target was opened). Modal presentation
  // is a push here too.
  bool finalizeSelection(OVPrefFlag flag, const std::string& notification,
                         const std::shared_ptr<ov::kit::ViewController>& target, bool showAsModal);
  bool finalizeSelection(OVPrefFlag flag, const std::shared_ptr<ov::kit::ViewController>& target, bool showAsModal) {
    return finalizeSelection(flag, {}, target, showAsModal);
  }

  // A row that opens a chooser: pushes it (when there is one) and posts
  // "prefsChanged" with the flag and flagState 0; the flag stays as it is.
  void finalizeChooser(OVPrefFlag flag, const std::shared_ptr<ov::kit::ViewController>& chooser);

  // Pushes a screen on the navigation controller and tells it that it
  // appears; nothing without a navigation controller.
  static void pushScreen(ov::kit::ViewController& from, const std::shared_ptr<ov::kit::ViewController>& screen);

 protected:
  std::vector<PrefsMenuEntry> m_MenuList;

 private:
  std::shared_ptr<ov::kit::TableView> m_Table;
};
