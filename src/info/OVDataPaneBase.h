#pragma once
// The object panes: table screens that show one object, as its typed record
// (SkyObject: the panes read no key). The base keeps it and the "More" button (shown only when the record's
// catalogue picture is in the bundle); the row cell is a title and a value.
// A pane is made once and refilled for every object (show).

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/SkyObject.h"
#include "info/OVFlipImageViewController.h"
#include "info/OVInfoPosition.h"
#include "info/OVInfoStyle.h"
#include "platform/kit/TableView.h"
#include "platform/kit/TextView.h"

// A label/value row of an object pane (reuse identifier "dataview").
class OVDataViewCell : public ov::kit::TableViewCell {
 public:
  static constexpr const char* kIdentifier = "dataview";
  OVDataViewCell();
  ov::kit::Label& title() { return *m_Title; }
  ov::kit::Label& data() { return *m_Data; }
  void set(const std::string& title, const std::string& value);
  // A row never shows a selection.
  void setSelected(bool, bool) override {}
  void layoutSubviews() override;
  // A row cell from the table's queue, or a new one, in the panes' colours.
  static std::shared_ptr<OVDataViewCell> dequeue(ov::kit::TableView& table);

 private:
  std::shared_ptr<ov::kit::Label> m_Title, m_Data;
};

class OVBaseDataViewController : public ov::kit::TableViewController {
 public:
  OVBaseDataViewController();
  void loadView() override;

  // Keeps the object (as the pane's kind), reloads, and shows "More" only
  // when the picture exists.
  virtual void show(const SkyObject& object);
  // The same for a record, read as the pane's kind.
  void registerDictionary(const ObjectRecord& record);
  // The record as handed over (what the pane passes on when it aims).
  const ObjectRecord& record() const { return m_Object.row; }
  const SkyObject& object() const { return m_Object; }
  // "Messier", "Caldwell" or "HGNGC" by the catalogues the object is in (or
  // the pane's own catalogue when set); empty when none.
  std::string getBestCatalog() const;
  // The bundle path of the record's catalogue picture ("DSOData/<catalogue>/<image>").
  std::string catalogueImagePath() const;
  bool catalogueImageExists() const;
  ov::kit::Button& rightButton() { return *m_RightButton; }
  // The details header's "?" (panes with a help page only; else none).
  ov::kit::Button* helpButton() { return m_HelpStub ? m_HelpButton.get() : nullptr; }
  // The "More" action: the pane's picture page.
  void pressMore() { rightButtonAction(); }
  // The picture page, once "More" has made it.
  const std::shared_ptr<OVFlipImageViewController>& imagePage() const { return m_ImageViewController; }

  // The description text view (its text is the object's description, else "-none-").
  const ov::kit::TextView& descriptionView() const { return *m_DescView; }
  // The texts of a section's rows as "title=value" (tests).
  std::vector<std::string> rowTexts(int section = 0);

  // Rows: a detail row shows rowContent; a description section shows the text view.
  ov::kit::TableViewCell::Ptr cellForRow(ov::kit::TableView&, ov::kit::IndexPath) override;
  struct Content {
    std::string title, value;
  };
  // One detail row: its title and its value, written when the row is shown.
  struct DetailRow {
    std::string title;
    std::function<std::string()> value;
  };
  // The detail rows of section 0, one table in the pane's own file: the
  // section's row count and rowContent follow it.
  virtual std::vector<DetailRow> detailRows() const { return {}; }
  // Section 0: the detail rows; a description section: its one row.
  int numberOfRows(ov::kit::TableView&, int section) override;
  // Section 0: the row of detailRows, its value written now.
  virtual Content rowContent(ov::kit::IndexPath p) const;
  virtual bool isDescriptionSection(int) const { return false; }
  virtual const char* descriptionIdentifier() const { return "sdiscview"; }

 protected:
  // The kind the pane shows every record as (its facts); nothing: the record's own.
  virtual std::optional<OVDataType> paneKind() const { return std::nullopt; }
  // Keeps the typed form of the record, as the pane's kind.
  void keep(const SkyObject& object) { m_Object = paneKind() ? object.as(*paneKind()) : object; }
  // Shows the kept object: reloads the rows and the "More" button.
  void reload();
  // The object's facts of the pane's kind (the pane made them so).
  template <class F>
  const F& facts() const {
    return m_Object.factsOr<F>();
  }
  // The "More" action.
  virtual void rightButtonAction() {}
  void refreshRightButton();
  // A header with an optional Go button (calling center) and "More".
  ov::kit::View& detailsHeader(const std::string& title);
  ov::kit::View& descriptionHeader(const std::string& title);
  // Section 0: the details header with that title; any other: the description header.
  std::shared_ptr<ov::kit::View> sectionHeader(int section, const std::string& details, const std::string& description);
  // The single description row: the text view inside a plain cell.
  ov::kit::TableViewCell::Ptr descriptionCell(ov::kit::TableView& table, const char* identifier);
  virtual void center() {}
  // Makes the picture page once, gives it the picture and the title, and
  // pushes it on the pane's navigation controller (when the pane has one).
  void showImagePage(const std::string& nameOrPath, const std::string& title);

  SkyObject m_Object;
  std::string m_Catalog;
  // The built-in page the details header's "?" opens, titled "Details" (none: no "?").
  const char* m_HelpStub = nullptr;
  std::shared_ptr<ov::kit::Button> m_HelpButton;
  std::shared_ptr<ov::kit::Button> m_RightButton;
  std::shared_ptr<ov::kit::Button> m_GoButton;
  std::shared_ptr<ov::kit::TextView> m_DescView;
  std::shared_ptr<OVFlipImageViewController> m_ImageViewController;
  OVInfoStyle::Header m_Header, m_DescHeader;
};

// The general pane: details (name, constellation, rise, set, then
// magnitude, peak rate, peak date and source as present) and a description.
class OVDataViewController1 : public OVBaseDataViewController {
 public:
  void show(const SkyObject& object) override;
  void center() override;

  int numberOfSections(ov::kit::TableView&) override { return 2; }
  bool isDescriptionSection(int section) const override { return section == 1; }
  float heightForRow(ov::kit::TableView&, ov::kit::IndexPath p) override { return p.section == 0 ? 24 : 600; }
  float heightForHeader(ov::kit::TableView&, int) override { return 25; }
  std::shared_ptr<ov::kit::View> viewForHeader(ov::kit::TableView&, int section) override;

 protected:
  std::optional<OVDataType> paneKind() const override { return OVDataTypeGeneral; }
  std::vector<DetailRow> detailRows() const override;
  // Rise and set at the sky date, as worked out when the object came.
  std::optional<OVInfoPosition::RiseSet> m_RiseSet;
  std::string rise() const { return m_RiseSet ? m_RiseSet->rise : ""; }
  std::string set() const { return m_RiseSet ? m_RiseSet->set : ""; }
};

// Meteor showers: name, constellation, rise, set, peak rate, peak date, source.
class OVMeteorDataPaneViewController : public OVDataViewController1 {
 protected:
  std::vector<DetailRow> detailRows() const override;
};

// Named stars: name, location, magnitude, rise, set.
class OVNamedStarDataViewController : public OVDataViewController1 {
 protected:
  std::vector<DetailRow> detailRows() const override;
};
