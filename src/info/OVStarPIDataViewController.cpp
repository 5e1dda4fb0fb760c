/*
 * Answers the table's questions about one star, mostly from a fixed table that pairs each row
 * title with a member of StarFacts. show() keeps the star, works out its rise and set texts and
 * reloads; row counts, row texts and headings are then read from that kept state. Identifiers the
 * star lacks take no row, so numberOfRows() and rowContent() both go through identifierRows() to
 * agree on what a row number means. The section headers are built once and reused for later stars.
 */
#include "info/OVStarPIDataViewController.h"

#include "info/OVDataPaneObjects.h"
#include "info/OVInfoPosition.h"
#include "info/OVInfoTexts.h"
#include "platform/foundation/Localization.h"
#include "ui/OVScreenSlots.h"

using OVDataPaneObjects::postAim;

void OVStarPIDataViewController::show(const SkyObject& object) {
  // The order matters: rise and set are computed from the kept object, and both must be stored
  // before the reload because rowContent() reads them from the members.
  keep(object);
  const OVInfoPosition::RiseSet rs = OVInfoPosition::riseSet(m_Object);
  m_Rise = rs.rise;
  m_Set = rs.set;
  reload();
  setTitle(m_Object.names.best.value_or(m_Object.names.name.value_or("")));
}

void OVStarPIDataViewController::center() { postAim(m_Object); }

const char* OVStarPIDataViewController::helpStub(int section) {
  static const char* const stubs[] = {"star_identifiers", "position_and_motion", "brightess_luminosity", "binary_data",
                                      "variable_data"};
  return section >= 0 && section < 5 ? stubs[section] : nullptr;
}

namespace {
// The identifier rows: only those the star has are shown.
constexpr SkyText StarFacts::*kIdentifiers[] = {&StarFacts::designation, &StarFacts::sao, &StarFacts::hd,
                                                &StarFacts::skymap};
}  // namespace

// Returns indexes into kIdentifiers in display order. A star with just a Henry Draper number and a
// Skymap number gives {2, 3}, hence two rows.
std::vector<int> OVStarPIDataViewController::identifierRows() const {
  std::vector<int> out;
  const StarFacts& f = facts<StarFacts>();
  for (int i = 0; i < 4; ++i)
    if (OVInfoTexts::hasIdentifier(f.*kIdentifiers[i])) out.push_back(i);
  return out;
}

int OVStarPIDataViewController::numberOfRows(ov::kit::TableView&, int s) {
  // The first count goes unused, since section 0 is counted from the star. The others must match
  // the filled entries of the table in rowContent().
  static const int rows[] = {4, 9, 4, 2, 5};
  if (s == 0) return static_cast<int>(identifierRows().size());
  return s >= 0 && s < 5 ? rows[s] : 0;
}

OVBaseDataViewController::Content OVStarPIDataViewController::rowContent(ov::kit::IndexPath p) const {
  const StarFacts& f = facts<StarFacts>();
  // A row without a fact, or a fact the star does not have, reads as an empty string.
  auto v = [&](SkyText StarFacts::*fact) { return fact ? (f.*fact).value_or("") : std::string(); };
  struct Row {
    const char* title;
    SkyText StarFacts::*fact;
  };
  using S = StarFacts;
  // Short sections leave the rest of their nine slots zeroed; the null title marks them as no row.
  // The order here is tied to the section and row numbers tested below, and that of section 0 to
  // kIdentifiers.
  static const Row rows[5][9] = {
      {{"Bayer Designator", &S::designation},
       {"SAO Number", &S::sao},
       {"Henry Draper ID", &S::hd},
       {"Skymap ID", &S::skymap}},
      {{"Right Ascension", &S::raText},
       {"Declination", &S::decText},
       {"Rise", nullptr},
       {"Set", nullptr},
       {"P. Motion-RA", &S::raMotion},
       {"P. Motion-Decl.", &S::decMotion},
       {"Distance", &S::distanceText},
       {"Parallax", nullptr},
       {"Radial Velocity", &S::radialVelocity}},
      {{"Magnitude", &S::magnitude},
       {"B-V Mag. (colour)", &S::colourIndex},
       {"MK-Luminosity", &S::luminosityClass},
       {"Spectral Class", &S::spectralClass}},
      {{"Separation", &S::separation}, {"Mag. Diff", &S::magnitudeDifference}},
      {{"Variable Class", &S::variableClass},
       {"Min. Magnitude", &S::minMagnitude},
       {"Max. Magnitude", &S::maxMagnitude},
       {"Mag. Diff", &S::magnitudeRange},
       {"Period", &S::period}},
  };
  if (p.section == 0) {
    const std::vector<int> shown = identifierRows();
    if (p.row < 0 || p.row >= static_cast<int>(shown.size())) return {};
    // From the visible row to the table row: with {2, 3} shown, row 0 becomes 2, "Henry Draper
    // ID".
    p.row = shown[static_cast<size_t>(p.row)];
  }
  // This check must come after the mapping above. Section 3, row 2 passes the range tests but has
  // a null title, so it gives empty content.
  if (p.section < 0 || p.section >= 5 || p.row < 0 || p.row >= 9 || !rows[p.section][p.row].title) return {};
  const Row& r = rows[p.section][p.row];
  // From here on come the rows whose text is not the bare fact; the last return serves the others.
  if (p.section == 2 && p.row == 3) return {r.title, OVInfoTexts::starClass(f)};
  if (p.section == 1 && p.row == 0) return {r.title, v(r.fact) + " (J2000)"};
  if (p.section == 1 && p.row == 2) return {r.title, m_Rise};
  if (p.section == 1 && p.row == 3) return {r.title, m_Set};
  if (p.section == 1 && p.row == 7) return {r.title, OVInfoTexts::parallaxText(m_Object)};
  if (p.section == 2 && p.row == 2) {
    const std::string lum = v(&S::luminosityClass);
    // rfind() from position 0 is a prefix test: a class that starts with three blanks counts as
    // not given.
    return {r.title, lum.rfind("   ", 0) == 0 ? ov::localized("n/a") : lum};
  }
  return {r.title, v(r.fact)};
}

std::string OVStarPIDataViewController::headerTitle(int section) const {
  switch (section) {
    case 0: {
      const std::string proper = m_Object.names.proper.value_or("");
      return proper.empty() ? "Identifiers" : proper;
    }
    case 1: return "Position and Motion";
    case 2: return "Brightness and Luminosity";
    case 3: return "Binary Data";
    case 4: return "Variable Data";
    default: return {};
  }
}

std::shared_ptr<ov::kit::View> OVStarPIDataViewController::viewForHeader(ov::kit::TableView&, int section) {
  if (section < 0 || section >= 5) return nullptr;
  // Built at the first request for any header, all five together, so that a section number can
  // index m_Headers directly.
  if (m_Headers.empty()) {
    for (int s = 0; s < 5; ++s) {
      // The buttons share a width of 320: help takes 290 to 320, and to its left sits "Class" (234
      // to 286) in section 2 or the go button (240 to 284) in section 0.
      OVInfoStyle::Header h = OVInfoStyle::makeHeader(320);
      // The help button of the topic opens its built-in page.
      auto help = OVInfoStyle::makeHeaderButton("?", {290, 0, 30, 25});
      help->addTarget(ov::kit::ControlEvent::TouchUpInside, [this, s](ov::kit::Control&) {
        OVScreenSlots::showHelpPage(this, helpStub(s), ov::localized("Details"));
      });
      h.view->addSubview(help);
      if (s == 2) {
        // The spectral classes have their own page.
        auto classHelp = OVInfoStyle::makeHeaderButton(ov::localized("Class"), {234, 0, 52, 25});
        classHelp->addTarget(ov::kit::ControlEvent::TouchUpInside, [this](ov::kit::Control&) {
          OVScreenSlots::showHelpPage(this, "class", ov::localized("Details"));
        });
        h.view->addSubview(classHelp);
      }
      m_Headers.push_back(h);
    }
    m_Headers[0].view->addSubview(m_GoButton);
    m_GoButton->setFrame({240, 0, 44, 25});
  }
  // Set at each request, not when built, because the heading of section 0 is the proper name of
  // the star now shown.
  m_Headers[section].label->setText(headerTitle(section));
  return m_Headers[section].view;
}
