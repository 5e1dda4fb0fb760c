/*
 * Lists solar system settings and handles the taps that need more than a flag flip. The lens-flare
 * style row opens a chooser, and turning on location sharing waits for a consent box; other rows
 * end in the base class's finalizeSelection, some with an extra notification. The screen also
 * listens for prefsChanged, so its checks follow changes made elsewhere.
 */
#include "settings/OVSolSysPrefsViewController.h"

#include "core/OVError.h"
#include "core/OVNotificationName.h"
#include "core/OVPrefs.h"
#include "core/OVState.h"
#include "layers/CGLCometCollection.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/PropertyList.h"
#include "settings/OVSettingsChoosers.h"
#include "settings/OVSettingsStyle.h"

namespace {
ov::NotificationCenter& center() { return ov::NotificationCenter::defaultCenter(); }
}  // namespace

OVSolSysPrefsViewController::OVSolSysPrefsViewController() : OVPrefsViewController("Solar System") {
  m_Observer.observe({OVNotificationName::prefsChanged}, [this](const ov::Notification&) {
    // tableView() loads the view when needed, so without this test a preference change would build
    // a screen nobody has opened.
    if (isViewLoaded()) tableView().reloadData();
  });
}

std::string OVSolSysPrefsViewController::cometName() {
  // Uses the collection only if it already exists; otherwise the name is read from the table file,
  // so that opening settings does not create the collection. No elements gives an empty name.
  if (CGLCometCollection::exists()) {
    const auto& elements = CGLCometCollection::getObject().getElements();
    return elements ? elements->name : std::string();
  }
  const std::string path = ov::Paths::resourcePath(CGLCometCollection::kTableName);
  std::optional<ov::Value> table;
  if (!path.empty()) table = ov::PropertyList::readFile(path);
  const auto elements = CGLCometCollection::readElements(table);
  return elements ? elements->name : std::string();
}

void OVSolSysPrefsViewController::viewDidLoad() {
  OVPrefsViewController::viewDidLoad();
  // Keeps rows from doubling if the view is loaded again.
  m_MenuList.clear();
  PrefsMenuEntry names = entry(OVPrefFlag::PlanetNames);
  names.title = "Names";  // shown as it stands
  m_MenuList.push_back(names);
  m_MenuList.push_back(entry(OVPrefFlag::LargeSunAndMoon));
  m_MenuList.push_back(entry(OVPrefFlag::EnhancedMoon));
  m_MenuList.push_back(entry(OVPrefFlag::LunarFeatureLabels));
  m_MenuList.push_back(entry(OVPrefFlag::LatinLunarSeaNames));
  m_MenuList.push_back(entry(OVPrefFlag::NakedEyePlanetsOnly));
  m_MenuList.push_back(entry(OVPrefFlag::MeteorShowers));
  // Built by hand because the title is a name from the comet data, not a text to localise. The
  // description wraps that name between two localised pieces, as in "•Shows <name> and its trail".
  PrefsMenuEntry comet;
  comet.title = cometName();
  comet.command = "comets";
  comet.commandCode = OVPrefFlag::Comets;
  comet.description = ov::localized("•Shows") + " " + comet.title + " " + ov::localized("and its trail");
  m_MenuList.push_back(comet);
  m_MenuList.push_back(entry(OVPrefFlag::SkyLight));
  m_MenuList.push_back(entry(OVPrefFlag::LensFlare));
  m_MenuList.push_back(entry(OVPrefFlag::LensFlareStyleChooser));
}

ov::kit::TableViewCell::Ptr OVSolSysPrefsViewController::cellForRow(ov::kit::TableView& table,
                                                                    ov::kit::IndexPath path) {
  auto cell = OVPrefsViewController::cellForRow(table, path);
  // Set after the base class has chosen a check or nothing, since this row opens a screen. The
  // cast holds because the base method returns only OVPrefsCell2 cells.
  if (path.row >= 0 && path.row < static_cast<int>(m_MenuList.size()) &&
      m_MenuList[static_cast<size_t>(path.row)].command == "lensflare_selector")
    static_cast<OVPrefsCell2&>(*cell).setAccessory(OVPrefsCell2::kChevron);
  return cell;
}

void OVSolSysPrefsViewController::selectRow(const PrefsMenuEntry& row) {
  if (row.viewController) return;
  const OVPrefFlag flag = row.commandCode;
  // Sent before the flag is switched below, whereas the naked-eye planets and Pluto notifications
  // follow the switch.
  if (flag == OVPrefFlag::Comets) center().post(OVNotificationName::showComets);
  // Only turning sharing on asks for consent; when it is already on, the tap falls through and
  // switches it off without a question.
  if (flag == OVPrefFlag::ShareLocationAsBeacon &&
      !OVPrefs::getObject().userSettings().isOn(OVPrefFlag::ShareLocationAsBeacon)) {
    askBeaconConsent();
    return;
  }
  if (flag == OVPrefFlag::LensFlareStyleChooser) {
    // Made on the first tap and kept. A null result is not remembered, so the next tap asks again.
    if (!m_LensFlareSelectorViewController)
      m_LensFlareSelectorViewController = OVSettingsChoosers::make(OVSettingsChoosers::Chooser::LensFlare);
    finalizeChooser(flag, m_LensFlareSelectorViewController);
    return;
  }
  finalizeSelection(flag, nullptr, false);
  if (flag == OVPrefFlag::NakedEyePlanetsOnly) center().post(OVNotificationName::showNekkidPlanets);
  if (flag == OVPrefFlag::Pluto) center().post(OVNotificationName::showPluto);
}

void OVSolSysPrefsViewController::askBeaconConsent() {
  center().post(OVNotificationName::dismissPopover);
  OVError::alertTwoButtons(this, getAppName(),
                           ov::localized("This will anonymously broadcast your location so it's visible to other "
                                         "users when hovering over the earth. Is that OK?"),
                           [this](const std::string& answer) { answerBeaconConsent(answer); });
}

void OVSolSysPrefsViewController::answerBeaconConsent(const std::string& answer) {
  if (answer != ov::localized("Yes")) return;  // "No" (or the box's own "didShow") changes nothing
  // Turned on outright rather than through finalizeSelection, which toggles and would switch off a
  // flag that had come on while the box was open. The save, reload and prefsChanged steps are
  // therefore repeated here.
  OVPrefs::getObject().turnOn(OVPrefFlag::ShareLocationAsBeacon);
  OVSettingsStyle::saveNow();
  if (isViewLoaded()) tableView().reloadData();
  center().post(OVNotificationName::beaconStateChanged);
  center().post(OVNotificationName::prefsChanged, OVFlagChangeInfo(OVPrefFlag::ShareLocationAsBeacon, 1));
}
