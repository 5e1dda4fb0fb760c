#include "ui/KxMenuItem.h"

#include <cstdio>

#include "platform/foundation/Log.h"
#include "platform/kit/View.h"

std::shared_ptr<KxMenuItem> KxMenuItem::menuItem(std::string title, std::string name, ov::kit::Bitmap::Ptr image,
                                                 KxMenuTarget* target, Action action, int32_t itemID,
                                                 std::optional<std::string> userInfo,
                                                 std::shared_ptr<OVPopupMenu> subMenu, bool titleItem) {
  OV_ASSERT(!title.empty() || image || !name.empty());
  auto row = std::make_shared<KxMenuItem>();
  row->title = std::move(title);
  row->name = std::move(name);
  row->image = std::move(image);
  row->target = target;
  row->action = action;
  row->itemID = itemID;
  row->userInfo = std::move(userInfo);
  row->subMenu = std::move(subMenu);
  row->isTitleItem = titleItem;
  return row;
}

void KxMenuItem::performAction() {
  ov::kit::assertMainThread();
  // Called straight away: the row is chosen on the main thread, so waiting
  // for the main thread to run it would wait for ever.
  if (target && action) action(*target, *this);
}

std::string KxMenuItem::description() const {
  // What the row is, never where it lives: log lines are read by people and
  // compared between runs.
  return "\"" + title + "\" (" + (name.empty() ? std::string("no name") : name) + ")";
}
