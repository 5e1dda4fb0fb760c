// Finding objects by name and catalogue number in the committed catalogue,
// and the find-by-name screen's answers.

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <utility>

#include "FindFixture.h"
#include "platform/kit/TextField.h"

namespace {

std::string fileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

class FindByName : public FindTest {
 protected:
  void SetUp() override {
    FindTest::SetUp();
    if (!std::filesystem::exists(std::string(OV_RESOURCES_DIR) + "/" + OVDatabaseManager::kCatalogueFilename))
      GTEST_SKIP() << "the built-in catalogue is not there yet";
    useCommittedCatalogue();
  }
  OVFindByNameController& screen() { return OVFindByNameController::getObject(); }
};

TEST_F(FindByName, FindsNamesDesignationsAndPlanetsAsTyped) {
  struct Case {
    const char* typed;
    const char* uuid;      // of the record found; nullptr: nothing found
    const char* datatype;  // "<absent>" for a raw catalogue-star row
    const char* bestname;
  };
  const Case cases[] = {
      {"M42", "11976", "1", "M42"},
      {"m 42", "11976", "1", "M42"},
      {"  m42\n", "11976", "1", "M42"},
      {"NGC224", "10224", "1", "M31"},  // no name: NGC number 224
      {"NGC 224", "10224", "1", "M31"},
      {"ngc 224", "10224", "1", "M31"},
      {"C 2", "10040", "1", "C2"},
      {"Bow-Tie Nebula", "10040", "1", "C2"},  // proper names with blanks, as typed
      {"47 Tucanae", "10104", "1", "C106"},
      {"Great Orion Nebula", "11976", "1", "M42"},
      {"orion nebula", "11976", "1", "M42"},  // a further common name of the object
      {"Omega Nebula", "16618", "1", "M17"},  // stored "omega Nebula"
      {"Veil Nebula", "16960", "1", "C34"},
      {"April Lyrids", "9902", "8", "April Lyrids"},
      {"Orion", "9759", "6", "Orion"},
      {"boötes", "9708", "6", "Boötes"},  // upper case of ASCII letters only, on both sides
      {"Sirius", "132318", "3", "Sirius"},
      {"deneb kaitos shemali", "101560", "3", "Deneb Kaitos Shemali"},
      {"Pearce's Star", "101413", "3", "Pearce's Star"},
      {"\xCE\xB1 And", "100675", "3", "Alpheratz"},  // a proper name's designation, Greek letter and all
      {"151881", "132318", "3", "151881"},           // a catalogue star by its SAO number: data type 3, not its HD
      {"HD 48915", "132318", "<absent>", "<absent>"},
      {"SAO 151881", "132318", "<absent>", "<absent>"},
      {"HIP32349", "132318", "<absent>", "<absent>"},
      {"Jupiter", "599", "4", "Jupiter"},
      {"JUPITER", "599", "4", "Jupiter"},
      {"io", "501", "20", "Io"},
      {"Xyzzy", nullptr, nullptr, nullptr},
      {"3C273", nullptr, nullptr, nullptr},  // prefix C, number part C273
      {"M", nullptr, nullptr, nullptr},
      {"M 0", nullptr, nullptr, nullptr},
      {"C0", nullptr, nullptr, nullptr},  // not every object outside Caldwell's list
      {"M 99999999999999999999999", nullptr, nullptr, nullptr},
      {"BOÖTES", nullptr, nullptr, nullptr},
      {"", nullptr, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    std::optional<ObjectRecord> found = screen().searchFor(c.typed);
    if (!c.uuid) {
      EXPECT_FALSE(found) << c.typed << " found " << (found ? str(*found, "uuid") : "");
      continue;
    }
    ASSERT_TRUE(found) << c.typed;
    EXPECT_EQ(str(*found, "uuid"), c.uuid) << c.typed;
    EXPECT_EQ(str(*found, "datatype"), c.datatype) << c.typed;
    EXPECT_EQ(str(*found, "bestname"), c.bestname) << c.typed;
    EXPECT_FALSE(ov::find(*found, "branch")) << c.typed;
    if (std::string(c.uuid) != "599" && std::string(c.uuid) != "501") {
      EXPECT_TRUE(ov::find(*found, "raRads") && ov::find(*found, "decRads")) << c.typed;
    }
  }
  auto sirius = screen().searchFor("151881");
  ASSERT_TRUE(sirius);
  EXPECT_EQ(str(*sirius, "hdnum"), "48915");
}

// Every common name of the shipped catalogue that ends in a kind word
// (Cluster, Nebula, Galaxy), typed without it as atlases and users name the
// objects ("Praesepe" found nothing, though "Praesepe Cluster" and "Beehive"
// found M44): it finds its object where no other object's name shortens to
// the same, and never one of two objects that share the shortened name
// ("Owl": the Owl Nebula and the Owl Cluster), unless the text is that
// object's own name. Typed with their blanks, some in lower case.
TEST_F(FindByName, ACommonNameTypedWithoutItsKindWordFindsItsObjectAloneOrNothing) {
  OVDatabaseManager& catalogue = OVDatabaseManager::getObject();
  auto rows = catalogue.loadDataFromDB(
      "SELECT uuid, bestname AS name FROM DSO WHERE bestname IS NOT NULL UNION SELECT uuid, propername FROM DSO "
      "WHERE propername IS NOT NULL UNION SELECT uuid, name FROM DSOOtherNames");
  ASSERT_TRUE(rows && rows->size() > 1000);
  // The shortened names and the objects they shorten from.
  std::map<std::string, std::set<std::string>> owners;
  std::map<std::string, std::string> typedFor;
  for (const ObjectRecord& row : *rows) {
    const std::string name = str(row, "name");
    const size_t blank = name.rfind(' ');
    if (blank == std::string::npos) continue;
    const std::string word = OVFindByNameController::searchKey(name.substr(blank + 1));
    if (word != "CLUSTER" && word != "NEBULA" && word != "GALAXY") continue;
    const std::string shortened = name.substr(0, blank);
    owners[OVFindByNameController::searchKey(shortened)].insert(str(row, "uuid"));
    typedFor.emplace(OVFindByNameController::searchKey(shortened), shortened);
  }
  ASSERT_GT(owners.size(), 80u);
  int found = 0, shared = 0;
  for (const auto& [key, objects] : owners) {
    std::string typed = typedFor[key];
    if ((found + shared) % 3 == 1)
      for (char& c : typed) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    SCOPED_TRACE(typed);
    const std::optional<ObjectRecord> answer = screen().searchFor(typed);
    const bool ownName = answer && (OVFindByNameController::searchKey(str(*answer, "bestname")) == key ||
                                    OVFindByNameController::searchKey(str(*answer, "propername")) == key);
    if (objects.size() == 1) {
      ASSERT_TRUE(answer) << "found nothing";
      if (!ownName) EXPECT_EQ(str(*answer, "uuid"), *objects.begin());
      ++found;
    } else {
      if (answer && !ownName) EXPECT_EQ(objects.count(str(*answer, "uuid")), 0u) << "one of " << objects.size();
      ++shared;
    }
  }
  EXPECT_GT(found, 80);
  EXPECT_GT(shared, 0) << "the catalogue has shortened names that two objects share";
  for (const auto& [typed, uuid] : {std::pair<const char*, const char*>{"Praesepe", "12632"},
                                    {"praesepe", "12632"},
                                    {"Sombrero", "14594"},
                                    {"Wild Duck", "16705"}}) {
    const std::optional<ObjectRecord> answer = screen().searchFor(typed);
    ASSERT_TRUE(answer) << typed;
    EXPECT_EQ(str(*answer, "uuid"), uuid) << typed;
  }
  EXPECT_FALSE(screen().searchFor("Owl")) << "the Owl Nebula or the Owl Cluster";
}

TEST_F(FindByName, HostileTextFindsNothingAndChangesNothing) {
  OVDatabaseManager::getObject();  // the working copy
  const std::string path = OVDatabaseManager::getObject().databasePath();
  const std::string before = fileBytes(path);
  const std::string hostile[] = {
      "M42' OR 1=1 --",
      "NGC%",
      "%",
      "_",
      "M4_",
      "'; DROP TABLE DSO; --",
      "\"DSO\"",
      "M42\" OR \"1\"=\"1",
      "NGC 224; DELETE FROM DSO",
      std::string(200000, 'M'),
      "M" + std::string(100000, '4') + "2",
      "\xF0\x9F\x94\xAD",  // an emoji
      "\xFF\xFE",          // not UTF-8
      std::string("M4\0"
                  "2",
                  4),
  };
  for (const std::string& text : hostile) EXPECT_FALSE(screen().searchFor(text)) << text.substr(0, 40);
  EXPECT_TRUE(fileBytes(path) == before) << "the catalogue changed";
  EXPECT_TRUE(screen().searchFor("M42")) << "and still answers";
}

TEST_F(FindByName, APrefixTableNamingWhatTheCatalogueLacksFindsNothing) {
  auto entry = [](const char* table, const char* column) {
    return ov::Value(ov::Dict{{"table", table}, {"column", column}});
  };
  screen().setCatalogPrefixTable({
      {"M", entry("DSO", "messierID")},
      {"X", entry("Nowhere", "uuid")},
      {"Y", entry("DSO", "nothing")},
      {"Z", entry("DSO\" WHERE 1=1 --", "uuid")},
      {"W", entry("sqlite_master", "rootpage")},
      {"V", entry("dso", "messierid")},  // SQLite would take it; the schema spells it otherwise
      {"U", ov::Value("DSO")},
      {"T", ov::Value(ov::Dict{{"table", 5}, {"column", "uuid"}})},
  });
  EXPECT_TRUE(screen().searchFor("M13"));
  for (const char* typed : {"X1", "Y1", "Z1", "W1", "V13", "U1", "T1"})
    EXPECT_FALSE(screen().searchFor(typed)) << typed;
}

TEST_F(FindByName, TheScreenCentresOnWhatItFindsAndSaysWhenItCannot) {
  auto& field = *screen().textField();
  ov::kit::Screen::main().rootView()->addSubview(screen().view());
  ASSERT_TRUE(field.becomeFirstResponder());

  // The roadster: no search, nothing posted, whatever the case and blanks.
  for (const char* typed : {"Tesla", "TESLA", "tes la"}) {
    prefs().turnOff(OVPrefFlag::RoadsterMarker);
    field.setText(typed);
    screen().centerButton();
    EXPECT_TRUE(prefs().userSettings().isOn(OVPrefFlag::RoadsterMarker)) << typed;
    EXPECT_TRUE(posted().empty()) << typed;
  }
  EXPECT_TRUE(alerts().empty());

  field.setText("   ");
  screen().centerButton();
  EXPECT_EQ(alerts(), (std::vector<std::string>{"Nothing to center"}));
  OVError::resetForTesting();
  ov::kit::Screen::main().rootView()->subviews().back()->removeFromSuperview();

  field.setText("Xyzzy");
  screen().centerButton();
  EXPECT_EQ(alerts(), (std::vector<std::string>{"No such object"}));
  EXPECT_TRUE(posted().empty());
  ov::kit::Screen::main().rootView()->subviews().back()->removeFromSuperview();

  field.setText("m 31");
  screen().centerButton();
  ASSERT_EQ(m_Posted.size(), 1u);
  EXPECT_EQ(m_Posted[0].name, "centerWithUUID");
  EXPECT_EQ(m_Posted[0].sender, &screen());
  EXPECT_EQ(str(m_Posted[0].info, "uuid"), "10224");
  EXPECT_EQ(ov::kit::Screen::main().firstResponder(), nullptr) << "the field gave up the keyboard";
  EXPECT_TRUE(alerts().empty());
}
