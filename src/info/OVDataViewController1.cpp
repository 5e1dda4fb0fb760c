/*
 * Shows one general object and aims the sky at it. show stores the object, adds its rise and set
 * to the stored record and reloads the table, which then draws its rows from detailRows. center
 * posts that same record, so it carries the rise and set added by show.
 */
#include "info/OVDataViewController1.h"

#include "core/OVNotificationName.h"
#include "core/OVUtilsMisc.h"
#include "info/OVInfoTexts.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/NotificationCenter.h"

void OVDataViewController1::show(const SkyObject& object) {
  keep(object);
  // Must follow keep, because the times are worked out from the stored object.
  m_RiseSet = OVInfoPosition::riseSet(m_Object);
  // The record handed on (the aim) carries them as it always has.
  m_Object.row["rise"] = m_RiseSet->rise;
  m_Object.row["set"] = m_RiseSet->set;
  // Called for its effect: the view has to be loaded before the description and the table are
  // touched.
  view();
  m_DescView->scrollToTop();
  tableView().reloadData();
  setTitle(m_Object.names.display.value_or(""));
}

void OVDataViewController1::center() {
  // The layer that shows the kind comes on: the record's layer class, else its kind.
  if (m_Object.layerClass) OVUtilsMisc::turnOnObjectsByClass(*m_Object.layerClass);
  ov::NotificationCenter::defaultCenter().post(OVNotificationName::aimRADecl, m_Object.row);
}

std::vector<OVBaseDataViewController::DetailRow> OVDataViewController1::detailRows() const {
  const GeneralFacts& f = facts<GeneralFacts>();
  std::vector<DetailRow> out = {{ov::localized("Name"), textRow(m_Object.names.display)},
                                {ov::localized("Constellation"), textRow(f.constellation)}};
  if (m_RiseSet) {
    out.push_back({ov::localized("Rise"), [this] { return rise(); }});
    out.push_back({ov::localized("Set"), [this] { return set(); }});
  }
  if (f.magnitude.text) out.push_back({ov::localized("Magnitude"), textRow(f.magnitude.text)});
  // The closure holds a reference to the facts, not a copy, so the row is usable only as long as
  // those facts live.
  if (f.zenithHourlyRate) out.push_back({ov::localized("Peak Rate"), [&f] { return OVInfoTexts::peakRate(f); }});
  if (f.peakDate) out.push_back({ov::localized("Peak Date"), textRow(f.peakDate)});
  if (f.source) out.push_back({ov::localized("Source"), textRow(f.source)});
  return out;
}

std::shared_ptr<ov::kit::View> OVDataViewController1::viewForHeader(ov::kit::TableView&, int section) {
  return sectionHeader(section, ov::localized("Details"), ov::localized("Description"));
}
