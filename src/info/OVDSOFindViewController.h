#pragma once
// The list of the objects of one deep-sky catalogue, made by the deep-sky
// layer for each of its collections. A row tap turns the deep-sky objects on
// and aims the sky at the record; the disclosure pushes the object's pane.
// Main thread only.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "info/OVObjectListParentFindViewController.h"

class CGLDSOCollection;

class OVDSOFindViewController : public OVObjectListParentFindViewController {
 public:
  // The deep-sky layer's list maker: one list per catalogue, given its collection.
  static void registerWithDSOManager();
  void registerCollection(CGLDSOCollection& collection, const std::string& title);
  void viewDidLoad() override;
  void didSelectRow(ov::kit::TableView&, ov::kit::IndexPath path) override;
  void selectAccessory(const ObjectRecord& record, ov::kit::TableViewCell& cell) override;
  CGLDSOCollection* collection() const { return m_Collection; }
  // The collection's records, each unpacked when its row first shows (an
  // NGC list holds some 12,700); the merge unpacks only records with a row.
  ObjectRecord* recordAt(ov::kit::IndexPath path) const override;
  std::optional<int64_t> recordUUID(ov::kit::IndexPath path) const override;
  size_t recordCount() const override;
  void mergeAttributeRows(const std::vector<ObjectRecord>& rows) override;

 private:
  CGLDSOCollection* m_Collection = nullptr;
  std::string m_CollectionTitle;
};
