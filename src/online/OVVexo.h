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

 private:
  struct Telescope {
    ov::Dict entry;
    std::shared_ptr<ov::kit::Label> institution, instrument;
    std::shared_ptr<ov::kit::Button> button;
  };
  void updateUI(Telescope& t);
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
