#include "online/CustomInboxViewController.h"

#include <cmath>

#include "core/OVNotificationName.h"
#include "info/OVInfoStyle.h"
#include "online/OVAPNManager.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/DateTime.h"
#include "platform/foundation/Localization.h"
#include "platform/kit/Button.h"
#include "platform/kit/Label.h"

namespace {
// Seconds from 1970 to 2001-01-01 00:00:00 UTC, the records' reference date.
constexpr double kSince1970 = 978307200;

class InboxCell : public ov::kit::TableViewCell {
 public:
  InboxCell() : TableViewCell(ov::kit::TableViewCellStyle::Default, "InboxCell") {
    auto label = [&](ov::kit::Rect r, const ov::kit::Font& f, ov::kit::Color c) {
      auto l = ov::kit::View::make<ov::kit::Label>(r);
      l->setFont(f);
      l->setTextColor(c);
      contentView().addSubview(l);
      return l;
    };
    title = label({26, 6, 200, 22}, ov::kit::Font::boldSystem(16), OVInfoStyle::ui(22, ov::kit::Color::white(0.95f)));
    title->setAutoresizingMask(ov::kit::FlexibleWidth);
    date =
        label({230, 6, 80, 20}, ov::kit::Font::system(13), OVInfoStyle::ui(21, ov::kit::Color::rgba(0.6f, 0.75f, 1)));
    date->setAutoresizingMask(ov::kit::FlexibleLeftMargin);
    date->setAlignment(ov::kit::TextAlignment::Right);
    text = label({26, 28, 280, 36}, ov::kit::Font::system(13), ov::kit::Color::white(0.75f));
    text->setNumberOfLines(2);
    text->setAutoresizingMask(ov::kit::FlexibleWidth);
    unread = ov::kit::View::make(ov::kit::Rect{8, 13, 10, 10});
    unread->setCornerRadius(5);
    unread->setBackgroundColor(ov::kit::Color::rgba(0.3f, 0.6f, 1));
    contentView().addSubview(unread);
    setSelectionShown(false);
  }
  std::shared_ptr<ov::kit::Label> title, date, text;
  std::shared_ptr<ov::kit::View> unread;
};
}  // namespace

std::string CustomInboxViewController::dateText(double secondsSince2001, double now) {
  const double t = secondsSince2001 + kSince1970;
  if (std::fabs(now - t) < 86400) return ov::DateTime::format(t, "%I:%M %p");
  return ov::DateTime::format(t, "%m/%d/%y");
}

CustomInboxViewController::CustomInboxViewController() {
  setTitle(ov::localized("Inbox"));
  m_Observer.observe({OVNotificationName::refreshMessages}, [this](const ov::Notification&) {
    if (m_Table) m_Table->reloadData();
  });
}

void CustomInboxViewController::loadView() {
  m_View = ov::kit::View::make(ov::kit::Rect{0, 0, 320, 480});
  m_View->setAutoresizingMask(ov::kit::FlexibleSize);
  m_View->setBackgroundColor(OVInfoStyle::ui(5, ov::kit::Color::rgba(0.05f, 0.06f, 0.1f)));
  m_EditListButton = ov::kit::View::make<ov::kit::Button>(ov::kit::Rect{252, 4, 60, 30});
  m_EditListButton->setAutoresizingMask(ov::kit::FlexibleLeftMargin);
  m_EditListButton->setTitle(ov::localized("Edit"));
  m_EditListButton->setFont(ov::kit::Font::boldSystem(16));
  m_EditListButton->setTitleColor(OVInfoStyle::ui(3, ov::kit::Color::white(0.95f)));
  m_EditListButton->addTarget(ov::kit::ControlEvent::TouchUpInside, [this](ov::kit::Control&) { toggleEditing(); });
  m_View->addSubview(m_EditListButton);
  m_Table = ov::kit::View::make<ov::kit::TableView>(ov::kit::Rect{0, 38, 320, 442});
  m_Table->setAutoresizingMask(ov::kit::FlexibleSize);
  m_Table->setBackgroundColor(OVInfoStyle::ui(5, ov::kit::Color::rgba(0.05f, 0.06f, 0.1f)));
  m_Table->setSeparatorColor(ov::kit::Color::clear());
  m_Table->setRowHeight(kRowHeight);
  m_Table->setDataSource(this);
  m_Table->setDelegate(this);
  m_View->addSubview(m_Table);
  OVAPNManager::getObject();
  m_Table->reloadData();
}

ov::kit::TableView& CustomInboxViewController::tableView() {  // offered
  view();
  return *m_Table;
}

int CustomInboxViewController::numberOfRows(ov::kit::TableView&, int) {
  return static_cast<int>(OVAPNManager::getObject().getMessageArray().size());
}

ov::kit::TableViewCell::Ptr CustomInboxViewController::cellForRow(ov::kit::TableView& table, ov::kit::IndexPath path) {
  const ov::Array& records = OVAPNManager::getObject().getMessageArray();
  if (path.row < 0 || path.row >= static_cast<int>(records.size())) return nullptr;
  auto cell = std::dynamic_pointer_cast<InboxCell>(table.dequeueReusableCell("InboxCell"));
  if (!cell) cell = std::make_shared<InboxCell>();
  const ov::Dict& r = *records[path.row].dict();
  cell->title->setText(ov::getString(r, "title").value_or(""));
  cell->text->setText(ov::getString(r, "description").value_or(""));
  const auto date = ov::getDouble(r, "date");
  cell->date->setText(date ? dateText(*date, ov::Clock::current().wallTime()) : "");
  const ov::Value* read = ov::find(r, "is_read");
  cell->unread->setHidden(read && read->toBool());
  cell->setBackgroundColor(ov::kit::Color::clear());
  cell->setAccessoryType(ov::kit::TableViewCellAccessory::DisclosureIndicator);
  return cell;
}

void CustomInboxViewController::didSelectRow(ov::kit::TableView& table, ov::kit::IndexPath path) {
  table.deselectRow(path, false);
  if (m_Editing) {
    ov::NotificationCenter::defaultCenter().post(OVNotificationName::deleteMessage,
                                                 ov::Dict{{OVNotificationKey::whichRow, path.row}});
    table.reloadData();
    return;
  }
  OVAPNManager::getObject().openMessage(static_cast<size_t>(path.row), navigationController());
  table.reloadData();
}

void CustomInboxViewController::toggleEditing() {
  m_Editing = !m_Editing;
  m_EditListButton->setTitle(m_Editing ? ov::localized("Cancel") : ov::localized("Edit"));
}
