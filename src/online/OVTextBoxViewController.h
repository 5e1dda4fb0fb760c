#pragma once
// A small text panel that shows a text and posts a notification when tapped.
// Main thread only.

#include <memory>
#include <string>

#include "platform/kit/Font.h"
#include "platform/kit/ViewController.h"

namespace ov::kit {
class TextView;
}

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
