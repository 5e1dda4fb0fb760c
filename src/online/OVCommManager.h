#pragma once
// Messages to other people: tell-a-friend recommends the program by mail
// (a "mailto:" address handed to the desktop's mail program), and a floating
// window holds the message inbox. Main thread only.

#include <memory>
#include <string>

#include "platform/kit/ViewController.h"

namespace ov::kit {
class View;
}  // namespace ov::kit
class CustomInboxViewController;
class OVDraggable;

class OVCommManager {
 public:
  static OVCommManager& getObject();
  static void resetForTesting();
  OVCommManager();
  ~OVCommManager();

  // The floating inbox window's view: the inbox and its window are made on
  // the first call; every call unhides the window. The caller adds it to
  // the screen.
  std::shared_ptr<ov::kit::View> getBestView();
  CustomInboxViewController* inboxViewController() const { return m_InboxViewController.get(); }

  // Opens the edition's recommendation in the mail program; remembers the
  // screen that asked. Edition 4 opens nothing.
  void tellAFriend(ov::kit::ViewController* host);
  // The "mailto:" address of an edition (empty for edition 4). Subject and
  // body are percent-encoded apart, so "&", "=", "#" and line breaks in the
  // texts or the link stay inside their field. The link at the end is the
  // user setting "storeLink<edition>" (editions 1, 2, 5) or "shortLink"
  // (3, 6); empty: no link.
  static std::string mailAddress(int edition);
  ov::kit::ViewController* hostViewController() const { return m_HostVC; }

 private:
  ov::kit::ViewController* m_HostVC = nullptr;
  std::shared_ptr<CustomInboxViewController> m_InboxViewController;
  std::unique_ptr<OVDraggable> m_Draggable;
};
