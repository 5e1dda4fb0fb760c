/*
 * Shows one sky object as a table of title and value rows plus a scrolling description, and serves
 * as the base for panes that supply their own rows and actions. A record arrives through
 * registerDictionary or show, is kept in m_Object, and a reload then makes the table ask for its
 * cells again. The same object decides the catalogue, the picture path and whether the "More"
 * button appears. The buttons and the text view are made in the constructor, but the headers only
 * in loadView, so methods that use a header load the view first.
 */
#include "info/OVBaseDataViewController.h"

#include <sys/stat.h>

#include "info/OVDataViewCell.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Paths.h"
#include "ui/OVScreenSlots.h"

using ov::kit::Color;
using ov::kit::Rect;

OVBaseDataViewController::OVBaseDataViewController() {
  m_RightButton = OVInfoStyle::makeHeaderButton(ov::localized("More"), Rect{260, 0, 60, 25});
  m_RightButton->setHidden(true);
  // The virtual rightButtonAction is looked up at the tap, so a derived pane's override runs even
  // though the handler is set here.
  m_RightButton->addTarget(ov::kit::ControlEvent::TouchUpInside, [this](ov::kit::Control&) { rightButtonAction(); });
  m_GoButton = OVInfoStyle::makeHeaderButton(ov::localized("Go"), Rect{210, 0, 44, 25});
  m_GoButton->addTarget(ov::kit::ControlEvent::TouchUpInside, [this](ov::kit::Control&) { center(); });
  m_HelpButton = OVInfoStyle::makeHeaderButton("?", Rect{176, 0, 30, 25});
  m_HelpButton->addTarget(ov::kit::ControlEvent::TouchUpInside, [this](ov::kit::Control&) {
    // The stub is read at the tap, since a derived constructor can set it only after this one has
    // finished.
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
  // The stub must be set before the view loads, or the header is built without its "?".
  if (m_HelpStub) m_Header.view->addSubview(m_HelpButton);
  m_DescHeader = OVInfoStyle::makeHeader(320);
}

void OVBaseDataViewController::registerDictionary(const ObjectRecord& record) {
  show(SkyObject::fromRecord(record, paneKind()));
}

void OVBaseDataViewController::show(const SkyObject& object) {
  keep(object);
  reload();
}

void OVBaseDataViewController::reload() {
  // Asking for the view first makes loadView run, so the table is set up before it reloads.
  view();
  tableView().reloadData();
  refreshRightButton();
}

std::string OVBaseDataViewController::getBestCatalog() const {
  // The pane's own catalogue wins, then the first match in this order: an object in both Messier
  // and NGC gives "Messier".
  if (!m_Catalog.empty()) return m_Catalog;
  if (m_Object.inMessier) return "Messier";
  if (m_Object.inCaldwell) return "Caldwell";
  if (m_Object.inNGC) return "HGNGC";
  return {};
}

std::string OVBaseDataViewController::catalogueImagePath() const {
  const std::string image = m_Object.picture.value_or("");
  if (image.empty()) return {};
  const std::string catalogue = getBestCatalog();
  // A picture "a.jpg" of a Messier object gives "DSOData/Messier/a.jpg"; with no catalogue the
  // picture name is used as it stands.
  return catalogue.empty() ? image : "DSOData/" + catalogue + "/" + image;
}

bool OVBaseDataViewController::catalogueImageExists() const {
  const std::string path = catalogueImagePath();
  if (path.empty()) return false;
  const std::string full = ov::Paths::resourcePath(path);
  struct stat st {};
  // Only a regular file counts, so a directory at that path keeps "More" hidden.
  return !full.empty() && ::stat(full.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

void OVBaseDataViewController::showImagePage(const std::string& nameOrPath, const std::string& title) {
  // One page is made on first use and refilled afterwards, so a page already on screen takes the
  // new picture without another push.
  if (!m_ImageViewController) m_ImageViewController = std::make_shared<OVFlipImageViewController>();
  m_ImageViewController->setImage(nameOrPath, title);
  ov::kit::NavigationController* nav = navigationController();
  // A second "More" while the page shows pushes nothing.
  if (nav && nav->topViewController() != m_ImageViewController) nav->pushViewController(m_ImageViewController, true);
}

void OVBaseDataViewController::refreshRightButton() { m_RightButton->setHidden(!catalogueImageExists()); }

ov::kit::View& OVBaseDataViewController::detailsHeader(const std::string& title) {
  view();
  m_Header.label->setText(title);
  return *m_Header.view;
}

ov::kit::View& OVBaseDataViewController::descriptionHeader(const std::string& title) {
  view();
  m_DescHeader.label->setText(title);
  return *m_DescHeader.view;
}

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
  m_DescView->setText(text.empty() ? ov::localized("-none-") : text);
  m_DescView->setFrame(cell->contentView().bounds());
  m_DescView->scrollToTop();
  // All description cells share the one text view, so it moves when the table hands over a
  // different cell and stays put when the same cell returns.
  if (m_DescView->superview() != &cell->contentView()) {
    m_DescView->removeFromSuperview();
    cell->contentView().addSubview(m_DescView);
  }
  return cell;
}

std::vector<std::string> OVBaseDataViewController::rowTexts(int section) {  // offered
  std::vector<std::string> out;
  // It goes through the virtual numberOfRows and rowContent, so a derived pane's overrides show up
  // in the texts.
  for (int r = 0; r < numberOfRows(tableView(), section); ++r) {
    const Content c = rowContent({section, r});
    out.push_back(c.title + "=" + c.value);
  }
  return out;
}

int OVBaseDataViewController::numberOfRows(ov::kit::TableView&, int section) {
  // The description test comes first, so a pane that marks section 0 as its description gets one
  // row there, whatever detailRows holds.
  if (isDescriptionSection(section)) return 1;
  return section == 0 ? static_cast<int>(detailRows().size()) : 0;
}

OVBaseDataViewController::Content OVBaseDataViewController::rowContent(ov::kit::IndexPath p) const {
  if (p.section != 0 || p.row < 0) return {};
  // The rows are built afresh on each call, so they follow the current object; with three rows,
  // row 3 returns empty content.
  const std::vector<DetailRow> rows = detailRows();
  if (p.row >= static_cast<int>(rows.size())) return {};
  const DetailRow& row = rows[static_cast<size_t>(p.row)];
  // A row without a value function shows its title with an empty value, as calling an empty
  // std::function would throw.
  return {row.title, row.value ? row.value() : std::string()};
}

ov::kit::TableViewCell::Ptr OVBaseDataViewController::cellForRow(ov::kit::TableView& table, ov::kit::IndexPath p) {
  if (isDescriptionSection(p.section)) return descriptionCell(table, descriptionIdentifier());
  auto cell = OVDataViewCell::dequeue(table);
  const Content c = rowContent(p);
  cell->set(c.title, c.value);
  return cell;
}
