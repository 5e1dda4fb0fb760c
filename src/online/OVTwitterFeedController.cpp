// offered file: the observatory edition's status feed; no menu of this edition opens it.
#include "online/OVTwitterFeedController.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <string_view>

#include "core/OVNotificationName.h"
#include "platform/foundation/Singleton.h"
#include "platform/foundation/UserDefaults.h"

namespace {

// Never destroyed at exit; tests reset it.
using TwitterFeedControllerInstance = ov::Singleton<OVTwitterFeedController, ov::AtExit::Keep>;

// The number at the start of a text, written the same in every locale, read
// in the float range the status keeps it in: one beyond that range is none.
std::optional<float> leadingNumber(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  float value = 0;
  // Reads the longest number at the start, so "12.5C" gives 12.5. from_chars does not skip blanks
  // itself, hence the loop above.
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  // from_chars also accepts words such as "inf" and "nan" without an error; the isfinite test
  // turns those away.
  if (ec != std::errc() || end == s.data() || !std::isfinite(value)) return std::nullopt;
  return value;
}

}  // namespace

// A text field that is missing becomes "" and a missing count 0, so a partial profile still gives
// a usable object.
TwitterProfile TwitterProfile::fromJSON(const ov::Dict& json, double screenScale) {
  TwitterProfile p;
  auto s = [&](const char* key) { return ov::getString(json, key).value_or(""); };
  p.name = s("name");
  p.followerCount = ov::getDouble(json, "followers_count").value_or(0);
  p.followingCount = ov::getDouble(json, "friends_count").value_or(0);
  p.screenName = s("screen_name");
  p.url = s("url");
  p.profileImageUrl = s("profile_image_url");
  // Only the first "_normal" is replaced, seven characters long: "a_normal.png" becomes
  // "a_bigger.png". An address without it stays as it is.
  if (const size_t at = p.profileImageUrl.find("_normal"); at != std::string::npos)
    p.profileImageUrl.replace(at, 7, "_bigger");
  p.profileBannerUrl = s("profile_banner_url") + (screenScale == 2 ? "/mobile_retina" : "/mobile");
  return p;
}

OVTwitterFeedController& OVTwitterFeedController::getObject() { return TwitterFeedControllerInstance::get(); }

void OVTwitterFeedController::resetForTesting() { TwitterFeedControllerInstance::reset(); }

OVTwitterFeedController::OVTwitterFeedController() {
  ov::UserDefaults& defaults = ov::UserDefaults::standard();
  // The two accounts are written before the read below, so a list stored earlier is replaced, and
  // the feed names come from what the defaults then return.
  defaults.set("twitterFeeds", ov::Array{kVexo1, kVexo2});
  defaults.synchronize();
  if (const auto v = defaults.get("twitterFeeds"); v && v->array()) {
    for (const ov::Value& name : *v->array())
      if (name.string()) m_FeedNames.push_back(*name.string());
  }
  namespace N = OVNotificationName;
  m_Observer.observe({N::TwitterAccessGranted, N::TwitterAccessDenied}, [this](const ov::Notification& n) {
    if (n.name == N::TwitterAccessGranted)
      loadTwitterData();
    else
      stopTwitterUpdates();
  });
}

// Each post handed to the callback would be parsed, stored and posted as its own vexoStatusUpdate.
// The adapter's fetch has an empty body, so the callback does not run.
void OVTwitterFeedController::loadTwitterData() {
  TwitterAdapter adapter(kVexo1);
  adapter.refreshTwitterFeedWithCompletion([this](const std::vector<ov::Dict>& posts) {
    for (const ov::Dict& post : posts)
      ov::NotificationCenter::defaultCenter().post(OVNotificationName::vexoStatusUpdate, grabImportantStuff(post));
  });
}

// Stops the earlier timer first, so that no two run side by side. A tick fetches nothing: it
// empties the parsed records, which otherwise grow with each grabImportantStuff.
void OVTwitterFeedController::startTwitterUpdatesWithInterval(double seconds) {
  stopTwitterUpdates();
  m_TwitterUpdateTimer =
      ov::RunLoop::main().scheduleTimer(seconds, true, [this](ov::Timer&) { m_ParsedArray.clear(); });
  m_ParsedArray.clear();
}

void OVTwitterFeedController::stopTwitterUpdates() {
  if (m_TwitterUpdateTimer) m_TwitterUpdateTimer->invalidate();
}

// Sets a key only when the text holds its marker, so a missing key means the post did not say.
// Markers are matched exactly, upper and lower case included.
OVVexoStatusRecord OVTwitterFeedController::parseVexoStatus(const std::string& post, const std::string& account) {
  OVVexoStatusRecord r{{"screen_name", account}};
  if (post.find("Shutter=OPEN") != std::string::npos) r["shutterStatus"] = "OPEN";
  if (post.find("Shutter=CLOSED") != std::string::npos) r["shutterStatus"] = "CLOSED";  // second, so it wins
  if (post.find("Tel ready") != std::string::npos) r["telescopeReady"] = "yes";
  if (const size_t at = post.find("Instrument="); at != std::string::npos) {
    // Pieces between ";", "=" and blanks, empty ones dropped: "DIS; Inst=UW" is DIS, Inst, UW.
    std::vector<std::string> pieces;
    std::string piece;
    // 11 is the length of "Instrument=". The loop runs to the end of the post, so later fields
    // become pieces too, but only the first and third are used.
    for (const char c : post.substr(at + 11)) {
      if (c == ';' || c == '=' || c == ' ') {
        if (!piece.empty()) pieces.push_back(piece);
        piece.clear();
      } else {
        piece += c;
      }
    }
    // The last piece has no separator after it and would be lost without this.
    if (!piece.empty()) pieces.push_back(piece);
    // Takes three pieces, the middle one being the "Inst" label. "Instrument=DIS" alone gives one
    // piece, and neither key is set.
    if (pieces.size() > 2) {
      r["instrument"] = pieces[0];
      r["institution"] = pieces[2];
    }
  }
  if (const size_t at = post.find("Temp="); at != std::string::npos) {
    // The offset skips the five characters of "Temp=". Text that does not start with a number
    // leaves the key out instead of storing 0.
    if (auto v = leadingNumber(std::string_view(post).substr(at + 5))) r["temperatureC"] = static_cast<double>(*v);
  }
  if (const size_t at = post.find("Rel Humidity="); at != std::string::npos) {
    if (auto v = leadingNumber(std::string_view(post).substr(at + 13))) r["humidity"] = static_cast<double>(*v);
  }
  return r;
}

OVVexoStatusRecord OVTwitterFeedController::grabImportantStuff(const ov::Dict& post) {
  OVVexoStatusRecord r;
  const ov::Value* user = ov::find(post, "user");
  // Stands in when the post has no user dictionary. It must outlive u, which may refer to it.
  const ov::Dict empty;
  const ov::Dict& u = user && user->dict() ? *user->dict() : empty;
  const std::string account = ov::getString(u, "screen_name").value_or("");
  const std::string body = ov::getString(post, "text").value_or("");
  r["screen_name"] = account;
  r["name"] = ov::getString(u, "name").value_or("");
  r["text"] = body;
  // Compares the text of the names. Posts of other accounts are recorded too, but without a
  // "status" key.
  if (account == kVexo1 || account == kVexo2) r["status"] = parseVexoStatus(body, account);
  m_ParsedArray.push_back(r);
  return r;
}
