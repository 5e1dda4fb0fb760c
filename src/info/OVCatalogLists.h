#pragma once
// The lists of the fixed catalogues: constellations and named stars (in
// sections by name), asterisms, meteor showers (the tray shows the viewed
// mark only), the objects of one deep-sky catalogue, and the other
// remarkable objects (short rows). A row tap turns that kind of object on
// and aims the sky at the record; the disclosure pushes the object's pane.
// Each list is made once and kept; its records load when its view first
// loads. Main thread only.

#include <memory>
#include <string>

#include "info/OVObjectListBase.h"
#include "info/OVSimpleListViewController1.h"

class CGLDSOCollection;

class OVConstFindViewController : public OVObjectListParentFindViewController {
 public:
  static std::shared_ptr<OVConstFindViewController> getObject();
  void viewDidLoad() override;
  void didSelectRow(ov::kit::TableView&, ov::kit::IndexPath path) override;
  void selectAccessory(const ObjectRecord& record, ov::kit::TableViewCell& cell) override;
};

class OVAsterismFindViewController : public OVObjectListParentFindViewController {
 public:
  static std::shared_ptr<OVAsterismFindViewController> getObject();
  void viewDidLoad() override;
  void didSelectRow(ov::kit::TableView&, ov::kit::IndexPath path) override;
  void selectAccessory(const ObjectRecord& record, ov::kit::TableViewCell& cell) override;
};

class OVNamedStarViewController : public OVObjectListParentFindViewController {
 public:
  static std::shared_ptr<OVNamedStarViewController> getObject();
  void viewDidLoad() override;
  void didSelectRow(ov::kit::TableView&, ov::kit::IndexPath path) override;
  // The star pane with the star's full record from the star catalogue; the
  // general pane with the list's record when the catalogue cannot give it.
  void selectAccessory(const ObjectRecord& record, ov::kit::TableViewCell& cell) override;
};

class OVMeteorFindViewController : public OVObjectListParentFindViewController {
 public:
  static std::shared_ptr<OVMeteorFindViewController> getObject();
  OVMeteorFindViewController();
  void viewDidLoad() override;
  void didSelectRow(ov::kit::TableView&, ov::kit::IndexPath path) override;
  void selectAccessory(const ObjectRecord& record, ov::kit::TableViewCell& cell) override;
};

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

class OVOtherStuffViewController : public OVSimpleListViewController1 {
 public:
  static std::shared_ptr<OVOtherStuffViewController> getObject();
  OVOtherStuffViewController();
  void loadView() override;
  // Aims, then turns the other objects (flag 54) on without a notification.
  void didSelectRow(ov::kit::TableView& table, ov::kit::IndexPath path) override;

 protected:
  int cellKind() const override { return 4; }

 private:
  ov::ObserverToken m_Observer;
};

// Forgets every catalogue list (tests).
void OVCatalogListsResetForTesting();
