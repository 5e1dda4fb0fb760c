#pragma once
// A constellation's list row beside the index bar, offered for lists to
// come: no list of this build makes it. Main thread only.

#include <memory>
#include <string>

#include "catalogue/ObjectRecord.h"
#include "info/OVObjectListBase.h"
#include "platform/kit/Button.h"
#include "platform/kit/Label.h"
#include "platform/kit/TableView.h"

// A constellation row: name and italic description, and outside the light
// and observatory editions a disclosure that stands 30 points further left
// when the table shows an index bar.
class OVConstCenterCustomCell : public ov::kit::TableViewCell {
 public:
  static constexpr float kIndexShift = 30;
  OVConstCenterCustomCell(ov::kit::Rect frame, std::string reuseIdentifier, OVListDelegate* delegate, bool withIndex);
  void registerDictionary(const ObjectRecord& record);
  ov::kit::Label& nameLabel() { return *m_Name; }
  ov::kit::Label& descLabel() { return *m_Desc; }
  ov::kit::Button* disclosureButton() { return m_Disclosure.get(); }

 private:
  OVListDelegate* m_Delegate;
  const ObjectRecord* m_Record = nullptr;
  std::shared_ptr<ov::kit::Label> m_Name, m_Desc;
  std::shared_ptr<ov::kit::Button> m_Disclosure;
};
