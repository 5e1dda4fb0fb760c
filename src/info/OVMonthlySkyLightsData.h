#pragma once
// The monthly guide's data: per month the sights worth a look, read from
// "monthly_guide.plist" with the planets of the sky date's month added from
// "monthly_guide_planets.plist" (OVMonthlyGuide.h). Main thread only.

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
