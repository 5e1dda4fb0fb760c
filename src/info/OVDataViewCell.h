#pragma once

#include <memory>
#include <string>

#include "platform/kit/Label.h"
#include "platform/kit/TableView.h"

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
