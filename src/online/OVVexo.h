#pragma once
// The observatory edition's front (edition 5, "Vexoscope"): status posts of
// the observatory's two telescopes ("vexo1obs", "vexo2obs") parsed into
// status records, the status panel they update through "vexoStatusUpdate",
// and the handler of the edition's menu commands ("vexoCommand"). The social
// network itself is not reached: the adapter's fetches do nothing, so status
// arrives only as "vexoStatusUpdate" (the test harness posts one).

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Value.h"
#include "platform/kit/BadgeView.h"
#include "platform/kit/Bitmap.h"
#include "platform/kit/Button.h"
#include "platform/kit/Label.h"
#include "platform/kit/ViewController.h"

using OVVexoStatusRecord = ov::Dict;

// The account adapter: keeps the account it follows; fetches nothing.
class TwitterAdapter {
 public:
  explicit TwitterAdapter(std::string followName) : m_FollowName(std::move(followName)) {}
  const std::string& followName() const { return m_FollowName; }
  void refreshTwitterFeedWithCompletion(const std::function<void(const std::vector<ov::Dict>&)>&) {}

 private:
  std::string m_FollowName;
};

struct TwitterProfile {
  std::string name, screenName, url, profileImageUrl, profileBannerUrl;
  double followerCount = 0, followingCount = 0;
  static TwitterProfile fromJSON(const ov::Dict& json, double screenScale);
};

class OVTwitterFeedController {
 public:
  static OVTwitterFeedController& getObject();
  static void resetForTesting();
  OVTwitterFeedController();

  // The status in a post's text for an account.
  static OVVexoStatusRecord parseVexoStatus(const std::string& text, const std::string& account);
  // {screen_name, name, text} of a post ({"user": {"screen_name", "name"}, "text"}),
  // with the parsed status under "status" for the observatory's accounts.
  OVVexoStatusRecord grabImportantStuff(const ov::Dict& post);
  const std::vector<std::string>& feedNames() const { return m_FeedNames; }
  void startTwitterUpdatesWithInterval(double seconds);
  void stopTwitterUpdates();

 private:
  void loadTwitterData();
  std::vector<std::string> m_FeedNames;
  std::vector<OVVexoStatusRecord> m_ParsedArray;
  ov::TimerHandle m_TwitterUpdateTimer;
  ov::ObserverToken m_Observer;
};

// The status panel: for each telescope a button showing the observatory
// (outline: offline; opened: shutter open; filled: ready or calibrating),
// tinted by state, with the telescope's number as a badge, and labels for
// the instrument (or the state) and the institution. It fills the width of
// the view it is put in, the two telescopes side by side; a phone turned to
// landscape hides it (the sky needs the height), portrait and tablets show it.
class OVVexoViewController : public ov::kit::ViewController {
 public:
  static OVVexoViewController& getObject();
  static std::shared_ptr<OVVexoViewController> shared();
  static void resetForTesting();
  OVVexoViewController();

  void loadView() override;
  void updateStatus(const OVVexoStatusRecord& record);
  // 0 offline, 1 standby (shutter open), 2 ready, 4 calibrating.
  static int stateCode(const ov::Dict* status);
  // What a telescope's labels show (1 or 2).
  std::string instrumentText(int telescope) const;
  std::string institutionText(int telescope) const;
  // The instrument page of a telescope's button (1 or 2); false when none
  // shows (an alert says so when no instrument is named).
  bool showVexoInfo(int telescope);
  // Shows or hides the panel for the orientation and lays it out across its superview.
  void adjustToOrientation();
  // The image and colour a telescope's button shows for a state code.
  struct Look {
    const char* image;
    int color;  // UI colour id
  };
  static Look lookFor(int code, bool nightVision);
  const std::shared_ptr<ov::kit::Button>& button(int telescope) const;
  const std::shared_ptr<ov::kit::BadgeView>& badge(int telescope) const;
  static std::shared_ptr<ov::kit::BadgeView> addBadge(ov::kit::View& view, const std::string& text,
                                                      ov::kit::Color color);

 private:
  struct Telescope {
    ov::Dict entry;
    std::shared_ptr<ov::kit::Label> title, institution, instrument;
    std::shared_ptr<ov::kit::Button> button;
    std::shared_ptr<ov::kit::BadgeView> badge;
  };
  void updateUI(Telescope& t);
  void layOut(float width);
  Telescope* telescopeFor(const std::string& account);

  Telescope m_Vexo1, m_Vexo2;
  ov::Dict m_VexoInstrumentXref;
  ov::ObserverToken m_Observer;
};

class OVVexoManager {
 public:
  static OVVexoManager& getObject();
  static void resetForTesting();
  OVVexoManager();
  void addToView(const std::shared_ptr<ov::kit::View>& view);
  void setCurrentState() {}

 private:
  void handleNotifications(const ov::Notification& n);
  std::shared_ptr<ov::kit::View> m_ParentView;
  ov::ObserverToken m_Observer;
};
