/*
 * Lists the help topics of a property list and opens what the chosen row stands for. The
 * constructor filters the file into m_Array, and the table methods use the row number directly as
 * the index into it. A tap reaches selectTopic, which sends page entries to showHelpPage and the
 * others to a notification or to OVHelpManager. For pages, pageAddress first turns the entry into
 * an address, and an empty one ends the attempt.
 */
#include "online/OVHelpTopicViewController.h"

#include "core/OVNotificationName.h"
#include "core/OVState.h"
#include "core/OVUtilsUI.h"
#include "info/OVInfoStyle.h"
#include "online/OVHelpManager.h"
#include "online/OVHelpViewController.h"
#include "platform/device/UrlOpener.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Singleton.h"
#include "platform/kit/Label.h"

namespace {
// A missing key and an empty text both come back as "", so callers that must tell them apart use
// ov::find.
std::string text(const ov::Dict& d, std::string_view key) { return ov::getString(d, key).value_or(""); }
}  // namespace

std::shared_ptr<OVHelpTopicViewController> OVHelpTopicViewController::getObject() {
  return ov::Singleton<OVHelpTopicViewController>::getShared();
}

void OVHelpTopicViewController::resetForTesting() { ov::Singleton<OVHelpTopicViewController>::reset(); }

// Editions other than 3 and 6 get an empty name, which leaves the list without rows and logs
// nothing.
std::string OVHelpTopicViewController::topicFileName(int edition) {
  if (edition == 3) return "helptopics_ovp";
  if (edition == 6) return "helptopics_ovvr";
  return {};
}

OVHelpTopicViewController::OVHelpTopicViewController() {
  const std::string name = topicFileName(getAppType());
  if (name.empty()) return;
  const std::string path = ov::Paths::resourcePath("help/" + name, "plist");
  auto list = path.empty() ? std::nullopt : ov::PropertyList::readFile(path);
  if (!list || !list->array()) {
    OV_LOG_WARN("help topic file %s is missing or not a list", name.c_str());
    return;
  }
  // Only dictionaries with a "topic" text are kept. The row methods rely on this when they
  // dereference dict() without a test, so anything else added to m_Array would break them.
  for (const ov::Value& v : *list->array())
    if (v.dict() && ov::getString(*v.dict(), "topic")) m_Array.push_back(v);
}

void OVHelpTopicViewController::loadView() {
  auto table = ov::kit::View::make<ov::kit::TableView>(ov::kit::Rect{0, 0, 320, 480});
  table->setAutoresizingMask(ov::kit::FlexibleSize);
  table->setDataSource(this);
  table->setDelegate(this);
  table->setRowHeight(kRowHeight);
  table->setSeparatorColor(ov::kit::Color::clear());
  table->setBackgroundColor(OVInfoStyle::ui(5, ov::kit::Color::rgba(0.05f, 0.06f, 0.1f)));
  m_View = table;
  setTitle(ov::localized("Help"));
  table->reloadData();
}

// The cast holds because loadView stores a TableView in m_View; a different root view there would
// make it invalid.
ov::kit::TableView& OVHelpTopicViewController::tableView() {  // offered
  return static_cast<ov::kit::TableView&>(*view());
}

ov::kit::TableViewCell::Ptr OVHelpTopicViewController::cellForRow(ov::kit::TableView& table, ov::kit::IndexPath path) {
  if (path.row < 0 || path.row >= static_cast<int>(m_Array.size())) return nullptr;
  const ov::Dict& entry = *m_Array[path.row].dict();
  // A reused cell still carries the text and colour of its former row, so everything below is set
  // again for new and reused cells alike.
  auto cell = table.dequeueReusableCell("helpcell");
  if (!cell) cell = std::make_shared<ov::kit::TableViewCell>(ov::kit::TableViewCellStyle::Default, "helpcell");
  cell->setFrame({0, 0, 320, 30});
  ov::kit::Label& label = cell->textLabel();
  label.setText(ov::localized(text(entry, "topic")));
  label.setFont(ov::kit::Font::system(17));
  label.setTextColor(text(entry, "type") == "supportdesk" ? OVInfoStyle::ui(17, ov::kit::Color::rgba(1, 0.8f, 0.3f))
                                                          : OVInfoStyle::ui(22, ov::kit::Color::white(0.95f)));
  cell->setBackgroundColor(ov::kit::Color::clear());
  cell->setAccessoryType(ov::kit::TableViewCellAccessory::DisclosureIndicator);
  return cell;
}

void OVHelpTopicViewController::didSelectRow(ov::kit::TableView& table, ov::kit::IndexPath path) {
  table.deselectRow(path, true);
  if (path.row >= 0 && path.row < static_cast<int>(m_Array.size())) selectTopic(*m_Array[path.row].dict());
}

// Opens only entries without a "type" key; "manual" and "whatsnew" rows open through a row tap
// instead.
void OVHelpTopicViewController::accessoryButtonTapped(ov::kit::TableView&, ov::kit::IndexPath path) {
  if (path.row < 0 || path.row >= static_cast<int>(m_Array.size())) return;
  const ov::Dict entry = *m_Array[path.row].dict();
  if (!ov::find(entry, "type")) showHelpPage(entry);
}

void OVHelpTopicViewController::adjustToOrientation() {  // offered
  // Tests first, so that a rotation does not build a table nobody has opened yet.
  if (isViewLoaded()) tableView().reloadData();
}

// An entry without "type" is a plain page. A "type" that is present but empty is not: it goes to
// openTopicScreen, which logs it as having no screen.
void OVHelpTopicViewController::selectTopic(const ov::Dict& entry) {
  const std::string type = text(entry, "type");
  if (!ov::find(entry, "type") || type == "manual" || type == "whatsnew") {
    showHelpPage(entry);
  } else if (type == "supportdesk") {
    // Posted instead of called: the help manager observes this name and shows the FAQ.
    ov::NotificationCenter::defaultCenter().post(OVNotificationName::showSupportdesk);
  } else {
    // "about", "messageinbox", "onboardingTest" and "overview" open their screens.
    OVHelpManager::getObject().openTopicScreen(type, navigationController());
  }
}

void OVHelpTopicViewController::closedDraggable() {
  if (ov::kit::NavigationController* nav = navigationController()) nav->disappear(false);
}

// The page name comes from "url", else from the key for the device, and "weburl" counts only when
// both are empty. A named page that is missing therefore gives an empty address, not the web one.
// The name "stars" is tried as help/stars.htm, then as help/stars.html.
std::string OVHelpTopicViewController::pageAddress(const ov::Dict& entry) {
  std::string name = text(entry, "url");
  if (name.empty()) name = text(entry, isIPad() ? "url_ipad" : "url_iphone");
  if (name.empty()) return text(entry, "weburl");
  // On the iPad the preferences page has its own file, except in edition 1, which keeps the common
  // name.
  if (isIPad() && getAppType() != 1 && name == "preferences") name = "preferences_ipad";
  std::string path = ov::Paths::resourcePath("help/" + name, "htm");
  if (path.empty()) path = ov::Paths::resourcePath("help/" + name, "html");
  if (path.empty()) {
    OV_LOG_WARN("help page %s is not among the built-in files", name.c_str());
    return {};
  }
  return "file://" + OVUtilsUI::percentEncodeFragment(path);
}

void OVHelpTopicViewController::showHelpPage(const ov::Dict& entry) {
  const std::string address = pageAddress(entry);
  if (address.empty()) return;
  // Reached by "weburl" entries, whose text pageAddress returns unchanged.
  if (ov::UrlOpener::isExternal(address)) {
    OVHelpViewController::getObject()->routeLink(address);
    return;
  }
  const auto& page = OVHelpViewController::getObject();
  page->viewWillAppear(false);
  OVHelpViewController::setSizeWidth(320, 480);
  page->setURL(address, {});
  // Without a navigation controller the page is loaded but not pushed.
  if (ov::kit::NavigationController* nav = navigationController()) nav->pushViewController(page, true);
}
