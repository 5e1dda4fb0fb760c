/*
 * Gives a named star's pane its five rows; magnitude, rise and set are callables, so their text is
 * made when asked for.
 */
#include "info/OVNamedStarDataViewController.h"

#include <cstdio>
#include <string>

std::vector<OVBaseDataViewController::DetailRow> OVNamedStarDataViewController::detailRows() const {  // offered
  const GeneralFacts& f = facts<GeneralFacts>();
  return {{"Name", textRow(m_Object.names.display)},
          {"Location", textRow(f.location)},
          {"Magnitude",
           [&f] {
             char magnitude[32] = "";
             // A star without a magnitude shows an empty text; 1.5 shows as 1.50.
             if (f.magnitude.number) std::snprintf(magnitude, sizeof magnitude, "%4.2f", *f.magnitude.number);
             return std::string(magnitude);
           }},
          {"Rise", [this] { return rise(); }},
          {"Set", [this] { return set(); }}};
}
