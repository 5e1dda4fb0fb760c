/*
 * Specialises the common settings table for time: it supplies its own rows, marks one as leading
 * to another screen, and keeps that screen for reuse.
 */
#pragma once
// Settings: the date and time chooser and perpetual motion.

#include "settings/OVPrefsViewController.h"

class OVTimePrefsViewController : public OVPrefsViewController {
 public:
  OVTimePrefsViewController() : OVPrefsViewController("Time") {}
  void viewDidLoad() override;
  ov::kit::TableViewCell::Ptr cellForRow(ov::kit::TableView& table, ov::kit::IndexPath path) override;
  void selectRow(const PrefsMenuEntry& row) override;
  const std::shared_ptr<ov::kit::ViewController>& dateTimeViewController() const { return m_DateTimeViewController; }

 private:
  // Null until the date row is first chosen.
  std::shared_ptr<ov::kit::ViewController> m_DateTimeViewController;
};
