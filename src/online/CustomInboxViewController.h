#pragma once
// The message inbox screen: the store's records in a table (title, date,
// text, an unread mark), a tap opens a message (OVAPNManager::openMessage),
// the Edit button switches to deleting: a tap then removes the row.
// Main thread only.

#include <memory>

#include "platform/foundation/NotificationCenter.h"
#include "platform/kit/TableView.h"
#include "ui/OVParentTableViewController.h"

namespace ov::kit {
class Button;
}

class CustomInboxViewController : public OVParentTableViewController,
                                  public ov::kit::TableViewDataSource,
                                  public ov::kit::TableViewDelegate {
 public:
  static constexpr float kRowHeight = 67;

  CustomInboxViewController();
  void loadView() override;
  ov::kit::TableView& tableView();

  int numberOfRows(ov::kit::TableView&, int) override;
  ov::kit::TableViewCell::Ptr cellForRow(ov::kit::TableView& table, ov::kit::IndexPath path) override;
  void didSelectRow(ov::kit::TableView& table, ov::kit::IndexPath path) override;

  void toggleEditing();
  bool isEditing() const { return m_Editing; }
  ov::kit::Button* editButton() const { return m_EditListButton.get(); }

  // The date column: the time ("hh:mm AM") within a day of now either way, else "MM/dd/yy".
  static std::string dateText(double secondsSince2001, double now);

 private:
  std::shared_ptr<ov::kit::TableView> m_Table;
  std::shared_ptr<ov::kit::Button> m_EditListButton;
  bool m_Editing = false;
  ov::ObserverToken m_Observer;
};
