#pragma once
// The monthly guide: per month the sights worth a look (meteor showers, the
// planets up in the evening, deep-sky objects, stars, constellations,
// others), read from "monthly_guide.plist" with the planets of the sky
// date's month added from "monthly_guide_planets.plist"; the month list and
// the guide screen of one month. No screen of this edition opens them.
// Main thread only.

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "catalogue/ObjectRecord.h"
#include "info/OVSearchCenterCustomCell.h"
#include "info/OVSimpleListViewController1.h"

// One month's guide: the items in sections by kind.
class OVMonthlyGuideViewController : public ov::kit::TableViewController, public OVListDelegate {
 public:
  enum Section { kShowers, kPlanets, kDSO, kStars, kConstellations, kOthers, kSectionCount };
  static std::shared_ptr<OVMonthlyGuideViewController> getObject();
  static void resetForTesting();

  void loadView() override;
  void registerArray(const ov::Array& items, const std::string& month);
  // The section shown at a place (the planet section is left out without planets).
  Section sectionAt(int shown) const;
  const ov::Dict* itemAt(ov::kit::IndexPath path) const;

  int numberOfSections(ov::kit::TableView&) override;
  int numberOfRows(ov::kit::TableView&, int section) override;
  std::string titleForHeader(ov::kit::TableView&, int section) override;
  ov::kit::TableViewCell::Ptr cellForRow(ov::kit::TableView& table, ov::kit::IndexPath path) override;
  // Turns the kind on and aims at the item, or the "Hey! Stop that!" alert.
  void didSelectRow(ov::kit::TableView&, ov::kit::IndexPath path) override;
  void selectAccessory(const ObjectRecord& record, ov::kit::TableViewCell& cell) override;

 private:
  std::vector<ov::Dict> m_Array;
  std::array<int, kSectionCount> m_Counts{};
  std::array<int, kSectionCount> m_ObjectsIndices{};  // running totals
};

// The guide's data and month list, for the callers that included them from here.
#include "info/OVMonthListViewController.h"
#include "info/OVMonthlySkyLightsData.h"
