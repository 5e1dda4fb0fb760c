/*
 * Checks the attributed-object record through its public interface: change tracking, key mapping,
 * freezing, building from dictionaries and cloud records, and archiving. A setter records the
 * property name and, for the first change, the previous value; clearing empties both, so the tests
 * clear a record before they look at later changes. Local and cloud names differ for the creation
 * date, and that difference runs through the key, value and changed-set checks. Copies matter in
 * two places: they are the mutable form of a frozen record, and attribute changes are applied to
 * them while the stored record stays as it was.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "catalogue/OVAttributedObject.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/PropertyList.h"

namespace {

using Names = std::set<std::string>;

// The 18 cloud-side names. The local set has the same size but holds "creationDate" where this one
// has "created", so the two sets are not interchangeable. A new synchronised field must be added
// here and to the count of 18 below.
const Names kCloudKeys = {"m_ObjectName", "m_CloudUUID", "m_Rating",   "m_Viewed",    "m_Favorite",  "m_ObjectUUID",
                          "m_DataType",   "m_Locked",    "RA_Radians", "DEC_Radians", "m_ShortDesc", "created",
                          "lastModified", "m_UserNotes", "m_Subclass", "m_ComboName", "m_Reserved1", "m_Reserved2"};

// A stored-looking record: every field set, nothing recorded.
std::shared_ptr<OVAttributedObject> storedRecord() {
  // clang-format off
  auto o = OVAttributedObject::initWithDictionary(
      "M42", 10042,
      ov::Dict{{"rating", 4.5}, {"favorite", 1}, {"viewed", 0}, {"datatype", 1}, {"locked", 1}, {"shortdesc", "Nebula"},
               {"usernotes", "seen from the hill"}, {"subClass", "EN"}, {"RA_Radians", 1.46}, {"DEC_Radians", -0.095}});
  // clang-format on
  o->setComboName("M42 / NGC 1976");
  // setComboName has just recorded a change. Without this call every copy would carry it, and the
  // exact changed sets expected further down would not match.
  o->clearChangedProperties();
  return o;
}

}  // namespace

// Change tracking, keys and values of the record base, through the one
// record class of the system.
TEST(DatabaseRecord, TracksChangesAndMapsKeys) {
  OVAttributedObject blank;
  EXPECT_FALSE(blank.changedProperties());
  EXPECT_FALSE(blank.changedCloudProperties());
  EXPECT_FALSE(blank.hasChangedProperties());
  EXPECT_FALSE(blank.hasChangedCloudProperties());
  EXPECT_EQ(blank.allCloudProperties(), kCloudKeys);
  EXPECT_EQ(blank.monitoredProperties().size(), 18u);
  EXPECT_FALSE(blank.monitoredProperties().count("created")) << "properties keep their own names";

  blank.setFavorite(0);  // an equal value still counts
  EXPECT_EQ(*blank.changedProperties(), Names{"m_Favorite"});
  EXPECT_EQ(*blank.changedCloudProperties(), Names{"m_Favorite"});
  // The record has no creation date yet, so the change shows up under its cloud name while the map
  // of originals gains no entry for it.
  blank.setCreationDate(ov::Date{1000});
  EXPECT_EQ(*blank.changedCloudProperties(), (Names{"m_Favorite", "created"}));
  EXPECT_EQ(*blank.originalCloudValues(), (ov::Dict{{"m_Favorite", 0}})) << "an unset date has no original";
  blank.setFavorite(1);
  EXPECT_EQ(*blank.originalCloudValues(), (ov::Dict{{"m_Favorite", 0}})) << "only the first change's value is kept";
  // The two results differ after clearing: the changed set is absent altogether, while the map of
  // originals is still there and merely empty.
  blank.clearChangedProperties();
  EXPECT_FALSE(blank.changedProperties());
  EXPECT_TRUE(blank.originalCloudValues()->empty());

  // Keys: creationDate travels as "created", everything else under its name.
  EXPECT_EQ(blank.cloudKeyForLocalKey("creationDate"), "created");
  EXPECT_EQ(blank.localKeyForCloudKey("created"), "creationDate");
  // Each lookup takes names from its own side. "created" is a cloud name, so asking for it as a
  // local key finds nothing, and the matching value lookup below gives null.
  EXPECT_FALSE(blank.cloudKeyForLocalKey("created"));
  EXPECT_FALSE(blank.localKeyForCloudKey("nothing"));
  for (const auto& key : kCloudKeys) EXPECT_EQ(blank.cloudKeyForLocalKey(*blank.localKeyForCloudKey(key)), key);
  EXPECT_EQ(blank.cloudValueForLocalKey("creationDate"), ov::Value(ov::Date{1000}));
  EXPECT_EQ(blank.localValueForCloudKey("created"), ov::Value(ov::Date{1000}));
  EXPECT_TRUE(blank.cloudValueForLocalKey("created").isNull());

  // From the cloud: an absent value or an unknown key changes nothing.
  EXPECT_TRUE(blank.setLocalValueFromCloudValue(ov::Value(), "m_Viewed"));
  EXPECT_TRUE(blank.setLocalValueFromCloudValue(1, "no such field"));
  EXPECT_FALSE(blank.changedProperties());
  // The return value tells refusal from indifference: null values and unknown keys give true, a
  // value that cannot fit the field gives false and leaves the field at 0.
  EXPECT_FALSE(blank.setLocalValueFromCloudValue("yes", "m_Viewed")) << "a value of the wrong kind";
  EXPECT_EQ(blank.viewed(), 0u);
  EXPECT_TRUE(blank.setLocalValueFromCloudValue(ov::Date{5}, "created"));
  EXPECT_EQ(blank.creationDate(), ov::Date{5});
}

// A frozen record refuses every assignment and keeps its value; a copy is
// the way to change it, and the copy carries the recorded changes.
TEST(DatabaseRecord, FrozenRecordsThrowAndCopiesAreMutable) {
  auto o = OVAttributedObject::initWithName("Vega");
  // Set before freezing so that there is a recorded change for the copy to inherit.
  o->setViewed(1);
  o->makeImmutable();
  try {
    o->setViewed(0);
    FAIL() << "no exception";
  } catch (const OVDatabaseObjectException& e) {
    EXPECT_STREQ(e.what(), "Attempting to mutate immutable object. Class = OVAttributedObject, property = m_Viewed");
    EXPECT_STREQ(OVDatabaseObjectException::name(), "STDatabaseObjectException");
    EXPECT_NE(e.recoverySuggestion().find("create a copy via [object copy]"), std::string::npos);
  }
  EXPECT_EQ(o->viewed(), 1u);
  // The cloud path throws on a frozen record too; it does not report the refusal through its false
  // result.
  EXPECT_THROW(o->setLocalValueFromCloudValue(0, "m_Viewed"), OVDatabaseObjectException);

  auto copy = o->attributedCopy();
  EXPECT_FALSE(copy->isImmutable());
  EXPECT_EQ(copy->changedProperties(), o->changedProperties());
  copy->setViewed(0);
  EXPECT_EQ(copy->viewed(), 0u);
  EXPECT_EQ(o->viewed(), 1u);
}

// An attribute record yields "ATTR<uuid>" and the fields it carries; a
// missing key gives 0 or no text.
TEST(AttributedObject, BuildsFromAttributeRecordsNamesAndCloudRecords) {
  // The fraction of 0.75 tells truncation from rounding: 1700000000.75 must become 1700000000,
  // whereas rounding would give 1700000001. The clock has to be in place before the record is
  // built, because the dates are taken then.
  ov::Clock::install(std::make_shared<ov::VirtualClock>(1.7e9 + 0.75));
  auto o =
      OVAttributedObject::initWithDictionary(std::nullopt, 10031, ov::Dict{{"favorite", "1"}, {"RA_Radians", 1.5}});
  ov::Clock::install(nullptr);
  EXPECT_EQ(o->getCloudUUID(), "ATTR10031");
  EXPECT_EQ(o->getObjectUUID(), 10031u);
  EXPECT_FALSE(o->getName());
  // The dictionary held the text "1", so building from an attribute record converts numeric text
  // to a number.
  EXPECT_EQ(o->favorite(), 1u);
  EXPECT_EQ(o->raRadians(), 1.5);
  EXPECT_EQ(o->decRadians(), 0.0);
  EXPECT_EQ(o->getRating(), 0.0);
  EXPECT_EQ(o->locked(), 0u);
  EXPECT_FALSE(o->getShortDesc());
  EXPECT_FALSE(o->comboName());
  EXPECT_EQ(o->creationDate(), ov::Date{1.7e9}) << "whole seconds";
  EXPECT_EQ(o->lastModified(), o->creationDate());
  // Built from a name alone, the record has uuid 0, and the cloud identifier still follows the
  // "ATTR" plus uuid pattern.
  EXPECT_EQ(OVAttributedObject::initWithName("x")->getCloudUUID(), "ATTR0");

  using ov::cloud::CloudRecord;
  CloudRecord r{"AttributedObject", ov::cloud::RecordID{"ATTR7", ov::cloud::ZoneID{"orvane"}}, "t1",
                ov::Dict{{"m_CloudUUID", "ATTR999"}, {"m_Favorite", 1}, {"m_ObjectName", "Vega"}}};
  auto fromCloud = OVAttributedObject::initWithRecord(r);
  ASSERT_TRUE(fromCloud);
  EXPECT_EQ(fromCloud->getCloudUUID(), "ATTR7") << "the record name wins";
  EXPECT_EQ(fromCloud->getName(), "Vega");
  EXPECT_FALSE(fromCloud->creationDate()) << "no \"created\" field";
  // One unusable field makes the whole build give nothing, not a record with that field left out.
  r.fields["m_Favorite"] = "yes";
  EXPECT_FALSE(OVAttributedObject::initWithRecord(r)) << "a field of the wrong kind";
  r.recordType = "Favorite";
  EXPECT_FALSE(OVAttributedObject::initWithRecord(r));
}

// An attribute change on a copy assigns what it carries and nothing else.
TEST(AttributedObject, AnAttributeChangeKeepsWhatItDoesNotCarry) {
  auto stored = storedRecord();
  const auto created = stored->creationDate();
  auto change = stored->attributedCopy();
  // The uuid leaves no trace in the changed set, although a setter would count even an equal
  // value. lastModified does appear, though the dictionary does not carry it.
  change->assignAttributes(ov::Dict{{"uuid", 10042}, {"favorite", 0}});
  EXPECT_EQ(*change->changedCloudProperties(), (Names{"m_Favorite", "lastModified"}));
  EXPECT_EQ(change->favorite(), 0u);
  EXPECT_EQ(change->userNotes(), "seen from the hill");
  EXPECT_EQ(change->creationDate(), created);
  EXPECT_EQ(change->comboName(), "M42 / NGC 1976");
  EXPECT_EQ(change->locked(), 1u);
}

// The archive keeps every field but the reserved texts, the data type
// included, and a decoded record has nothing recorded; what is not an
// archive decodes to nothing.
TEST(AttributedObject, ArchiveRoundTrip) {
  auto o = storedRecord();
  // Two different dates, so that swapped fields would show. The setters also record changes on the
  // source, which makes the empty changed set of the decoded record meaningful.
  o->setCreationDate(ov::Date{1.6e9});
  o->setLastModified(ov::Date{1.65e9});
  const std::string bytes = o->archive();
  auto back = OVAttributedObject::unarchive(bytes.data(), bytes.size());
  ASSERT_TRUE(back);
  for (const auto& key : kCloudKeys) {
    if (key == "m_Reserved1" || key == "m_Reserved2") continue;
    EXPECT_EQ(back->cloudValueForCloudKey(key), o->cloudValueForCloudKey(key)) << key;
  }
  EXPECT_EQ(back->getDataType(), 1u);
  EXPECT_EQ(back->locked(), 1u);
  EXPECT_FALSE(back->changedProperties());
  EXPECT_FALSE(back->isImmutable());

  auto plist = [](const ov::Value& v) { return ov::PropertyList::serialize(v, ov::PropertyList::Format::Binary); };
  // In order: bytes that are no property list, a root that is no dictionary, a missing class name,
  // a foreign class name, text in a numeric field and a number in a date field. Each must fail
  // alone, so the later ones carry the right class name.
  for (const std::string& bad :
       {std::string("garbage"), plist(ov::Array{}), plist(ov::Dict{{"m_Locked", 1}}),
        plist(ov::Dict{{"$class", "Other"}}), plist(ov::Dict{{"$class", "OVAttributedObject"}, {"m_Locked", "one"}}),
        plist(ov::Dict{{"$class", "OVAttributedObject"}, {"created", 5}})})
    EXPECT_FALSE(OVAttributedObject::unarchive(bad.data(), bad.size()));
}
