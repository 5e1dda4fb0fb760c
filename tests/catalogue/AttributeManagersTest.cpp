#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "CloudStackFixture.h"
#include "core/OVError.h"
#include "core/OVNotificationName.h"
#include "core/RNBlurModalView.h"
#include "platform/kit/Animator.h"
#include "platform/kit/Screen.h"

namespace N = OVNotificationName;
using Attr = OVAttributedObjectsManager;

namespace {

std::string show(const ov::Dict& d, const char* key) {
  const ov::Value* v = ov::find(d, key);
  return v ? v->toString() : "<absent>";
}

}  // namespace

// The favourite button's record: both marks flipped (only 1 counts as set),
// names and position where the object has them.
TEST(AttributedObjectsMapping, ComplementOfAnObjectRecord) {
  struct Case {
    ov::Dict record;
    const char* favorite;
    const char* viewed;
  };
  for (const Case& c :
       {Case{{{"favorite", 1}, {"viewed", 1}}, "0", "0"}, Case{{{"favorite", 0}, {"viewed", 0}}, "1", "1"},
        Case{{{"favorite", 2}, {"viewed", 2}}, "1", "1"}, Case{{}, "1", "1"}}) {
    ov::Dict r = c.record;
    r["uuid"] = 10031;
    const ov::Dict a = Attr::mapFullDataComplementToAttributes(r);
    EXPECT_EQ(show(a, "favorite"), c.favorite);
    EXPECT_EQ(show(a, "viewed"), c.viewed);
    EXPECT_EQ(show(a, "m_CloudUUID"), "ATTR10031");
    EXPECT_EQ(show(a, "rating"), "0");
    EXPECT_EQ(show(a, "bestname"), "<absent>");
    EXPECT_EQ(show(a, "RA_Radians"), "<absent>") << "right ascension 0 is left out";
  }
  // clang-format off
  const ov::Dict full = Attr::mapFullDataComplementToAttributes(
      {{"uuid", 10224}, {"bestname", "M31"}, {"shortdesc", "Galaxy"}, {"propername", "Andromeda"},
       {"safepropername", "Andromeda Galaxy"}, {"comboname", "M31"}, {"RA_Radians", 0.18}, {"DEC_Radians", 0.72},
       {"locked", 1}, {"datatype", 1}, {"rating", 4.5}});
  // clang-format on
  EXPECT_EQ(show(full, "description"), "Galaxy") << "the short description stands in";
  EXPECT_EQ(show(full, "propername"), "Andromeda Galaxy");
  EXPECT_EQ(show(full, "comboname"), "M31");
  EXPECT_EQ(show(full, "RA_Radians"), "0.18");
  EXPECT_EQ(show(full, "locked"), "1");
  EXPECT_EQ(show(full, "rating"), "4.5");
}

TEST(AttributedObjectsMapping, CloudRecordToObjectRecord) {
  const ov::Dict fields{{"m_CloudUUID", "ATTR10224"}, {"m_ObjectUUID", 10224}, {"m_Favorite", 1},
                        {"RA_Radians", 1.5},          {"DEC_Radians", -0.3},   {"m_ComboName", ""},
                        {"m_ObjectName", "M31"},      {"m_Locked", 1}};
  auto mapped = Attr::mapCloudRecordToOVRecord(fields);
  ASSERT_TRUE(mapped);
  EXPECT_EQ(show(*mapped, "uuid"), "10224");
  EXPECT_EQ(show(*mapped, "cloudUUID"), "ATTR10224");
  EXPECT_EQ(show(*mapped, "RA_Radians"), "1.5");
  EXPECT_EQ(show(*mapped, "DEC_Radians"), "-0.3");
  EXPECT_EQ(show(*mapped, "viewed"), "0");
  EXPECT_EQ(show(*mapped, "bestname"), "M31");
  EXPECT_EQ(show(*mapped, "comboname"), "<absent>");
  EXPECT_EQ(show(*mapped, "locked"), "<absent>");
  EXPECT_EQ(show(*mapped, "shortdesc"), "<absent>");
  ov::Dict noName = fields;
  noName.erase("m_CloudUUID");
  EXPECT_FALSE(Attr::mapCloudRecordToOVRecord(noName));
}

// A list cell's portable record: every key present, texts empty where the
// object has none, the safe proper name where it has one.
TEST(FavoritesManager, PortableDictionary) {
  auto p = OVFavoritesManager::createPortableDictionary({{"uuid", 10031}, {"favorite", 1}, {"bestname", "NGC 31"}});
  ASSERT_TRUE(p);
  EXPECT_EQ(show(*p, "m_CloudUUID"), "ATTR10031");
  EXPECT_EQ(show(*p, "hdnum"), "0");
  EXPECT_EQ(show(*p, "subClass"), "");
  EXPECT_EQ(show(*p, "comboname"), "");
  EXPECT_EQ(show(*p, "propername"), "");
  EXPECT_EQ(show(*p, "locked"), "<absent>");
  auto safe = OVFavoritesManager::createPortableDictionary(
      {{"uuid", 2}, {"propername", "Sirius"}, {"safepropername", "Sirius A"}});
  EXPECT_EQ(show(*safe, "propername"), "Sirius A");
  EXPECT_EQ(show(*safe, "safepropername"), "<absent>");
  EXPECT_EQ(show(*safe, "bestname"), "<absent>");
  EXPECT_FALSE(OVFavoritesManager::createPortableDictionary({{"uuid", 0}}));
  EXPECT_FALSE(OVFavoritesManager::createPortableDictionary({{"bestname", "x"}}));
}

class AttributeManagersTest : public CloudStackTest {
 protected:
  void SetUp() override {
    CloudStackTest::SetUp();
    if (HasFatalFailure()) return;  // no test server: the base said so
    ov::cloud::CloudDatabase::setShared(std::make_shared<ov::cloud::CloudOff>());
    startInstance();
    m_Observer.observe({N::refreshAttributeDisplays, N::setSQLViewed, N::unsetSQLViewed},
                       [this](const ov::Notification& n) { m_Heard.push_back(n); });
  }
  void TearDown() override {
    m_Observer.reset();
    ov::kit::Animator::shared().resetForTesting();
    ov::kit::Screen::resetForTesting();
    OVError::resetForTesting();
    CloudStackTest::TearDown();
  }
  size_t heard(const char* name) {
    size_t n = 0;
    for (const auto& h : m_Heard) n += h.name == name;
    return n;
  }
  ov::ObserverToken m_Observer;
  std::vector<ov::Notification> m_Heard;
};

// A user change is stored in the user database (queued for the cloud) and
// in the attribute table, then the screens hear of it.
TEST_F(AttributeManagersTest, AUserChangeReachesBothStoresThenTheScreens) {
  ov::Dict change{{"uuid", 10224}, {"favorite", 1}, {"viewed", 0}, {"bestname", "M31"}, {"m_CloudUUID", "ATTR10224"}};
  ov::NotificationCenter::defaultCenter().post(N::userChangedAttributes, change);
  ASSERT_EQ(heard(N::refreshAttributeDisplays), 1u);
  EXPECT_EQ(show(m_Heard.back().info(), "uuid"), "10224");
  ASSERT_TRUE(stored(10224));
  EXPECT_EQ(stored(10224)->favorite(), 1u);
  EXPECT_EQ(attributeRow(10224), "1/0");
  EXPECT_EQ(userDB().cloudExtension().pendingChangeSets().size(), 1u) << "the cloud is off: it waits";

  // A favourite toggle through the catalogue's own notification keeps what
  // it does not carry.
  ov::NotificationCenter::defaultCenter().post(N::setAsViewed, ov::Dict{{"uuid", 10224}, {"viewed", 1}});
  EXPECT_EQ(stored(10224)->favorite(), 1u);
  EXPECT_EQ(stored(10224)->viewed(), 1u);
  EXPECT_EQ(stored(10224)->getName(), "M31");
  EXPECT_EQ(attributeRow(10224), "1/1");

  m_Heard.clear();
  ov::NotificationCenter::defaultCenter().post(N::viewedUpdated, change);
  EXPECT_TRUE(m_Heard.empty());
}

// A list sends every mark with the one the user changed, as the attribute
// table showed them. A change from another device already in the user
// database but not yet in the table is not undone by the mark the user did
// not touch.
TEST_F(AttributeManagersTest, AMarkTheUserDidNotTouchDoesNotUndoACloudChange) {
  OVCloudManager::getObject(false)->setAttributedObjectWith({{"uuid", 10224}, {"favorite", 1}});  // from the cloud
  ASSERT_EQ(attributeRow(10224), "-");
  ov::NotificationCenter::defaultCenter().post(
      N::userChangedAttributes, ov::Dict{{"uuid", 10224}, {"favorite", 0}, {"viewed", 1}, {"locked", 0}});
  EXPECT_EQ(stored(10224)->favorite(), 1u);
  EXPECT_EQ(stored(10224)->viewed(), 1u);
  EXPECT_EQ(attributeRow(10224), "0/1");
  ASSERT_EQ(heard(N::refreshAttributeDisplays), 1u);
  EXPECT_EQ(show(m_Heard.back().info(), "favorite"), "0") << "the screens hear the record as sent";
}

// An object marked in the attribute table that the user database has no
// record of (a row carried from an older copy, or kept when the user database
// was replaced): a change of another mark makes the record from the row, so
// the favourite goes up as 1, not as 0, with the row's name. A row made for
// a change holds 0, never NULL, for the marks the change did not carry.
TEST_F(AttributeManagersTest, ARecordMadeForAChangeStartsFromTheRowTheUserSees) {
  db().setAttributes(10224, ObjectRecord{{"favorite", 1}, {"bestname", "M31"}, {"subClass", "Gxy"}});
  ASSERT_FALSE(stored(10224));
  ov::NotificationCenter::defaultCenter().post(
      N::userChangedAttributes, ov::Dict{{"uuid", 10224}, {"favorite", 1}, {"viewed", 1}, {"locked", 0}});
  ASSERT_TRUE(stored(10224));
  EXPECT_EQ(stored(10224)->favorite(), 1u);
  EXPECT_EQ(stored(10224)->viewed(), 1u);
  EXPECT_EQ(stored(10224)->getName(), "M31");
  EXPECT_EQ(stored(10224)->subclass(), "Gxy");
  EXPECT_EQ(attributeRow(10224), "1/1");

  ov::NotificationCenter::defaultCenter().post(N::userChangedAttributes, ov::Dict{{"uuid", 10300}, {"favorite", 1}});
  EXPECT_EQ(cattest::scalar(workingCopy(),
                            "SELECT typeof(favorite) || typeof(viewed) || typeof(locked) || viewed "
                            "FROM [attributed objects] WHERE uuid = 10300"),
            "integerintegerinteger0");
}

// Records from the cloud: each mapped record is written; one without a name
// is not; deletions alone still refresh the screens.
TEST_F(AttributeManagersTest, CloudChangesAreWrittenAndAnnounced) {
  auto record = [](ov::Dict fields) {
    return ov::cloud::CloudRecord{"AttributedObject", {"ATTR10400", {"orvane"}}, "t1", std::move(fields)}.toValue();
  };
  ov::NotificationCenter::defaultCenter().post(
      N::cloudRecordsChanged,
      ov::Dict{{OVNotificationKey::cloudRecordsChangedOrAdded,
                ov::Array{record({{"m_CloudUUID", "ATTR10400"}, {"m_ObjectUUID", 10400}, {"m_Viewed", 1}}),
                          record({{"m_ObjectUUID", 10300}, {"m_Viewed", 1}})}}});
  EXPECT_EQ(heard(N::setSQLViewed), 1u);
  EXPECT_EQ(heard(N::refreshAttributeDisplays), 1u);
  EXPECT_EQ(attributeRow(10400), "0/1");
  EXPECT_EQ(attributeRow(10300), "-");

  m_Heard.clear();
  ov::NotificationCenter::defaultCenter().post(
      N::cloudRecordsChanged, ov::Dict{{OVNotificationKey::cloudRecordsDeleted,
                                        ov::Array{ov::cloud::toValue(ov::cloud::RecordID{"ATTR10400", {"orvane"}}),
                                                  ov::cloud::toValue(ov::cloud::RecordID{"Something", {"orvane"}})}}});
  EXPECT_EQ(heard(N::refreshAttributeDisplays), 1u);
  EXPECT_EQ(heard(N::unsetSQLViewed), 1u);
  EXPECT_EQ(attributeRow(10400), "0/0");

  // A change fetched on the sync's queue is stored there; the screens hear
  // of it on the main thread, which builds views.
  m_Heard.clear();
  std::thread::id heardOn;
  ov::ObserverToken where;
  where.observe({N::refreshAttributeDisplays}, [&](const ov::Notification&) { heardOn = std::this_thread::get_id(); });
  std::thread sync([&] {
    ov::NotificationCenter::defaultCenter().post(
        N::cloudRecordsChanged,
        ov::Dict{{OVNotificationKey::cloudRecordsChangedOrAdded,
                  ov::Array{record({{"m_CloudUUID", "ATTR10500"}, {"m_ObjectUUID", 10500}, {"m_Viewed", 1}})}}});
  });
  sync.join();
  EXPECT_EQ(attributeRow(10500), "0/1");
  EXPECT_EQ(heard(N::refreshAttributeDisplays), 0u) << "not on the queue's thread";
  ov::RunLoop::main().runOnce();
  EXPECT_EQ(heard(N::refreshAttributeDisplays), 1u);
  EXPECT_EQ(heardOn, std::this_thread::get_id());
}

TEST_F(AttributeManagersTest, AttributeRowsForTheLists) {
  auto* manager = Attr::getObject(false);
  EXPECT_FALSE(manager->getAttributedObjectsFromSQL());
  manager->addAttributed(0);
  manager->setAttributedObject({{"uuid", 10224}, {"bestname", "M31"}, {"favorite", 1}});
  auto rows = manager->getAttributedObjectsFromSQL();
  ASSERT_TRUE(rows);
  ASSERT_EQ(rows->size(), 2u);
  for (const auto& row : *rows) EXPECT_EQ(show(row, "searchname"), show(row, "uuid") == "1976" ? "m42" : "m31");
  EXPECT_EQ(stored(1976)->getRating(), 4.21);
}

// No favourites: no list, and the message says so when asked.
TEST_F(AttributeManagersTest, FavouritesListAndItsMessage) {
  setenv("ORVANE_RESOURCES", OV_RESOURCES_DIR, 1);  // the alert's pictures
  ov::kit::Screen::main().setSize({1024, 768});
  auto layers = [] {
    int n = 0;
    for (auto& v : ov::kit::Screen::main().rootView()->subviews())
      n += dynamic_cast<RNBlurModalView*>(v.get()) != nullptr;
    return n;
  };
  auto settleAlerts = [this] {
    m_Clock->advance(0.5);
    ov::RunLoop::main().runOnce();
  };
  OVFavoritesManager& favourites = *OVFavoritesManager::getObject(false);
  favourites.showError(0);
  settleAlerts();
  EXPECT_EQ(layers(), 0) << "nothing was refused yet";
  EXPECT_EQ(favourites.getListController(), nullptr);
  EXPECT_EQ(favourites.error(), 2);
  favourites.showError(0);
  settleAlerts();
  EXPECT_EQ(layers(), 1);

  int made = 0;
  OVFavoritesManager::setListControllerMaker([&] {
    ++made;
    return std::shared_ptr<ov::kit::ViewController>();
  });
  Attr::getObject(false)->setAttributedObject({{"uuid", 10224}, {"favorite", 1}});
  favourites.getListController();
  OVFavoritesManager::setListControllerMaker(nullptr);
  EXPECT_EQ(made, 1);
}

// The cloud manager's removals and reads over a user database holding the
// records of two objects and one "Favorite" entry. Each removal takes its
// own key out of its own collection and nothing else; a read answers the
// last object it read.
TEST_F(AttributeManagersTest, CloudManagerRemovalsAndReads) {
  using ov::cloud::ObjectPtr;
  OVCloudManager& cloud = *OVCloudManager::getObject(false);
  EXPECT_EQ(OVCloudManager::getKeyString("FAVE", 42), "FAVE42");
  EXPECT_EQ(cloud.fetchAttributedObjects(DatabaseManager::kFavoriteCollection, std::nullopt), nullptr)
      << "an empty collection and no key";
  EXPECT_EQ(cloud.fetchAttributedObjects(DatabaseManager::kFavoriteCollection, "FAVE10224"), nullptr);

  auto seed = [&] {
    cloud.setAttributedObjectWith({{"uuid", 10224}, {"bestname", "M31"}, {"favorite", 1}});
    cloud.setAttributedObjectWith({{"uuid", 10400}, {"bestname", "NGC 400"}, {"viewed", 1}});
    userDB().bgDatabaseConnection().readWrite([](ov::cloud::ReadWriteTransaction& tx) {
      tx.setObject(std::make_shared<ov::cloud::ValueObject>(ov::Value("M31")), "FAVE10224",
                   DatabaseManager::kFavoriteCollection);
    });
  };
  auto keys = [&](const char* collection) {
    std::string out;
    userDB().bgDatabaseConnection().read([&](ov::cloud::ReadTransaction& tx) {
      for (const auto& k : tx.keys(collection)) out += (out.empty() ? "" : " ") + k;
    });
    return out;
  };
  struct Removal {
    const char* what;
    void (OVCloudManager::*remove)(const ov::Dict&);
    int64_t uuid;
    const char* attributedLeft;
    const char* favouritesLeft;
  };
  for (const Removal& r : {
           Removal{"attributes of M31", &OVCloudManager::removeAttributedObjectWith, 10224, "ATTR10400", "FAVE10224"},
           Removal{"favourite of M31", &OVCloudManager::removeFavoriteWith, 10224, "ATTR10224 ATTR10400", ""},
           Removal{"attributes of NGC 400", &OVCloudManager::removeAttributedObjectWith, 10400, "ATTR10224",
                   "FAVE10224"},
           Removal{"favourite of NGC 400", &OVCloudManager::removeFavoriteWith, 10400, "ATTR10224 ATTR10400",
                   "FAVE10224"},
       }) {
    SCOPED_TRACE(r.what);
    seed();
    (cloud.*r.remove)({{"uuid", r.uuid}});
    settle();  // the removals are asynchronous
    EXPECT_EQ(keys(DatabaseManager::kAttributedObjectCollection), r.attributedLeft);
    EXPECT_EQ(keys(DatabaseManager::kFavoriteCollection), r.favouritesLeft);
  }

  seed();
  auto name = [](const ObjectPtr& o) {
    if (auto a = std::dynamic_pointer_cast<OVAttributedObject>(o)) return a->getName().value_or("<no name>");
    if (auto v = std::dynamic_pointer_cast<ov::cloud::ValueObject>(o)) return v->value().toString();
    return std::string(o ? "<other>" : "<none>");
  };
  EXPECT_EQ(name(cloud.fetchAttributedObjects(DatabaseManager::kAttributedObjectCollection, std::nullopt)), "NGC 400");
  EXPECT_EQ(name(cloud.fetchAttributedObjects(DatabaseManager::kAttributedObjectCollection, "ATTR10224")), "NGC 400")
      << "the key first, then every key of the collection";
  EXPECT_EQ(name(cloud.fetchAttributedObjects(DatabaseManager::kFavoriteCollection, "FAVE10224")), "M31");
  EXPECT_EQ(cloud.fetchCloudData(DatabaseManager::kAttributedObjectCollection), nullptr) << "it reads, keeps nothing";

  // "Favorite" answers none without reading: it does not wait for a
  // transaction another thread holds, while "AttributedObject" does.
  std::promise<void> holding, release;
  std::thread writer([&] {
    userDB().bgDatabaseConnection().readWrite([&](ov::cloud::ReadWriteTransaction&) {
      holding.set_value();
      release.get_future().wait();
    });
  });
  holding.get_future().wait();
  auto favourites =
      std::async(std::launch::async, [&] { return cloud.fetchCloudData(DatabaseManager::kFavoriteCollection); });
  auto attributed = std::async(std::launch::async,
                               [&] { return cloud.fetchCloudData(DatabaseManager::kAttributedObjectCollection); });
  EXPECT_EQ(favourites.wait_for(std::chrono::seconds(5)), std::future_status::ready);
  EXPECT_EQ(attributed.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout);
  release.set_value();
  writer.join();
  EXPECT_EQ(favourites.get(), nullptr);
  EXPECT_EQ(attributed.get(), nullptr);
}
