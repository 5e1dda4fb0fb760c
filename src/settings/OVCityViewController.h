#pragma once
// The city chooser: the places of the built-in place file in seven sections
// (the six regions and the major observatories) under a filter field that
// keeps the places whose name starts with the typed words, whatever their case
// and accents ("sao pa" keeps São Paulo). Choosing a place asks first, then
// makes it the fixed position, the source in use, and saves.

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/kit/TableView.h"
#include "platform/kit/TextField.h"
#include "platform/kit/ViewController.h"
#include "ui/OVParentTableViewController.h"

namespace ov {
class TownList;
}

class OVCityViewController : public OVParentTableViewController,
                             public ov::kit::TableViewDataSource,
                             public ov::kit::TableViewDelegate {
 public:
  static constexpr int kSections = 7;  // Africa .. South America, then "Major Observatories"
  static constexpr float kFieldHeight = 44;

  OVCityViewController();
  // The places of another file (tests); the built-in one otherwise.
  explicit OVCityViewController(const ov::TownList& places);

  void loadView() override;
  // The title: the city kept with the fixed position, else "City".
  void viewWillAppear(bool animated) override;

  // The filter: keeps the places whose search key the text's words start.
  void setFilterText(const std::string& text);
  const std::string& filterText() const { return m_Query; }
  // The place (index into the file) a row shows.
  uint32_t placeAt(ov::kit::IndexPath path) const { return m_Shown[path.section][path.row]; }
  // Confirming the question: 1 stores the chosen place, anything else nothing.
  void alertView(int button);
  int selectedPlace() const { return m_SelectedCity; }

  ov::kit::TableView& tableView() { return *m_TableView; }
  ov::kit::TextField& searchField() { return *m_SearchField; }

  // Data source and delegate
  int numberOfSections(ov::kit::TableView&) override { return kSections; }
  int numberOfRows(ov::kit::TableView&, int section) override;
  ov::kit::TableViewCell::Ptr cellForRow(ov::kit::TableView& table, ov::kit::IndexPath path) override;
  std::string titleForHeader(ov::kit::TableView&, int section) override;
  void didSelectRow(ov::kit::TableView&, ov::kit::IndexPath path) override;

 private:
  void refreshTitle();
  const ov::TownList& m_Places;
  std::array<std::vector<uint32_t>, kSections> m_All;    // by search key
  std::array<std::vector<uint32_t>, kSections> m_Shown;  // the filter's
  std::array<std::vector<uint32_t>, kSections> m_Scratch;
  std::string m_Query, m_Folded;
  int m_SelectedCity = -1;
  std::shared_ptr<ov::kit::TableView> m_TableView;
  std::shared_ptr<ov::kit::TextField> m_SearchField;
};
