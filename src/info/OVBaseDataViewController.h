#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "catalogue/SkyObject.h"
#include "info/OVFlipImageViewController.h"
#include "info/OVInfoStyle.h"
#include "platform/kit/TableView.h"
#include "platform/kit/TextView.h"

// The object panes' base: a table screen that shows one object, as its typed
// record (SkyObject: the panes read no key). It keeps it and the "More" button
// (shown only when the record's catalogue picture is in the bundle). A pane is
// made once and refilled for every object (show).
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
  // A text fact's row value: its text, empty when absent.
  static std::function<std::string()> textRow(const SkyText& t) {
    return [&t] { return t.value_or(""); };
  }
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
