#pragma once
// Messages to other people: tell-a-friend recommends the program by mail
// (a "mailto:" address handed to the desktop's mail program), a floating
// window holds the message inbox, and the text box is a small panel that
// shows a text and posts a notification when tapped. Main thread only.

#include <memory>
#include <string>

#include "platform/kit/Font.h"
#include "platform/kit/ViewController.h"

namespace ov::kit {
class TextView;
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

// A text panel ("standby, fetching news..." until filled) whose tap posts
// the notification named by selectedMessageID (nothing while none is set).
class OVTextBoxViewController : public ov::kit::ViewController {
 public:
  void loadView() override;
  void setBody(const std::string& text);
  void setBody(const std::string& text, const ov::kit::Color* color, const ov::kit::Font* font);
  std::string getBody();
  void setStyle(const ov::kit::Color* color, const ov::kit::Font* font);
  void setFrame(ov::kit::Rect frame);
  void setURL(const std::string& url) { m_BodyURL = url; }
  void selectedMessageID(const std::string& name) { m_SelectedMessage = name; }
  ov::kit::TextView& bodyView();
  // What a tap does.
  void tapped();

 private:
  std::shared_ptr<ov::kit::TextView> m_BodyView;
  std::string m_BodyURL;
  std::string m_SelectedMessage;
};
