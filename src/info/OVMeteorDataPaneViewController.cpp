/*
 * Builds the labelled rows of a meteor shower's pane from the object and its general facts.
 */
#include "info/OVMeteorDataPaneViewController.h"

#include "info/OVInfoTexts.h"
#include "platform/foundation/Localization.h"

std::vector<OVBaseDataViewController::DetailRow> OVMeteorDataPaneViewController::detailRows() const {
  const GeneralFacts& f = facts<GeneralFacts>();
  // Rise, set and peak rate are worked out when their row is asked, through this and a reference
  // to the facts, so both must outlive the rows.
  return {{ov::localized("Name"), textRow(m_Object.names.display)},
          {ov::localized("Constellation "), textRow(f.constellation)},
          {ov::localized("Rise"), [this] { return rise(); }},
          {ov::localized("Set"), [this] { return set(); }},
          {ov::localized("Peak Rate"), [&f] { return OVInfoTexts::peakRate(f); }},
          {ov::localized("Peak Date"), textRow(f.peakDate)},
          {ov::localized("Source"), textRow(f.source)}};
}
