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

class OVMonthlySkyLightsData {
 public:
  static OVMonthlySkyLightsData& getObject();
  static void resetForTesting();

  // The object's full record: 1 deep sky by Messier (catalogue 1) or
  // Caldwell (3) number, 3 and 13 a named star by HD number, 4 a row of the
  // planets-and-moons table, 6 a constellation, 7 an asterism, 8 a meteor
  // shower by index, 19 another object; none for anything else.
  static std::optional<ObjectRecord> getFullDataForItem(int type, int64_t objectID, int catalogID);
  // Whether a body rising at `rise` and setting at `set` (hours) is up in
  // the evening after the Sun sets at `sunSet`; `nearSun` for Mercury and
  // Venus, whose dusk comes sooner.
  static bool isVisibleInEvening(double rise, double set, double sunSet, bool nearSun);

  const std::vector<ov::Dict>& getArray() const { return m_Array; }
  // The month entry (0 January), or none past the end.
  const ov::Dict* getListForMonth(size_t month) const;
  // Appends at most `maxPerType` of the month's items of that type to `out`.
  void getSummaryListForMonth(size_t month, ov::Array& out, int type, size_t maxPerType) const;
  // Steps through the month's items: -1 the next one after the cursor, -2
  // the one before it (both wrap; the cursor starts before the first item),
  // any other n the item n + 1 (wrapping). The item becomes the current
  // object and the cursor's place; none for a month without items.
  const ov::Dict* getDataForItem(size_t month, int itemID);
  const ov::Dict* getCurrentObject() const { return m_CurrentObject; }

 private:
  OVMonthlySkyLightsData();
  // Adds the planets visible in the sky date's month, after its meteor showers.
  void addPlanets();
  std::vector<ov::Dict> m_Array;
  std::vector<ov::Dict> m_PlanetArray;
  const ov::Dict* m_CurrentObject = nullptr;
  long m_Cursor = -1;
};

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

// The twelve months; a row pushes its guide.
class OVMonthListViewController : public ov::kit::TableViewController, public OVListDelegate {
 public:
  static std::shared_ptr<OVMonthListViewController> getObject();
  static void resetForTesting();
  void loadView() override;
  int numberOfRows(ov::kit::TableView&, int) override;
  ov::kit::TableViewCell::Ptr cellForRow(ov::kit::TableView& table, ov::kit::IndexPath path) override;
  void didSelectRow(ov::kit::TableView&, ov::kit::IndexPath path) override;
  void selectAccessory(const ObjectRecord& record, ov::kit::TableViewCell& cell) override;

 private:
  void open(const ov::Dict& month);
  ov::ObserverToken m_Observer;
};
