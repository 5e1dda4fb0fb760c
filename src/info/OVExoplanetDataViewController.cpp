/*
 * Presents one exoplanet's facts as label and value rows. registerDict turns the record into a
 * typed object and reloads the table; the rows, header and aim then all read that stored object.
 */
#include "info/OVExoplanetDataViewController.h"

#include "core/OVNotificationName.h"
#include "info/OVDataPaneExoplanet.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/NotificationCenter.h"

using OVDataPaneExoplanet::exoplanet;
using OVDataPaneExoplanet::textOr;

void OVExoplanetDataViewController::registerDict(const ObjectRecord& record) {  // offered
  // The kind is passed in explicitly, since the rows read the object's exoplanet facts.
  keep(SkyObject::fromRecord(record, OVDataTypeExoplanet));
  view();
  tableView().reloadData();
}

void OVExoplanetDataViewController::viewWillAppear() { setTitle(ov::localized("Exoplanet")); }  // offered

void OVExoplanetDataViewController::center() {  // offered
  ov::NotificationCenter::defaultCenter().post(OVNotificationName::aimRADecl, exoplanetAimRecord(m_Object));
}

std::vector<OVBaseDataViewController::DetailRow> OVExoplanetDataViewController::detailRows() const {  // offered
  using E = ExoplanetFacts;
  const E& f = exoplanet(m_Object);
  // Turns a pointer to a member into a row's closure: fact(&E::mass) reads f.mass when the row
  // asks for its text. The facts are held by reference, so rows must not outlive the stored
  // object.
  auto fact = [&f](SkyText E::*text) { return [&f, text] { return textOr(f.*text); }; };
  return {
      {"Planet/Radius ", fact(&E::planetRadius)},        {"Planet/Dist ", fact(&E::planetDistance)},
      {"Planet/Year ", fact(&E::planetPeriod)},          {"Mass ", fact(&E::mass)},
      {"Orbital Eccentricity ", fact(&E::eccentricity)}, {"Orbital Inclination ", fact(&E::inclination)},
      {"Year Discovered ", fact(&E::discoveryYear)},     {"Discovery Method ", fact(&E::discoveryMethod)},
      {"Transit Depth ", fact(&E::transitDepth)},        {"Transit Duration ", fact(&E::transitDuration)},
  };
}

std::shared_ptr<ov::kit::View> OVExoplanetDataViewController::viewForHeader(ov::kit::TableView&, int) {  // offered
  // The text is renewed on each request, so the one header view follows the current planet.
  detailsHeader(textOr(m_Object.names.name));
  return m_Header.view;
}
