#pragma once
// The About screen: where and when the sky is shown (place and its source,
// altitude, the sky's date and time, Julian date, sidereal time, Universal
// Time), when the solar image and the cloud map were last fetched, the
// program's name, version, build and build date, and the tell-a-friend
// button. The values are read each time the screen is shown. Main thread only.

#include <memory>
#include <string>

#include "platform/foundation/NotificationCenter.h"
#include "platform/kit/ViewController.h"

namespace ov::kit {
class Button;
class Label;
class ScrollView;
}  // namespace ov::kit

class OVInfoViewController : public ov::kit::ViewController {
 public:
  static std::shared_ptr<OVInfoViewController> getObject();
  static void resetForTesting();

  OVInfoViewController();
  void loadView() override;
  // Fills every value for the moment it is called.
  void viewWillAppear(bool animated);
  void adjustToOrientation();
  void showEmailAFriend();

  // The altitude row: "%.1f ft (%.1f m)", feet = metres x 3.28084.
  static std::string altitudeText(float metres);
  // The version line and the build date (from the build's constants).
  static std::string versionText();
  static std::string buildDateText();

  // The value shown beside a caption (tests), or empty.
  std::string value(const std::string& caption) const;
  ov::kit::Button* emailButton() const { return m_EmailAFriendButton.get(); }
  ov::kit::ScrollView* scrollView() const { return m_ScrollView.get(); }

 private:
  struct Row {
    std::string caption;
    std::shared_ptr<ov::kit::Label> title, value;
  };
  Row& row(const std::string& caption);

  std::shared_ptr<ov::kit::ScrollView> m_ScrollView;
  std::vector<Row> m_Rows;
  std::shared_ptr<ov::kit::Label> m_AppName, m_Version, m_BuildDate;
  std::shared_ptr<ov::kit::Button> m_EmailAFriendButton;
  ov::ObserverToken m_Observer;
};
