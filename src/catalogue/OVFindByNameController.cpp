#include "catalogue/OVFindByNameController.h"

#include <cctype>
#include <charconv>
#include <vector>

#include "catalogue/OVDatabaseManager.h"
#include "catalogue/PlanetsAndMoonsTable.h"
#include "core/OVError.h"
#include "core/OVNotificationName.h"
#include "core/OVPrefs.h"
#include "core/OVThemeManager.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Singleton.h"
#include "platform/kit/Button.h"
#include "platform/kit/Label.h"
#include "platform/kit/TextField.h"

using ov::kit::Rect;

namespace {

// The name search: each branch compares the stored names exactly as the
// catalogue's name-key indexes spell them (upper(replace(x, ' ', '')) for a
// name that is not NULL), so SQLite finds the rows through those indexes.
// ?1 is the search key, ?2 the key as a number (ICStars' name is its SAO
// number) or NULL. The branch number orders the answers and is dropped.
#define OV_NAME_KEY_MATCH(column) "(" column " IS NOT NULL AND upper(replace(" column ", ' ', '')) = ?1)"
#define OV_NAME_BRANCH(table, hdnum, branch)                                                          \
  "SELECT RA_Radians, DEC_Radians, bestname, propername, uuid, datatype, " hdnum " AS hdnum, " branch \
  " AS branch FROM " table " WHERE " OV_NAME_KEY_MATCH("bestname") " OR " OV_NAME_KEY_MATCH("propername")
constexpr char kNameSearch[] =
    OV_NAME_BRANCH("Constellations", "NULL", "1") " UNION ALL " OV_NAME_BRANCH("DSO", "NULL", "2")
    " UNION ALL " OV_NAME_BRANCH("SimpleStarlikeObjects", "hdnum", "3")
    " UNION ALL " OV_NAME_BRANCH("MeteorShowers", "NULL", "4")
    " UNION ALL SELECT RA_Radians, DEC_Radians, sao, propername, uuid, 3, hdnum, 5 FROM ICStars"
    " WHERE sao = ?2 OR " OV_NAME_KEY_MATCH("propername") " ORDER BY branch LIMIT 1";
#undef OV_NAME_BRANCH
#undef OV_NAME_KEY_MATCH

// The deep-sky objects' further common names, compared as the index
// DSOOtherNames_name_key spells the name; the answer has the name search's
// columns.
constexpr char kOtherNameSearch[] =
    "SELECT DSO.RA_Radians, DSO.DEC_Radians, DSO.bestname, DSO.propername, DSO.uuid, DSO.datatype, NULL AS hdnum"
    " FROM DSOOtherNames JOIN DSO ON DSO.uuid = DSOOtherNames.uuid"
    " WHERE upper(replace(DSOOtherNames.name, ' ', '')) = ?1 ORDER BY DSO.uuid LIMIT 1";

// A common name typed without its trailing kind word ("Praesepe" for
// "Praesepe Cluster", "Sombrero" for "Sombrero Galaxy"): the deep-sky
// objects one of whose names is the key and one of these words, compared as
// the name-key indexes spell the names. ?1, ?2 and ?3 are the key with each
// word; two rows at most, as one alone is an answer.
constexpr const char* kKindWords[] = {"CLUSTER", "NEBULA", "GALAXY"};
#define OV_WITH_KIND_WORD(column) "(" column " IS NOT NULL AND upper(replace(" column ", ' ', '')) IN (?1, ?2, ?3))"
constexpr char kShortenedNameSearch[] =
    "SELECT RA_Radians, DEC_Radians, bestname, propername, uuid, datatype, NULL AS hdnum FROM DSO WHERE uuid IN ("
    "SELECT uuid FROM DSO WHERE " OV_WITH_KIND_WORD("bestname") " OR " OV_WITH_KIND_WORD(
        "propername") " UNION SELECT uuid FROM DSOOtherNames WHERE " OV_WITH_KIND_WORD("name") ") ORDER BY uuid LIMIT "
                                                                                               "2";
#undef OV_WITH_KIND_WORD

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The decimal number a whole text of digits spells; nothing for an empty
// text, another character or a number beyond 64 bits.
std::optional<int64_t> wholeNumber(const std::string& text) {
  if (text.empty()) return std::nullopt;
  for (char c : text)
    if (!isDigit(c)) return std::nullopt;
  int64_t n = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return n;
}

// How SQLite writes an integer as text is its plain decimal form: a key can
// equal a stored number only when it is that form (no leading zero).
ov::Value storedNumberForKey(const std::string& key) {
  auto n = wholeNumber(key);
  if (!n || (key.size() > 1 && key[0] == '0')) return {};
  return *n;
}

// A name quoted as an SQL identifier.
std::string quoted(const std::string& name) {
  std::string out = "\"";
  for (char c : name) {
    out += c;
    if (c == '"') out += '"';
  }
  return out + "\"";
}

std::string stringFrom(const ov::Dict& dict, const char* key) {
  const ov::Value* v = ov::find(dict, key);
  return v && v->string() ? *v->string() : std::string();
}

}  // namespace

OVFindByNameController& OVFindByNameController::getObject() { return ov::Singleton<OVFindByNameController>::get(); }

std::shared_ptr<OVFindByNameController> OVFindByNameController::getShared() {
  return ov::Singleton<OVFindByNameController>::getShared();
}

void OVFindByNameController::resetForTesting() { ov::Singleton<OVFindByNameController>::reset(); }

OVFindByNameController::OVFindByNameController() {
  const std::string path = ov::Paths::resourcePath("searchByName", "plist");
  std::optional<ov::Value> table = path.empty() ? std::nullopt : ov::PropertyList::readFile(path);
  if (table && table->dict())
    m_DBMappingDict = *table->dict();
  else
    OV_LOG_ERROR("find: \"searchByName.plist\" is missing or not a dictionary; catalogue numbers find nothing");
}

std::string OVFindByNameController::searchKey(const std::string& text) {
  std::string key;
  key.reserve(text.size());
  for (char c : text)
    if (c != ' ') key += c;
  const auto isSpace = [](char c) { return c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; };
  size_t from = 0, to = key.size();
  while (from < to && isSpace(key[from])) ++from;
  while (to > from && isSpace(key[to - 1])) --to;
  key = key.substr(from, to - from);
  for (char& c : key)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return key;
}

std::optional<ObjectRecord> OVFindByNameController::searchFor(const std::string& text) {
  const std::string key = searchKey(text);
  if (key.empty()) return std::nullopt;
  if (auto found = searchNames(key)) return found;
  if (auto found = searchCatalogNumber(key)) return found;
  if (auto found = searchForPlanet(key)) return found;
  if (auto found = searchOtherNames(key)) return found;
  return searchShortenedNames(key);
}

std::optional<ObjectRecord> OVFindByNameController::searchNames(const std::string& key) {
  auto rows = OVDatabaseManager::getObject().loadDataFromDB(kNameSearch, {ov::Value(key), storedNumberForKey(key)});
  if (!rows || rows->empty()) return std::nullopt;
  ObjectRecord found = std::move(rows->front());
  found.erase("branch");
  return found;
}

std::optional<ObjectRecord> OVFindByNameController::searchOtherNames(const std::string& key) {
  auto rows = OVDatabaseManager::getObject().loadDataFromDB(kOtherNameSearch, {ov::Value(key)});
  if (!rows || rows->empty()) return std::nullopt;
  return std::move(rows->front());
}

std::optional<ObjectRecord> OVFindByNameController::searchShortenedNames(const std::string& key) {
  std::vector<ov::Value> keys;
  for (const char* word : kKindWords) keys.emplace_back(key + word);
  auto rows = OVDatabaseManager::getObject().loadDataFromDB(kShortenedNameSearch, keys);
  // A name that two objects shorten to ("Owl": the Owl Nebula, the Owl Cluster) is no one's.
  if (!rows || rows->size() != 1) return std::nullopt;
  return std::move(rows->front());
}

std::optional<ObjectRecord> OVFindByNameController::searchCatalogNumber(const std::string& key) {
  // The prefix is the key without the digits at both ends; the number is
  // what follows the prefix's length.
  size_t from = 0, to = key.size();
  while (from < to && isDigit(key[from])) ++from;
  while (to > from && isDigit(key[to - 1])) --to;
  const std::string prefix = key.substr(from, to - from);
  const std::optional<int64_t> number = wholeNumber(key.substr(prefix.size()));
  // Catalogue numbers start at 1 ("C0" would be every object outside Caldwell's list).
  if (prefix.empty() || !number || *number < 1) return std::nullopt;
  const ov::Value* entry = ov::find(m_DBMappingDict, prefix);
  if (!entry || !entry->dict()) return std::nullopt;
  const std::string table = stringFrom(*entry->dict(), "table"), column = stringFrom(*entry->dict(), "column");

  // Only a table and column of the catalogue's own schema, spelt as the
  // schema spells them, go into the statement.
  OVDatabaseManager& db = OVDatabaseManager::getObject();
  auto schema = db.loadDataFromDB(
      "SELECT m.name AS tableName, p.name AS columnName FROM sqlite_master AS m, pragma_table_info(m.name) AS p "
      "WHERE m.type = 'table' AND m.name NOT LIKE 'sqlite\\_%' ESCAPE '\\' AND m.name = ?1 AND p.name = ?2",
      {ov::Value(table), ov::Value(column)});
  if (!schema || schema->empty()) {
    OV_LOG_WARN("find: the prefix table names %s.%s, which is not in the catalogue", table.c_str(), column.c_str());
    return std::nullopt;
  }
  const std::string sql = "SELECT * FROM " + quoted(stringFrom(schema->front(), "tableName")) + " WHERE " +
                          quoted(stringFrom(schema->front(), "columnName")) + " = ?1 LIMIT 1";
  auto rows = db.loadDataFromDB(sql, {ov::Value(*number)});
  if (!rows || rows->empty()) return std::nullopt;
  return std::move(rows->front());
}

std::optional<ObjectRecord> OVFindByNameController::searchForPlanet(const std::string& text) {
  const std::string key = searchKey(text);
  if (key.empty()) return std::nullopt;
  for (const ObjectRecord& row : PlanetsAndMoonsTable::instance().getArray())
    if (searchKey(stringFrom(row, "bestname")) == key) return row;
  return std::nullopt;
}

void OVFindByNameController::performSearch(ov::kit::TextField& field) {
  std::string text;
  for (char c : field.text())
    if (c != ' ') text += c;
  if (text.empty()) {
    showAlert("Nothing to center");
    return;
  }
  if (searchKey(text) == "TESLA") {
    OVPrefs::getObject().turnOn(OVPrefFlag::RoadsterMarker);
    return;
  }
  std::optional<ObjectRecord> found = searchFor(text);
  if (!found) {
    showAlert("No such object");
    return;
  }
  field.resignFirstResponder();
  ov::Notification n{.name = OVNotificationName::centerWithUUID, .userInfo = std::move(*found), .object = this};
  ov::NotificationCenter::defaultCenter().post(n);
}

void OVFindByNameController::showAlert(const std::string& message) {
  OVError::alert(std::nullopt, ov::localized(message), ov::localized("OK"));
}

void OVFindByNameController::centerButton() { performSearch(*textField()); }

void OVFindByNameController::cancelButton() {
  textField()->resignFirstResponder();
  // Back to the screen it came from: the Find menu in its window, or the
  // sky under the main navigation on a phone.
  if (ov::kit::NavigationController* nav = navigationController(); nav && nav->viewControllers().size() > 1) {
    nav->popViewController(true);
  } else if (m_View) {
    m_View->removeFromSuperview();
  }
}

const std::shared_ptr<ov::kit::TextField>& OVFindByNameController::textField() {
  view();
  return m_TextEntryThing;
}
const std::shared_ptr<ov::kit::Label>& OVFindByNameController::promptLabel() {  // offered
  view();
  return m_WhatDoYouWantToFindLabel;
}
const std::shared_ptr<ov::kit::Button>& OVFindByNameController::centerButtonView() {  // offered
  view();
  return m_CenterButton;
}
const std::shared_ptr<ov::kit::Button>& OVFindByNameController::cancelButtonView() {  // offered
  view();
  return m_CancelButton;
}

void OVFindByNameController::loadView() {
  using namespace ov::kit;
  OVThemeManager& theme = OVThemeManager::getObject();
  constexpr float kWidth = 320, kHeight = 170, kMargin = 20, kButtonWidth = 120, kButtonHeight = 36;
  m_View = View::make(Rect{0, 0, kWidth, kHeight});
  m_View->setBackgroundColor(theme.getColorForTheme(44));
  m_View->setAutoresizingMask(FlexibleWidth);

  m_WhatDoYouWantToFindLabel = View::make<Label>(Rect{kMargin, 14, kWidth - 2 * kMargin, 28});
  m_WhatDoYouWantToFindLabel->setText(ov::localized("Name or catalogue number (M42, NGC 224, Vega)"));
  m_WhatDoYouWantToFindLabel->setFont(Font::system(15));
  m_WhatDoYouWantToFindLabel->setAdjustsFontSizeToFitWidth(true, 0.6f);
  m_WhatDoYouWantToFindLabel->setTextColor(theme.getColorForTheme(26));
  m_WhatDoYouWantToFindLabel->setAutoresizingMask(FlexibleWidth);

  m_TextEntryThing = View::make<TextField>(Rect{kMargin, 50, kWidth - 2 * kMargin, 36});
  m_TextEntryThing->setBackgroundColor(theme.getColorForTheme(28));
  m_TextEntryThing->setTextColor(theme.getColorForTheme(30));
  m_TextEntryThing->setCornerRadius(5);
  m_TextEntryThing->setShowsClearButton(true);
  m_TextEntryThing->setAutoresizingMask(FlexibleWidth);
  m_TextEntryThing->setReturnAction([this](TextField& field) { performSearch(field); });

  auto button = [&](const char* title, float x, void (OVFindByNameController::*action)()) {
    auto b = View::make<Button>(Rect{x, 106, kButtonWidth, kButtonHeight});
    b->setTitle(ov::localized(title));
    // The theme's default button look: the prompt's colour, a rounded outline.
    b->setTitleColor(theme.getColorForTheme(26));
    b->setTitleColor(theme.getColorForTheme(30), StateHighlighted);
    b->setBorderColor(theme.getColorForTheme(26));
    b->setBorderWidth(1);
    b->setCornerRadius(6);
    b->addTarget(ControlEvent::TouchUpInside, [this, action](Control&) { (this->*action)(); });
    return b;
  };
  m_CenterButton = button("Center", kMargin, &OVFindByNameController::centerButton);
  m_CancelButton = button("Cancel", kWidth - kMargin - kButtonWidth, &OVFindByNameController::cancelButton);
  m_CancelButton->setAutoresizingMask(FlexibleLeftMargin);

  m_View->addSubview(m_WhatDoYouWantToFindLabel);
  m_View->addSubview(m_TextEntryThing);
  m_View->addSubview(m_CenterButton);
  m_View->addSubview(m_CancelButton);
}
