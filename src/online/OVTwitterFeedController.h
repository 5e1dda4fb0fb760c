#pragma once
// The observatory edition's status feed (edition 5, "Vexoscope"): status
// posts of the observatory's two telescopes ("vexo1obs", "vexo2obs") parsed
// into status records. The social network itself is not reached: the
// adapter's fetches do nothing, so status arrives only as "vexoStatusUpdate"
// (the test harness posts one).

#include <functional>
#include <string>
#include <vector>

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Value.h"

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
  // The observatory's two telescopes' accounts.
  static constexpr const char* kVexo1 = "vexo1obs";
  static constexpr const char* kVexo2 = "vexo2obs";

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
