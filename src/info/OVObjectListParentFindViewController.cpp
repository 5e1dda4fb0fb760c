/*
 * Feeds one table from m_ContentArray, either as a single section or, once configureSections has
 * run, through m_IndexArray, whose wrappers point at the same records. The table asks for counts,
 * heights and cells here, and m_OpenedObjectUUID decides both the height and the caret of the open
 * row. Attribute changes come in by notification, are merged into the records by uuid and show
 * with the reload that follows. The content array has to be filled before configureSections, which
 * files the records present at that moment and does not follow later additions.
 */
#include "info/OVObjectListParentFindViewController.h"

#include "catalogue/OVAttributedObjectsManager.h"
#include "catalogue/OVDSOUtilities.h"
#include "catalogue/SkyObject.h"
#include "core/OVNotificationName.h"
#include "core/OVPrefs.h"
#include "core/OVState.h"
#include "info/OVInfoStyle.h"
#include "info/OVSummmaryStripViewController.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/kit/IndexedCollation.h"
#include "ui/OVButton.h"
#include "ui/OVTintedImage.h"

using ov::kit::Color;
using ov::kit::Rect;

// ------------------------------------------------------------ wrapper (OVObjectListBase.h)

OVDataWrapper::OVDataWrapper(ObjectRecord& record) : info(&record) {
  const SkyObject object = SkyObject::fromRecord(record);
  // A record with neither name is logged but keeps its wrapper with an empty name, so
  // configureSections still files it and the row is not lost.
  if (object.names.best)
    name = *object.names.best;
  else if (object.names.name)
    name = *object.names.name;
  else
    OV_LOG_ERROR("info: no name for object %lld in an indexed list", static_cast<long long>(object.uuid));
}

// ------------------------------------------------------------ list base

OVObjectListParentFindViewController::OVObjectListParentFindViewController() = default;

// Tells a refresh still queued on the main loop that the list is gone; observeListNotifications
// tests this flag before it touches the list.
OVObjectListParentFindViewController::~OVObjectListParentFindViewController() { *m_Alive = false; }

void OVObjectListParentFindViewController::loadView() {
  float w = kDefaultWidth, h = 480;
  int kind = 0;
  getPopoverSize(w, h, kind);
  // Each side falls back by itself when the popover gives nothing usable: 0 by 600 becomes 320 by
  // 600.
  auto table = ov::kit::View::make<ov::kit::TableView>(Rect{0, 0, w > 0 ? w : kDefaultWidth, h > 0 ? h : 480});
  table->setAutoresizingMask(ov::kit::FlexibleSize);
  table->setDataSource(this);
  table->setDelegate(this);
  table->setRowHeight(kRowHeight);
  // Set before viewDidLoad, which reaches the table through view(). The reload comes last, so the
  // rows reflect whatever an overriding viewDidLoad has prepared.
  m_View = table;
  viewDidLoad();
  table->reloadData();
}

ov::kit::TableView& OVObjectListParentFindViewController::tableView() {
  // The cast is unchecked: a derived list that builds its own m_View must make it a TableView.
  return static_cast<ov::kit::TableView&>(*view());
}

void OVObjectListParentFindViewController::viewDidLoad() {
  ov::kit::TableView& table = tableView();
  table.setSeparatorColor(Color::clear());
  table.setSectionIndexColor(OVInfoStyle::theme(36));
  table.setSectionIndexBackgroundColor(OVInfoStyle::theme(31));
  table.setBackgroundColor(OVInfoStyle::ui(5, Color::rgba(0.05f, 0.07f, 0.12f)));
}

void OVObjectListParentFindViewController::adjustToOrientation() {
  // A list whose view is not loaded needs no reload here, as loadView ends with one.
  if (isViewLoaded()) tableView().reloadData();
  if (isNotchedPhone()) adjustForIPhoneXQuirks();
}

int OVObjectListParentFindViewController::numberOfSections(ov::kit::TableView&) {
  return m_Collation ? static_cast<int>(m_Collation->sectionTitles().size()) : 1;
}

int OVObjectListParentFindViewController::numberOfRows(ov::kit::TableView&, int section) {
  // With an index the rows are counted per section, and a section outside it has none. Otherwise
  // the count comes from the virtual recordCount; a list that overrides that must override
  // recordAt too, because the one here reads m_ContentArray.
  if (m_IndexArray)
    return section >= 0 && section < static_cast<int>(m_IndexArray->size())
               ? static_cast<int>((*m_IndexArray)[section].size())
               : 0;
  return static_cast<int>(recordCount());
}

ObjectRecord* OVObjectListParentFindViewController::recordAt(ov::kit::IndexPath p) const {
  if (m_IndexArray) {
    if (p.section < 0 || p.section >= static_cast<int>(m_IndexArray->size())) return nullptr;
    const auto& inner = (*m_IndexArray)[p.section];
    return p.row >= 0 && p.row < static_cast<int>(inner.size()) ? inner[p.row].info : nullptr;
  }
  return p.row >= 0 && p.row < static_cast<int>(m_ContentArray.size()) ? m_ContentArray[p.row] : nullptr;
}

float OVObjectListParentFindViewController::heightForRow(ov::kit::TableView&, ov::kit::IndexPath p) {
  // The table asks every row's height when it loads: without an open tray no
  // record is looked at, and with one only its uuid.
  if (m_OpenedObjectUUID == 0) return kRowHeight;
  // A path without a record yields an empty optional, which equals no uuid, so it gets the closed
  // height.
  return recordUUID(p) == m_OpenedObjectUUID ? kOpenRowHeight : kRowHeight;
}

std::optional<int64_t> OVObjectListParentFindViewController::recordUUID(ov::kit::IndexPath p) const {
  const ObjectRecord* r = recordAt(p);
  if (!r) return std::nullopt;
  // Keeps two cases apart: no record gives an empty optional, a record without a uuid gives 0. As
  // 0 also stands for "no open tray", such a record can't be taken for the open one.
  return SkyObject::uuidIn(*r).value_or(0);
}

ov::kit::TableViewCell::Ptr OVObjectListParentFindViewController::cellForRow(ov::kit::TableView& table,
                                                                             ov::kit::IndexPath p) {
  auto reused = table.dequeueReusableCell(OVFindCustomCell::kIdentifier);
  auto cell = reused ? std::static_pointer_cast<OVFindCustomCell>(reused) : ov::kit::View::make<OVFindCustomCell>();
  if (m_TrayStyle == 2) cell->setForViewedOnly();
  const ObjectRecord* r = recordAt(p);
  if (!r) return cell;
  // Read for its class code as a deep-sky object, whatever its kind: any row
  // that names a class colours its description by it.
  const SkyObject object = SkyObject::fromRecord(*r, OVDataTypeDSO);
  // The tray state first, so an open row fills its strip as it registers.
  cell->setTrayCaretOpen(m_OpenedObjectUUID != 0 && object.uuid == m_OpenedObjectUUID);
  cell->registerDictionary(*r);
  const ov::Dict& config = OVDSOUtilities::getObject(true)->configuration();
  const SkyText& subClass = object.factsOr<DeepSkyFacts>().classCode;
  // Three things must hold for a class colour: the record has a class code, the configuration has
  // an entry of that name, and the entry is a dictionary. Otherwise e is null and the theme colour
  // is used.
  const ov::Value* entry = subClass ? ov::find(config, *subClass) : nullptr;
  if (const ov::Dict* e = entry ? entry->dict() : nullptr) {
    auto part = [&](const char* key) {
      // A missing component counts as 0. With the scale at 1, a "pointred" of 0.8 is passed on as
      // 0.8.
      return static_cast<float>(ov::getDouble(*e, key).value_or(0)) * kDescColorScale;
    };
    cell->setDescTextColorsRed(part("pointred"), part("pointgreen"), part("pointblue"));
  } else {
    // Needed as well as the class colour, since a reused cell may still wear the colour of the row
    // it showed before.
    cell->setDescTextColor(OVInfoStyle::theme(28));
  }
  cell->showHamburger(shouldShowHamburger(object.kind));
  cell->setDelegate(this);
  return cell;
}

std::vector<std::string> OVObjectListParentFindViewController::sectionIndexTitles(ov::kit::TableView&) {
  return m_Collation ? m_Collation->sectionIndexTitles() : std::vector<std::string>{};
}

int OVObjectListParentFindViewController::sectionForSectionIndexTitle(ov::kit::TableView&, const std::string&,
                                                                      int index) {
  return m_Collation ? m_Collation->sectionForSectionIndexTitle(index) : 0;
}

bool OVObjectListParentFindViewController::shouldShowHamburger(int64_t dataType) {
  return dataType == OVDataTypePlanet || dataType == OVDataTypeMoonOfPlanet || dataType == OVDataTypeWereAllGonnaDie ||
         dataType == OVDataTypeSolarSystemObject;
}

void OVObjectListParentFindViewController::selectOpenDrawerButton(OVFindCustomCell& cell, bool openTray) {
  ov::kit::TableView& table = tableView();
  table.beginUpdates();
  // One uuid holds the open state, so opening a second tray closes the first: with 7 open, opening
  // 12 makes heightForRow answer 96 for 12 and 47 for 7. The change sits between beginUpdates and
  // endUpdates, so the table's update ends with the new heights in force.
  m_OpenedObjectUUID = openTray ? cell.getRegisteredObjectUUID() : 0;
  table.endUpdates();
}

std::optional<std::vector<ObjectRecord>> OVObjectListParentFindViewController::getAttributedObjectsFromSQL() {
  OVAttributedObjectsManager* manager = OVAttributedObjectsManager::getObject(true);
  return manager ? manager->getAttributedObjectsFromSQL() : std::nullopt;
}

OVAttributeIndex OVObjectListParentFindViewController::indexAttributes(const std::vector<ObjectRecord>& rows) {
  OVAttributeIndex index;
  index.reserve(rows.size());
  // The index stores pointers into rows, so that vector must outlive the index and must not be
  // resized meanwhile.
  for (const ObjectRecord& row : rows) index.insert_or_assign(SkyObject::uuidIn(row).value_or(0), &row);
  return index;
}

void OVObjectListParentFindViewController::mergeWithAttributes(ObjectRecord& record, const OVAttributeIndex& index) {
  auto it = index.find(SkyObject::uuidIn(record).value_or(0));
  if (it == index.end()) return;
  for (const char* key : {"favorite", "viewed"}) {
    if (const ov::Value* v = ov::find(*it->second, key))
      record[key] = *v;
    else if (auto found = record.find(key); found != record.end())
      record.erase(found);
  }
}

void OVObjectListParentFindViewController::getConsolidatedArray() {
  // Without a manager or rows from it nothing is merged and the records keep the marks they have.
  // The rows live until mergeAttributeRows returns, as its index requires.
  if (auto rows = getAttributedObjectsFromSQL()) mergeAttributeRows(*rows);
}

void OVObjectListParentFindViewController::mergeAttributeRows(const std::vector<ObjectRecord>& rows) {
  const OVAttributeIndex index = indexAttributes(rows);
  // Writes through the pointers, so the wrappers of an indexed list see the new marks without
  // being sorted again; names and sections are not affected.
  for (ObjectRecord* r : m_ContentArray) mergeWithAttributes(*r, index);
}

void OVObjectListParentFindViewController::configureSections() {
  m_Collation = &ov::kit::IndexedCollation::current();
  // One inner list per section title, empty ones included, so that a section number means the same
  // in the titles and in the rows.
  std::vector<std::vector<OVDataWrapper>> sections(m_Collation->sectionTitles().size());
  for (ObjectRecord* r : m_ContentArray) {
    OVDataWrapper w(*r);
    w.sectionNumber = m_Collation->sectionForName(w.name);
    // The section number is used as an index without a check, so it must lie within the titles
    // counted above. Appending keeps the record order inside a section.
    sections[w.sectionNumber].push_back(std::move(w));
  }
  m_IndexArray = std::move(sections);
}

void OVObjectListParentFindViewController::observeListNotifications() {
  namespace N = OVNotificationName;
  // The queued block may run after the list is destroyed. It holds only a weak pointer, so it
  // doesn't prolong the flag's life, and it calls refreshAttributes only if the flag still exists
  // and is true. List and block both belong to the main thread, so the list can't go away between
  // the test and the call.
  std::weak_ptr<bool> alive = m_Alive;
  m_ListObserver.observe({N::orientationChanged, N::refreshAttributeDisplays},
                         [this, alive](const ov::Notification& n) {
                           if (n.name == std::string_view(N::orientationChanged)) {
                             adjustToOrientation();
                             return;
                           }
                           // The poster may be any thread: the records change on the main loop only.
                           ov::dispatchMain([this, alive] {
                             if (auto a = alive.lock(); a && *a) refreshAttributes();
                           });
                         });
}

void OVObjectListParentFindViewController::refreshAttributes() {
  // The merge has to precede the reload, because cellForRow reads the marks from the records. It
  // also runs while no view is loaded, so a view made later starts with current marks.
  getConsolidatedArray();
  if (isViewLoaded()) tableView().reloadData();
}

void OVObjectListParentFindViewController::push(std::shared_ptr<ov::kit::ViewController> controller) {
  // Without a navigation controller the push is silently dropped.
  if (controller && navigationController()) navigationController()->pushViewController(std::move(controller), true);
}
