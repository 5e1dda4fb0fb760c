/*
 * Fills the deep-sky pane by one of two ways: show() for an object picked without a catalogue,
 * registerDictionary() for a record opened from a list. Both end with the object kept in m_Object
 * and the title set from it. The catalogue kept beside the object decides the picture path, and
 * with it the right button and the image page.
 */
#include "info/OVDSODataViewController.h"

#include "core/OVUtilsMisc.h"
#include "info/OVDataPaneObjects.h"
#include "info/OVInfoPosition.h"
#include "info/OVInfoTexts.h"
#include "platform/foundation/Localization.h"

using OVDataPaneObjects::orNA;
using OVDataPaneObjects::pictureTitle;
using OVDataPaneObjects::postAim;

void OVDSODataViewController::show(const SkyObject& object) {
  // Cleared before the base fills the pane; otherwise the catalogue of an earlier list would stay
  // in the picture path of this object.
  m_Catalog.clear();
  OVBaseDataViewController::show(object);
  // A picked object names the window's bar as a list-opened one does.
  setTitle(pictureTitle(m_Object));
}

void OVDSODataViewController::registerDictionary(const ObjectRecord& record, const std::string& catalogue) {
  // The object and the catalogue must both be in place before the table reloads and the right
  // button is refreshed, since those steps depend on them.
  keep(SkyObject::fromRecord(record, OVDataTypeDSO));
  m_Catalog = catalogue;
  view();
  m_DescView->scrollToTop();
  tableView().reloadData();
  // Shown only when the picture exists, whichever way the pane was filled.
  refreshRightButton();
  setTitle(pictureTitle(m_Object));
}

void OVDSODataViewController::rightButtonAction() {
  const std::string path = imagePath();
  // An empty path makes the tap do nothing.
  if (!path.empty()) showImagePage(path, pictureTitle(m_Object));
}

void OVDSODataViewController::center() {
  OVUtilsMisc::turnOnObjectsByClass(OVDataTypeDSO);
  postAim(m_Object);
}

std::vector<OVBaseDataViewController::DetailRow> OVDSODataViewController::detailRows() const {
  const SkyObject& o = m_Object;
  const DeepSkyFacts& f = facts<DeepSkyFacts>();
  return {
      {"ID",
       [&o] {
         const std::string name = o.names.name.value_or("");
         const std::string proper = o.names.proper.value_or("");
         // A name "M31" with the proper name "Andromeda Galaxy" reads "M31 (Andromeda Galaxy)";
         // without a proper name it's "M31" alone.
         return proper.empty() ? name : name + " (" + proper + ")";
       }},
      {ov::localized("Constellation"), [&f] { return orNA(f.constellation); }},
      {ov::localized("RA/Dec"), [&o] { return OVInfoPosition::raDecText(o); }},
      {ov::localized("Rise/Set"), [&o] { return OVInfoPosition::riseSetText(OVInfoPosition::riseSet(o)); }},
      {ov::localized("Magnitude "), [&o] { return OVInfoTexts::dsoMagnitude(o, 2); }},
      {ov::localized("Distance"), [&o] { return OVInfoTexts::dsoDistance(o, 2); }},
      {ov::localized("Type"), [&f] { return orNA(f.displayType); }},
      {ov::localized("Class"), [&f] { return orNA(f.objectClass); }},
      {ov::localized("Size"), [&f] { return orNA(f.size); }},
      {ov::localized("NGC id"), [&f] { return OVInfoTexts::ngcText(f); }},
  };
}

std::shared_ptr<ov::kit::View> OVDSODataViewController::viewForHeader(ov::kit::TableView&, int section) {
  return sectionHeader(section, ov::localized("Details"), ov::localized("Description"));
}
