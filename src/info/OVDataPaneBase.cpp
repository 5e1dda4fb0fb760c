/*
 * Fills table screens with the facts of one sky object. A pane keeps the object and the table asks
 * it for rows: section 0 comes from detailRows(), whose entries pair a title with a function that
 * makes the text, and the description section is one cell around a text view. Since the row list
 * is built again on each request, a new object needs only keep() and a reload. The general pane
 * also works out rise and set before its reload, and posts the record when the object is to be
 * centred. The meteor-shower and named-star forms give row lists of their own.
 */
#include "info/OVDataPaneBase.h"

#include <sys/stat.h>

#include <cstdio>

#include "core/OVNotificationName.h"
#include "core/OVUtilsMisc.h"
#include "info/OVInfoPosition.h"
#include "info/OVInfoTexts.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Paths.h"
#include "ui/OVScreenSlots.h"

using ov::kit::Color;
using ov::kit::Rect;

// ---- OVDataViewCell ----

OVDataViewCell::OVDataViewCell() : TableViewCell(ov::kit::TableViewCellStyle::Default, kIdentifier) {
  m_Title = View::make<ov::kit::Label>();
  m_Title->setFont(ov::kit::Font::boldSystem(13));
  m_Title->setAdjustsFontSizeToFitWidth(true, 0.5f);
  m_Data = View::make<ov::kit::Label>();
  m_Data->setFont(ov::kit::Font::system(13));
  m_Data->setAdjustsFontSizeToFitWidth(true, 0.5f);
  contentView().addSubview(m_Title);
  contentView().addSubview(m_Data);
  // Places the labels at once, so that a new cell has usable frames before the table lays it out.
  layoutSubviews();
}

void OVDataViewCell::set(const std::string& title, const std::string& value) {
  // Equal texts are left alone, so a reused cell changes only the labels that differ.
  if (m_Title->text() != title) m_Title->setText(title);
  if (m_Data->text() != value) m_Data->setText(value);
}

void OVDataViewCell::layoutSubviews() {
  TableViewCell::layoutSubviews();
  const float w = width(), h = height();
  // A layout that comes before the labels are made has nothing to place.
  if (!m_Title) return;
  m_Title->setFrame({10, 0, 130, h});
  // The value starts 8 points after the title column, which ends at 140, and stops 8 short of the
  // right edge: a cell 320 wide gives 164, ending at 312. Below a width of 156 it stays at 0
  // instead of turning negative.
  m_Data->setFrame({148, 0, std::max(0.0f, w - 156), h});
}

std::shared_ptr<OVDataViewCell> OVDataViewCell::dequeue(ov::kit::TableView& table) {
  // The cast gives null for an empty queue as well as for a cell of another class, so one check
  // covers both. The colours are set at creation only, and a reused cell keeps them.
  auto cell = std::dynamic_pointer_cast<OVDataViewCell>(table.dequeueReusableCell(kIdentifier));
  if (!cell) {
    cell = View::make<OVDataViewCell>();
    cell->setBackgroundColor(OVInfoStyle::ui(45, Color::rgba(0.06f, 0.07f, 0.12f)));
    cell->title().setTextColor(OVInfoStyle::ui(21, Color::white(0.7f)));
    cell->data().setTextColor(OVInfoStyle::ui(20, Color::white(0.95f)));
  }
  return cell;
}

// ---- OVBaseDataViewController ----

OVBaseDataViewController::OVBaseDataViewController() {
  // The controls exist from construction on, while the header that carries them comes in
  // loadView(). The handlers hold a plain pointer to the pane, so the pane must outlive any tap on
  // its buttons.
  m_RightButton = OVInfoStyle::makeHeaderButton(ov::localized("More"), Rect{260, 0, 60, 25});
  // Stays hidden until refreshRightButton() finds an image file for the object.
  m_RightButton->setHidden(true);
  m_RightButton->addTarget(ov::kit::ControlEvent::TouchUpInside, [this](ov::kit::Control&) { rightButtonAction(); });
  m_GoButton = OVInfoStyle::makeHeaderButton(ov::localized("Go"), Rect{210, 0, 44, 25});
  m_GoButton->addTarget(ov::kit::ControlEvent::TouchUpInside, [this](ov::kit::Control&) { center(); });
  m_HelpButton = OVInfoStyle::makeHeaderButton("?", Rect{176, 0, 30, 25});
  m_HelpButton->addTarget(ov::kit::ControlEvent::TouchUpInside, [this](ov::kit::Control&) {
    if (m_HelpStub) OVScreenSlots::showHelpPage(this, m_HelpStub, ov::localized("Details"));
  });
  m_DescView = ov::kit::View::make<ov::kit::TextView>(Rect{0, 0, 320, 600});
  m_DescView->setAutoresizingMask(ov::kit::FlexibleSize);
  m_DescView->setTextColor(OVInfoStyle::ui(14, Color::white(0.9f)));
  m_DescView->setFont(ov::kit::Font::system(14));
}

void OVBaseDataViewController::loadView() {
  TableViewController::loadView();
  auto& table = tableView();
  table.setFrame({0, 0, 320, 460});
  table.setBackgroundColor(OVInfoStyle::ui(5, Color::rgba(0.04f, 0.05f, 0.09f)));
  table.setSeparatorColor(Color::clear());
  m_Header = OVInfoStyle::makeHeader(320);
  m_Header.view->addSubview(m_GoButton);
  m_Header.view->addSubview(m_RightButton);
  // The help page has to be set before the view loads, since this is where the button is added or
  // left out.
  if (m_HelpStub) m_Header.view->addSubview(m_HelpButton);
  m_DescHeader = OVInfoStyle::makeHeader(320);
}

// Passes the pane's own kind along when typing the raw record, so that raw and typed objects share
// the path through show().
void OVBaseDataViewController::registerDictionary(const ObjectRecord& record) {
  show(SkyObject::fromRecord(record, paneKind()));
}

void OVBaseDataViewController::show(const SkyObject& object) {
  keep(object);
  reload();
}

void OVBaseDataViewController::reload() {
  // Loads the view if need be, so that the table exists before it is told to reload.
  view();
  tableView().reloadData();
  refreshRightButton();
}

// A catalogue set on the pane wins over the object's own flags. After that the order decides: an
// object in both Messier and NGC gives "Messier". An empty answer means that none applies.
std::string OVBaseDataViewController::getBestCatalog() const {
  if (!m_Catalog.empty()) return m_Catalog;
  if (m_Object.inMessier) return "Messier";
  if (m_Object.inCaldwell) return "Caldwell";
  if (m_Object.inNGC) return "HGNGC";
  return {};
}

// For example, the picture "a.jpg" of a Messier object gives "DSOData/Messier/a.jpg". Without a
// catalogue the picture's name is the path as it stands, and without a picture the path is empty.
std::string OVBaseDataViewController::catalogueImagePath() const {
  const std::string image = m_Object.picture.value_or("");
  if (image.empty()) return {};
  const std::string catalogue = getBestCatalog();
  return catalogue.empty() ? image : "DSOData/" + catalogue + "/" + image;
}

bool OVBaseDataViewController::catalogueImageExists() const {
  const std::string path = catalogueImagePath();
  if (path.empty()) return false;
  const std::string full = ov::Paths::resourcePath(path);
  struct stat st {};
  // Only a regular file counts: a folder, a failed stat or a path that resolves to nothing all
  // answer false.
  return !full.empty() && ::stat(full.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

void OVBaseDataViewController::showImagePage(const std::string& nameOrPath, const std::string& title) {
  if (!m_ImageViewController) m_ImageViewController = std::make_shared<OVFlipImageViewController>();
  // The content is set before the stack is looked at, so a page that already shows takes the new
  // picture without a push. Without a navigation controller the page is filled but not shown.
  m_ImageViewController->setImage(nameOrPath, title);
  ov::kit::NavigationController* nav = navigationController();
  // A second "More" while the page shows pushes nothing.
  if (nav && nav->topViewController() != m_ImageViewController) nav->pushViewController(m_ImageViewController, true);
}

// Tests the file and not just the record, so a record naming a picture that is not there offers no
// button.
void OVBaseDataViewController::refreshRightButton() { m_RightButton->setHidden(!catalogueImageExists()); }

ov::kit::View& OVBaseDataViewController::detailsHeader(const std::string& title) {
  // The header's label is made in loadView(), so the view must be loaded before the text is set.
  view();
  m_Header.label->setText(title);
  return *m_Header.view;
}

ov::kit::View& OVBaseDataViewController::descriptionHeader(const std::string& title) {
  view();
  m_DescHeader.label->setText(title);
  return *m_DescHeader.view;
}

// Each of the two headers is one view whose title is rewritten, so a table can show only one
// section of each sort at a time.
std::shared_ptr<ov::kit::View> OVBaseDataViewController::sectionHeader(int section, const std::string& details,
                                                                       const std::string& description) {
  if (section == 0) {
    detailsHeader(details);
    return m_Header.view;
  }
  descriptionHeader(description);
  return m_DescHeader.view;
}

ov::kit::TableViewCell::Ptr OVBaseDataViewController::descriptionCell(ov::kit::TableView& table,
                                                                      const char* identifier) {
  auto cell = table.dequeueReusableCell(identifier);
  if (!cell) {
    cell = ov::kit::View::make<ov::kit::TableViewCell>(ov::kit::TableViewCellStyle::Default, identifier);
    cell->setSelectionShown(false);
  }
  cell->setBackgroundColor(OVInfoStyle::ui(45, Color::rgba(0.06f, 0.07f, 0.12f)));
  const std::string text = m_Object.description.value_or("");
  // An absent description and an empty one look the same to the user.
  m_DescView->setText(text.empty() ? ov::localized("-none-") : text);
  m_DescView->setFrame(cell->contentView().bounds());
  // The text view may still be scrolled down from an earlier, longer text.
  m_DescView->scrollToTop();
  // The one text view moves to whichever cell the table hands out, leaving its former cell first.
  // When it already sits in this cell it is not taken out and added again.
  if (m_DescView->superview() != &cell->contentView()) {
    m_DescView->removeFromSuperview();
    cell->contentView().addSubview(m_DescView);
  }
  return cell;
}

// Gives one "title=value" text for each row. With the base rowContent() a description section
// yields a single "=", because content exists only for section 0.
std::vector<std::string> OVBaseDataViewController::rowTexts(int section) {  // offered
  std::vector<std::string> out;
  for (int r = 0; r < numberOfRows(tableView(), section); ++r) {
    const Content c = rowContent({section, r});
    out.push_back(c.title + "=" + c.value);
  }
  return out;
}

int OVBaseDataViewController::numberOfRows(ov::kit::TableView&, int section) {
  // Asked first, so that a description section has one row whatever its number.
  if (isDescriptionSection(section)) return 1;
  return section == 0 ? static_cast<int>(detailRows().size()) : 0;
}

// An index outside the list gives empty content, and a row without a function gives an empty
// value. The list lives only for this call, so the functions run while the object they refer to is
// still the current one.
OVBaseDataViewController::Content OVBaseDataViewController::rowContent(ov::kit::IndexPath p) const {
  if (p.section != 0 || p.row < 0) return {};
  const std::vector<DetailRow> rows = detailRows();
  if (p.row >= static_cast<int>(rows.size())) return {};
  const DetailRow& row = rows[static_cast<size_t>(p.row)];
  return {row.title, row.value ? row.value() : std::string()};
}

ov::kit::TableViewCell::Ptr OVBaseDataViewController::cellForRow(ov::kit::TableView& table, ov::kit::IndexPath p) {
  if (isDescriptionSection(p.section)) return descriptionCell(table, descriptionIdentifier());
  auto cell = OVDataViewCell::dequeue(table);
  const Content c = rowContent(p);
  cell->set(c.title, c.value);
  return cell;
}

// ---- OVDataViewController1 ----

void OVDataViewController1::show(const SkyObject& object) {
  // The object has to be kept first: the times are worked out from m_Object and written into its
  // record, which leaves the caller's object unchanged.
  keep(object);
  m_RiseSet = OVInfoPosition::riseSet(m_Object);
  // The record handed on (the aim) carries them as it always has.
  m_Object.row["rise"] = m_RiseSet->rise;
  m_Object.row["set"] = m_RiseSet->set;
  // Loaded only now, so that even the first fill of the table finds the times and lists the Rise
  // and Set rows.
  view();
  m_DescView->scrollToTop();
  tableView().reloadData();
  setTitle(m_Object.names.display.value_or(""));
}

void OVDataViewController1::center() {
  // The layer that shows the kind comes on: the record's layer class, else its kind.
  if (m_Object.layerClass) OVUtilsMisc::turnOnObjectsByClass(*m_Object.layerClass);
  // An object without a layer class turns no layer on here, but the aim is posted all the same.
  ov::NotificationCenter::defaultCenter().post(OVNotificationName::aimRADecl, m_Object.row);
}

namespace {
// A general fact's row value: its text, empty when absent.
std::function<std::string()> textOf(const SkyText& t) {
  // Captures the text by reference, so the function must not outlive the object. rowContent()
  // keeps to this by calling it straight after building the list.
  return [&t] { return t.value_or(""); };
}
}  // namespace

// Name and Constellation are listed even when they have no value. Each later row needs its fact,
// so the length of the list varies with the object, and the two times appear only once show() has
// worked them out.
std::vector<OVBaseDataViewController::DetailRow> OVDataViewController1::detailRows() const {
  const GeneralFacts& f = facts<GeneralFacts>();
  std::vector<DetailRow> out = {{ov::localized("Name"), textOf(m_Object.names.display)},
                                {ov::localized("Constellation"), textOf(f.constellation)}};
  if (m_RiseSet) {
    out.push_back({ov::localized("Rise"), [this] { return rise(); }});
    out.push_back({ov::localized("Set"), [this] { return set(); }});
  }
  if (f.magnitude.text) out.push_back({ov::localized("Magnitude"), textOf(f.magnitude.text)});
  if (f.zenithHourlyRate) out.push_back({ov::localized("Peak Rate"), [&f] { return OVInfoTexts::peakRate(f); }});
  if (f.peakDate) out.push_back({ov::localized("Peak Date"), textOf(f.peakDate)});
  if (f.source) out.push_back({ov::localized("Source"), textOf(f.source)});
  return out;
}

std::shared_ptr<ov::kit::View> OVDataViewController1::viewForHeader(ov::kit::TableView&, int section) {
  return sectionHeader(section, ov::localized("Details"), ov::localized("Description"));
}

// The list is fixed at seven rows: a missing peak date, for example, leaves an empty value here,
// where the general pane would drop the row.
std::vector<OVBaseDataViewController::DetailRow> OVMeteorDataPaneViewController::detailRows() const {
  const GeneralFacts& f = facts<GeneralFacts>();
  return {{ov::localized("Name"), textOf(m_Object.names.display)},
          {ov::localized("Constellation "), textOf(f.constellation)},
          {ov::localized("Rise"), [this] { return rise(); }},
          {ov::localized("Set"), [this] { return set(); }},
          {ov::localized("Peak Rate"), [&f] { return OVInfoTexts::peakRate(f); }},
          {ov::localized("Peak Date"), textOf(f.peakDate)},
          {ov::localized("Source"), textOf(f.source)}};
}

std::vector<OVBaseDataViewController::DetailRow> OVNamedStarDataViewController::detailRows() const {
  const GeneralFacts& f = facts<GeneralFacts>();
  return {{"Name", textOf(m_Object.names.display)},
          {"Location", textOf(f.location)},
          {"Magnitude",
           [&f] {
             // Starts empty, so a star without a numeric magnitude gets a blank value. A magnitude
             // of 1.456 is shown as "1.46".
             char magnitude[32] = "";
             if (f.magnitude.number) std::snprintf(magnitude, sizeof magnitude, "%4.2f", *f.magnitude.number);
             return std::string(magnitude);
           }},
          {"Rise", [this] { return rise(); }},
          {"Set", [this] { return set(); }}};
}
