/*
 * Shows the list of settings topics and opens the screen behind each one. The constructor reads
 * the texts from a property list chosen by edition and device, and rows are matched to screens
 * purely by position: didSelectRow sends the row number through screenForRow and screenFor, then
 * pushes the result. The order of entries in each file must therefore agree with the tables in
 * screenForRow. Screens are made on first use and kept in fields, apart from the stars screen,
 * which is a shared object.
 */
#include "settings/OVPrefsTopicViewController.h"

#include "core/OVState.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/PropertyList.h"
#include "settings/OVConstPrefsViewController.h"
#include "settings/OVDSOPrefsViewController.h"
#include "settings/OVDisplayPrefsViewController.h"
#include "settings/OVExtrasPrefsViewController.h"
#include "settings/OVMarkerPrefsViewController.h"
#include "settings/OVPrefsCell2.h"
#include "settings/OVPrefsViewController.h"
#include "settings/OVSettingsStyle.h"
#include "settings/OVSolSysPrefsViewController.h"
#include "settings/OVStarPrefsViewController.h"
#include "settings/OVSystemPrefsViewController.h"
#include "settings/OVTimePrefsViewController.h"

using namespace ov::kit;

namespace {
// The list's table, which tells when it leaves the screen.
class TopicTable : public TableView {
 public:
  // Keeps the address of the callback, not a copy, so a function assigned after the table is made
  // is still found; the function object must outlive the table's last removal.
  TopicTable(Rect frame, std::function<void()>* left) : TableView(frame), m_Left(left) {}
  void didMoveToSuperview() override {
    if (!superview() && m_Left && *m_Left) (*m_Left)();
  }

 private:
  std::function<void()>* m_Left;
};
}  // namespace

// The tablet flag counts only for editions without a file of their own.
std::string OVPrefsTopicViewController::topicFileName(int edition, bool tablet) {
  switch (edition) {
    case 1: return "prefstopics_lite";
    case 4: return "prefstopics_hl";
    case 5: return "prefstopics_vx";
    default: return tablet ? "prefstopics_tablet" : "prefstopics";
  }
}

// An empty path, a file that yields no value or a root that is not an array gives an empty list
// rather than an error.
std::vector<OVPrefsTopicViewController::Topic> OVPrefsTopicViewController::readTopics(const std::string& path) {
  std::vector<Topic> topics;
  if (path.empty()) return topics;
  const std::optional<ov::Value> file = ov::PropertyList::readFile(path);
  const ov::Array* array = file ? file->array() : nullptr;
  if (!array) return topics;
  for (const ov::Value& v : *array) {
    const ov::Dict* d = v.dict();
    // Entries that are not dictionaries are dropped, which moves the later rows up; a dictionary
    // lacking either text still takes its row, with that text empty.
    if (!d) continue;
    Topic t;
    if (auto it = d->find("topic"); it != d->end() && it->second.string()) t.topic = *it->second.string();
    if (auto it = d->find("description"); it != d->end() && it->second.string()) t.description = *it->second.string();
    topics.push_back(std::move(t));
  }
  return topics;
}

// Row 2 is DeepSky for editions 1 and 5, whose table leaves out Stars and Time, and Stars for the
// others; rows past the table's end, such as 7 in the short one, give None.
OVPrefsTopicViewController::Screen OVPrefsTopicViewController::screenForRow(int row, int edition) {
  static const Screen full[] = {Screen::Constellations, Screen::SolarSystem, Screen::Stars,
                                Screen::DeepSky,        Screen::Markers,     Screen::Extras,
                                Screen::Display,        Screen::Time,        Screen::System};
  static const Screen small[] = {Screen::Constellations, Screen::SolarSystem, Screen::DeepSky, Screen::Markers,
                                 Screen::Extras,         Screen::Display,     Screen::System};
  if (row < 0) return Screen::None;
  if (edition == 1 || edition == 5) return row < 7 ? small[row] : Screen::None;
  return row < 9 ? full[row] : Screen::None;
}

OVPrefsTopicViewController::OVPrefsTopicViewController() {
  m_Array = readTopics(
      ov::Paths::resourcePath(topicFileName(getAppType(), getLayoutClass(true) == OVDeviceClassTablet), "plist"));
}

OVPrefsTopicViewController::~OVPrefsTopicViewController() {
  // The table was given this object as data source and delegate and may live on in a view tree, so
  // both are cleared; a null table means the view was never loaded.
  if (m_Table) {
    m_Table->setDataSource(nullptr);
    m_Table->setDelegate(nullptr);
  }
}

void OVPrefsTopicViewController::loadView() {
  m_Table = View::make<TopicTable>(Rect{0, 0, 320, 480}, &m_ViewLeft);
  m_Table->setAutoresizingMask(FlexibleSize);
  m_View = m_Table;
  m_Table->setDataSource(this);
  m_Table->setDelegate(this);
  m_Table->setRowHeight(47);
  m_Table->setSeparatorColor(Color::clear());
  m_Table->setBackgroundColor(OVSettingsStyle::prefsColor(5));
  // Loading the view again discards these two screens, so their next opening makes new ones.
  m_ConstPrefsViewController.reset();
  m_SolSysPrefsViewController.reset();
  setTitle(ov::localized("Preferences"));
  m_Table->reloadData();
}

TableView& OVPrefsTopicViewController::tableView() {
  view();
  return *m_Table;
}

void OVPrefsTopicViewController::viewWillAppear(bool animated) {
  OVParentTableViewController::viewWillAppear(animated);
  tableView().reloadData();
}

TableViewCell::Ptr OVPrefsTopicViewController::cellForRow(TableView& table, IndexPath path) {
  auto cell = std::dynamic_pointer_cast<OVPrefsCell2>(table.dequeueReusableCell(OVPrefsCell2::kReuseIdentifier));
  if (!cell) cell = OVPrefsCell2::makeCell();
  if (path.row < 0 || path.row >= static_cast<int>(m_Array.size())) return cell;
  const Topic& t = m_Array[static_cast<size_t>(path.row)];
  // Colours are read again for a reused cell, and the chevron goes on afterwards because init
  // removes the accessory.
  cell->init();
  cell->itemLabel().setText(t.topic);
  cell->itemLabel().setTextColor(OVSettingsStyle::prefsColor(18));
  cell->descLabel().setText(t.description);
  cell->descLabel().setTextColor(OVSettingsStyle::prefsColor(14));
  cell->setBackgroundColor(Color::clear());
  cell->setAccessory(OVPrefsCell2::kChevron);
  return cell;
}

std::shared_ptr<ViewController> OVPrefsTopicViewController::screenFor(Screen screen) {
  // Each field is passed by reference, so the screen made on the first call is stored and later
  // calls return that same one.
  auto keep = [](std::shared_ptr<ViewController>& field, auto make) -> std::shared_ptr<ViewController> {
    if (!field) field = make();
    return field;
  };
  switch (screen) {
    case Screen::Constellations:
      return keep(m_ConstPrefsViewController, [] { return std::make_shared<OVConstPrefsViewController>(); });
    case Screen::SolarSystem:
      return keep(m_SolSysPrefsViewController, [] { return std::make_shared<OVSolSysPrefsViewController>(); });
    case Screen::Stars: return OVStarPrefsViewController::getObject();
    case Screen::DeepSky:
      return keep(m_DSOPrefsViewController, [] { return std::make_shared<OVDSOPrefsViewController>(); });
    case Screen::Markers:
      return keep(m_MarkerPrefsViewController, [] { return std::make_shared<OVMarkerPrefsViewController>(); });
    case Screen::Extras:
      return keep(m_ExtrasPrefsViewController, [] { return std::make_shared<OVExtrasPrefsViewController>(); });
    case Screen::Display:
      return keep(m_DisplayPrefsViewController, [] { return std::make_shared<OVDisplayPrefsViewController>(); });
    case Screen::Time:
      return keep(m_TimePrefsViewController, [] { return std::make_shared<OVTimePrefsViewController>(); });
    case Screen::System:
      return keep(m_SystemPrefsViewController, [] { return std::make_shared<OVSystemPrefsViewController>(); });
    case Screen::None: break;
  }
  return nullptr;
}

void OVPrefsTopicViewController::didSelectRow(TableView& table, IndexPath path) {
  table.deselectRow(path, false);
  auto screen = screenFor(screenForRow(path.row, getAppType()));
  // A row without a screen gives null, and the tap does nothing more than clear the selection.
  if (screen) OVPrefsViewController::pushScreen(*this, screen);
}

void OVPrefsTopicViewController::closedDraggable() {
  // The screen on top of the window's navigation (this list or one opened
  // from it) hears that it leaves.
  if (ov::kit::NavigationController* nav = navigationController()) nav->disappear(false);
  // Saved after the top screen has been told it leaves, so changes it makes on the way out are
  // included.
  OVSettingsStyle::saveNow();
}
