/*
 * Fills the pane of a constellation or an asterism. show() keeps the object and reloads the table,
 * whose first section takes its labels and values from detailRows(). The same kept object later
 * serves the aim and the picture page.
 */
#include "info/OVConstDataViewController.h"

#include "info/OVDataPaneObjects.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Paths.h"

using OVDataPaneObjects::pictureTitle;
using OVDataPaneObjects::postAim;

// The object is kept before the reload because detailRows() reads m_Object.
void OVConstDataViewController::show(const SkyObject& object) {
  keep(object);
  view();
  tableView().reloadData();
  m_DescView->scrollToTop();
  const std::string image = facts<ConstellationFacts>().skyImage.value_or("");
  // Hidden when the facts name no image and also when the named image isn't among the resources.
  m_RightButton->setHidden(image.empty() || ov::Paths::resourcePath(image).empty());
  setTitle(m_Object.names.best.value_or(""));
}

// An empty argument leaves an earlier label in place; the default wording shows only while none
// was ever set.
void OVConstDataViewController::setName(const std::string& name, const std::string& meaning) {
  if (!name.empty()) m_NameLabelText = name;
  if (!meaning.empty()) m_MeaningLabelText = meaning;
}

void OVConstDataViewController::center() { postAim(m_Object); }

void OVConstDataViewController::rightButtonAction() {
  showImagePage(facts<ConstellationFacts>().skyImage.value_or(""), pictureTitle(m_Object));
}

std::vector<OVBaseDataViewController::DetailRow> OVConstDataViewController::detailRows() const {
  const SkyObject& o = m_Object;
  const ConstellationFacts& f = facts<ConstellationFacts>();
  return {
      {m_NameLabelText.empty() ? ov::localized("Name") : m_NameLabelText, [&o] { return o.names.best.value_or(""); }},
      {m_MeaningLabelText.empty() ? ov::localized("Meaning") : m_MeaningLabelText,
       [&f] { return f.meaning.value_or(""); }},
      {ov::localized("RA") + " (J2000)", [&f] { return f.raText.value_or(""); }},
      {ov::localized("Declination"), [&f] { return f.decText.value_or(""); }},
  };
}

std::shared_ptr<ov::kit::View> OVConstDataViewController::viewForHeader(ov::kit::TableView&, int section) {
  return sectionHeader(section, ov::localized("Details"), ov::localized("Description"));
}
