// Favourites another device marked, as the sync hands them to this one (the
// cloud's records announced in "cloudRecordsChanged", written into the
// attribute table): marks by identifier alone, without a name or a kind, and
// marks of objects this catalogue does not hold. The favourites list, opened
// as a user opens it (the menu button, Find, Favorites, by taps), names each
// row as the shipped catalogue names its object, shows no row without a
// name, and leaves out the objects the catalogue does not hold, whose marks
// stay stored as they came. In a wide window and on a portrait phone.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "MenuRows.h"
#include "ShellHarness.h"
#include "catalogue/OVConstData.h"
#include "catalogue/OVDatabaseManager.h"
#include "catalogue/OVNamedStarData.h"
#include "catalogue/SkyObject.h"
#include "core/OVNotificationName.h"
#include "info/OVFavoritesList.h"
#include "info/OVFindCustomCell.h"
#include "info/OVFindViewController.h"
#include "platform/cloud/CloudRecord.h"
#include "platform/kit/Screen.h"

namespace {

// A favourite mark as another device's sync writes it: the record's name,
// the object's identifier and the mark, nothing more unless given.
ov::Value foreignMark(int64_t uuid, ov::Dict more = {}) {
  const std::string name = "ATTR" + std::to_string(uuid);
  ov::Dict fields{{"m_CloudUUID", name}, {"m_ObjectUUID", uuid}, {"m_Favorite", 1}};
  for (auto& [key, value] : more) fields[key] = value;
  return ov::cloud::CloudRecord{"AttributedObject", {name, {"orvane"}}, "t1", std::move(fields)}.toValue();
}

// The uuid of the shipped record named `name` among `records` (0: none).
int64_t uuidNamed(const std::vector<ObjectRecord>& records, const std::string& name) {
  for (const ObjectRecord& r : records)
    if (ov::getString(r, "bestname") == name) return SkyObject::uuidIn(r).value_or(0);
  return 0;
}

// The favourite mark and the name the attribute table holds for an object.
struct Stored {
  bool found = false;
  std::string favorite, name;
};
Stored storedRow(int64_t uuid) {
  auto rows = OVDatabaseManager::getObject().loadDataFromDB(
      "SELECT favorite, bestname FROM [attributed objects] WHERE uuid = ?1", {uuid});
  if (!rows || rows->empty()) return {};
  return {true, ov::getString(rows->front(), "favorite").value_or(""),
          ov::getString(rows->front(), "bestname").value_or("")};
}

}  // namespace

TEST(FavoritesListEndToEnd, AnotherDevicesMarksAreNamedFromTheCatalogueAndUnknownOnesLeftOut) {
  for (const WindowKind& w : {WindowKind{"1024x768", 1024, 768, false}, WindowKind{"phone 390x844", 390, 844, true}}) {
    SCOPED_TRACE(w.what);
    ShellHarness shell(w.width, w.height, {}, w.phone);
    shell.showToolbar();
    ASSERT_TRUE(shell.start());
    const int64_t orion = uuidNamed(OVConstData::getObject().getArray(), "Orion");
    const int64_t betelgeuse = uuidNamed(OVNamedStarData::getObject().getArray(), "Betelgeuse");
    ASSERT_GT(orion, 0);
    ASSERT_GT(betelgeuse, 0);
    // Unknown here: an identifier in the deep-sky range that no object has,
    // and one beyond every range.
    constexpr int64_t kNoSuchNebula = 99998, kNoSuchThing = 1999999999;
    ov::NotificationCenter::defaultCenter().post(
        OVNotificationName::cloudRecordsChanged,
        ov::Dict{{OVNotificationKey::cloudRecordsChangedOrAdded,
                  ov::Array{foreignMark(10224),                               // M31: no name, no kind
                            foreignMark(orion),                               // a constellation
                            foreignMark(betelgeuse, {{"m_DataType", 3}}),     // a star with its kind only
                            foreignMark(499, {{"m_DataType", 4}}),            // Mars
                            foreignMark(11976, {{"m_ObjectName", ""}}),       // M42 with an empty name
                            foreignMark(kNoSuchNebula, {{"m_DataType", 1}}),  // not in the catalogue
                            foreignMark(kNoSuchThing, {{"m_ObjectName", "Planet X"}})}}});
    shell.frames(10);
    for (int64_t uuid : {int64_t{10224}, int64_t{499}, kNoSuchNebula, kNoSuchThing})
      ASSERT_EQ(storedRow(uuid).favorite, "1") << "the sync stored the mark of " << uuid;

    // Main menu > Find > Favorites.
    ASSERT_TRUE(menurows::tapMenuPath(shell, {"Find"}));
    auto find = OVFindViewController::getObject();
    int entry = -1;
    for (size_t i = 0; i < find->entries().size(); ++i)
      if (ov::getString(find->entries()[i], "idtag") == "favorites") entry = static_cast<int>(i);
    ASSERT_GE(entry, 0);
    ASSERT_TRUE(shell.tapRow(find->tableView(), {0, entry}));
    auto list = OVFavoritesListViewController::getObject();
    ASSERT_NE(find->navigationController(), nullptr);
    ASSERT_EQ(find->navigationController()->topViewController(), list) << "the list is pushed";

    // The rows as they show, read from their cells.
    ov::kit::TableView& table = list->tableView();
    std::vector<std::string> shown;
    for (int row = 0; row < table.numberOfRows(0); ++row) {
      table.scrollToRow({0, row}, ov::kit::TableView::ScrollPosition::Nearest);
      table.layoutSubviews();
      auto* cell = dynamic_cast<OVFindCustomCell*>(table.cellForRow({0, row}));
      ASSERT_NE(cell, nullptr) << row;
      shown.push_back(cell->nameLabel().text());
    }
    std::sort(shown.begin(), shown.end());
    // As the shipped catalogue names them (the Messier list's rows, the
    // constellations' and named stars' lists, the planets' list).
    const std::vector<std::string> expected = {"Betelgeuse", "M31 - Andromeda Galaxy", "M42 - Great Orion Nebula",
                                               "Mars", "Orion"};
    EXPECT_EQ(shown, expected);
    keepPicture(shell.picture(), std::string("favorites list ") + (w.phone ? "phone" : "1024x768") + ".png");

    // The marks of the objects left out stay stored as they came.
    for (int64_t uuid : {kNoSuchNebula, kNoSuchThing}) {
      const Stored kept = storedRow(uuid);
      EXPECT_TRUE(kept.found) << uuid;
      EXPECT_EQ(kept.favorite, "1") << uuid;
    }
    EXPECT_EQ(storedRow(kNoSuchThing).name, "Planet X");
  }
}
