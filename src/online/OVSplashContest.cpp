// offered file: the splash-art contest reader; no screen of this build shows a contest.
#include "online/OVSplashContest.h"

#include <cmath>
#include <limits>
#include <memory>

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/Singleton.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/media/Image.h"
#include "platform/net/XmlEvents.h"

namespace {

constexpr size_t kMaxAttributeLength = 2048;
// A uid read from a list lies within 2^53 either way, so it can never equal this fallback for an
// unset "contestUID".
constexpr int64_t kNoUID = std::numeric_limits<int64_t>::min();

// A whole number written in the text, within the exact range of a double.
std::optional<int64_t> wholeNumber(std::string_view text) {
  const auto v = ov::parseXmlNumber(text);
  // The floor test refuses "3.5" and also NaN, which differs from itself; the size test refuses
  // the infinities. What remains fits an int64_t, so the cast below is exact.
  if (!v || *v != std::floor(*v) || std::fabs(*v) > 9007199254740992.0) return std::nullopt;
  return static_cast<int64_t>(*v);
}

std::optional<int64_t> wholeField(const ov::Dict& entry, std::string_view key) {
  const auto text = ov::getString(entry, key);
  return text ? wholeNumber(*text) : std::nullopt;
}

// The start of the contest: its day, month, year, hour and minute in local
// time, with the seconds of now.
std::optional<double> startDate(const ov::Dict& entry, std::time_t now) {
  // A field that is missing or not whole, such as "12.5", gives nothing, and one such field leaves
  // the contest without a date.
  const auto day = wholeField(entry, "day"), month = wholeField(entry, "month"), year = wholeField(entry, "year"),
             hour = wholeField(entry, "hour"), minute = wholeField(entry, "min");
  if (!day || !month || !year || !hour || !minute) return std::nullopt;
  // The ranges are checked before the casts to int, so no value can overflow them. Day 31 passes
  // for every month, and mktime carries it over: 31 April becomes 1 May.
  if (*day < 1 || *day > 31 || *month < 1 || *month > 12 || *year < 1970 || *year > 9999 || *hour < 0 || *hour > 23 ||
      *minute < 0 || *minute > 59)
    return std::nullopt;
  std::tm t{};
  // Filling the struct from now supplies the seconds, the one part of the time not overwritten
  // below. A start of 14:30 parsed at 09:12:45 becomes 14:30:45.
  localtime_r(&now, &t);
  t.tm_mday = static_cast<int>(*day);
  // tm_mon counts from 0 and tm_year from 1900, so March 2024 is stored as 2 and 124.
  t.tm_mon = static_cast<int>(*month - 1);
  t.tm_year = static_cast<int>(*year - 1900);
  t.tm_hour = static_cast<int>(*hour);
  t.tm_min = static_cast<int>(*minute);
  // -1 lets mktime work out daylight saving for the contest's own date. The flag copied from now
  // could put a start in the other half of the year off by an hour.
  t.tm_isdst = -1;
  const std::time_t start = std::mktime(&t);
  if (start == static_cast<std::time_t>(-1)) return std::nullopt;
  return static_cast<double>(start);
}

// Collects entries into the caller's vector, which must outlive the parser. An entry is made from
// the attributes of its start tag alone; text inside the element is not read.
class ListParser final : public ov::XmlEventHandler {
 public:
  ListParser(std::vector<ov::Dict>& entries, std::time_t now) : m_Entries(entries), m_Now(now) {}

  void startElement(std::string_view name, const ov::XmlAttributes& attributes) override {
    // Elements past the cap are ignored, but the walk goes on, so a document broken further down
    // still fails as a whole.
    if (name != "splashcontest" || m_Entries.size() >= OVSplashContest::kMaxEntries) return;
    ov::Dict entry;
    // "date" is the start worked out below for the first entry alone; an
    // attribute of that name is never kept, on any entry.
    attributes.forEach([&](std::string_view n, std::string_view v) {
      // A value of 2048 bytes is kept and one of 2049 is dropped without dropping its entry,
      // unless it was the uid or duration, which the check below needs.
      if (n != "date" && v.size() <= kMaxAttributeLength) entry[std::string(n)] = std::string(v);
    });
    const auto uid = wholeField(entry, "uid"), duration = wholeField(entry, "duration");
    if (!uid || !duration) {
      OV_LOG_WARN("splash contest: an entry without a whole uid and duration is skipped");
      return;
    }
    // The texts are replaced by integers here because fetchArt and getSplashStatus read these two
    // with getInt.
    entry["uid"] = *uid;
    entry["duration"] = *duration;
    m_Entries.push_back(std::move(entry));
  }

  // Runs at each closing tag and works the first entry's date out again. That does no harm: the
  // date depends on the entry's other fields and a fixed now, so the result is the same each time.
  void endElement(std::string_view name) override {
    if (name != "splashcontest" || m_Entries.empty()) return;
    ov::Dict& first = m_Entries.front();
    if (auto date = startDate(first, m_Now))
      first["date"] = ov::Date{*date};
    else
      first.erase("date");
  }

 private:
  std::vector<ov::Dict>& m_Entries;
  std::time_t m_Now;
};

}  // namespace

// The list is asked for in the second step, on a finished object. An object made directly through
// the constructor sends no request until getData is called.
OVSplashContest& OVSplashContest::getObject() {
  return ov::Singleton<OVSplashContest>::get([] { return std::make_shared<OVSplashContest>(); },
                                             [](OVSplashContest& contest) { contest.getData(); });
}

void OVSplashContest::resetForTesting() { ov::Singleton<OVSplashContest>::reset(); }

OVSplashContest::OVSplashContest() : OVUrlServices("splash contest", kListKey) {}

// The worker is told to quit here, while the lock and the entries still exist, because its jobs
// use them through this object. In the base destructor they would already be gone.
OVSplashContest::~OVSplashContest() { service().quit(); }

bool OVSplashContest::getData() {
  const std::string address = baseAddress();
  if (address.empty()) return false;
  return fetchXMLDataAsync(address, kTimeout, "splash contest list");
}

// Parsing happens before the lock is taken, so readers wait only for the move. A failed fetch or
// an unreadable document keeps the old entries, while a good document without contests empties the
// list.
void OVSplashContest::connectionDidFinishLoading(const ov::UrlResult& result) {
  if (!result.ok) {
    OV_LOG_WARN("splash contest: the list did not come (%s)", result.error.c_str());
    return;
  }
  auto entries =
      parseList(result.body.data(), result.body.size(), static_cast<std::time_t>(ov::Clock::current().wallTime()));
  if (!entries) {
    OV_LOG_WARN("splash contest: the list is not a readable document; the entries are kept");
    return;
  }
  std::lock_guard<std::mutex> lock(m_EntriesLock);
  m_Array = std::move(*entries);
}

// The parser fills a local vector, so entries gathered before an error in the document are thrown
// away with it.
std::optional<std::vector<ov::Dict>> OVSplashContest::parseList(const void* bytes, size_t size, std::time_t now) {
  std::vector<ov::Dict> entries;
  ListParser parser(entries, now);
  if (!ov::walkXml(bytes, size, parser).ok) return std::nullopt;
  return entries;
}

void OVSplashContest::setEntriesForTesting(std::vector<ov::Dict> entries) {
  std::lock_guard<std::mutex> lock(m_EntriesLock);
  m_Array = std::move(entries);
}

// Hands out a copy, so the caller may keep it after the lock is released and a new list has
// replaced the entries.
std::optional<ov::Dict> OVSplashContest::getDict(size_t index) const {
  std::lock_guard<std::mutex> lock(m_EntriesLock);
  if (index >= m_Array.size()) return std::nullopt;
  return m_Array[index];
}

size_t OVSplashContest::entryCount() const {
  std::lock_guard<std::mutex> lock(m_EntriesLock);
  return m_Array.size();
}

std::string OVSplashContest::artAddress(const std::string& url) {
  if (url.empty()) return {};
  const size_t scheme = url.find("://");
  if (scheme == std::string::npos) return "https://" + url;
  if (url.starts_with("https://")) return url;
  if (url.starts_with("http://") && !ov::isPlainHttpOffLoopback(url)) return url;
  return {};
}

std::string OVSplashContest::artPath() { return ov::Paths::documentsDir() + "/" + kFileName; }

bool OVSplashContest::isAcceptableArt(const std::vector<uint8_t>& bytes, std::string* why) {
  auto refuse = [why](const char* reason) {
    if (why) *why = reason;
    return false;
  };
  // The length test comes first, so that a body of fewer than three bytes is never indexed.
  if (bytes.size() < 3 || bytes[0] != 0xFF || bytes[1] != 0xD8 || bytes[2] != 0xFF) return refuse("not a JPEG");
  auto rows = ov::ImageRows::open(bytes);
  if (!rows) return refuse("not a readable JPEG");
  // The sides are checked before the full decode, so a picture 5000 pixels wide is turned away
  // without decoding all its pixels.
  if (rows->width() > kMaxSide || rows->height() > kMaxSide) return refuse("larger than the picture cap");
  if (!ov::Image::decode(bytes.data(), bytes.size())) return refuse("a damaged JPEG");
  return true;
}

bool OVSplashContest::fetchArt() {
  const auto first = getDict(0);
  if (!first) return false;
  const auto uid = ov::getInt(*first, "uid");
  // A contest whose picture is already stored is not fetched again; with nothing stored, the
  // fallback differs from any uid of a parsed list.
  if (!uid || *uid == ov::UserDefaults::standard().getInt(kUIDKey, kNoUID)) return false;
  const std::string address = artAddress(ov::getString(*first, "url").value_or(""));
  if (address.empty()) {
    OV_LOG_WARN("splash contest: the picture's address is refused (https only)");
    return false;
  }
  const int64_t contest = *uid;
  // The job carries its own copies of the address and uid, so a list arriving meanwhile cannot
  // pair this picture with another contest. The answer true means queued, not downloaded.
  runOnWorker([this, address, contest] { download(address, contest); });
  return true;
}

void OVSplashContest::download(const std::string& address, int64_t uid) {
  const ov::UrlResult result = fetchXMLDataSync(address, kTimeout, "splash art");
  if (!result.ok) {
    OV_LOG_WARN("splash contest: the picture did not come (%s)", result.error.c_str());
    return;
  }
  std::string why;
  if (!isAcceptableArt(result.body, &why)) {
    OV_LOG_WARN("splash contest: the picture is refused: %s", why.c_str());
    return;
  }
  // The file is written before the uid is stored. If the write fails, "contestUID" keeps its old
  // value and a later fetchArt tries again; the reverse order would mark a picture as present that
  // is not.
  if (!ov::AtomicFile::write(artPath(), result.body.data(), result.body.size())) {
    OV_LOG_WARN("splash contest: cannot write %s", artPath().c_str());
    return;
  }
  ov::UserDefaults& defaults = ov::UserDefaults::standard();
  defaults.set(kUIDKey, uid);
  defaults.synchronize();
}

bool OVSplashContest::getSplashStatus() {
  const auto first = getDict(0);
  if (!first || first->empty()) return false;
  const auto uid = ov::getInt(*first, "uid");
  const auto duration = ov::getInt(*first, "duration");
  const auto found = ov::find(*first, "date");
  const ov::Date* date = found ? found->date() : nullptr;
  if (!uid || !duration || !date) return false;
  const double now = ov::Clock::current().wallTime();
  if (date->seconds < now - kStaleSeconds) return false;
  // The start itself counts and the end does not. A duration of 2 spans 172800 seconds, and 0 or
  // less never runs.
  const bool current = date->seconds <= now && now < date->seconds + static_cast<double>(*duration) * kDurationUnit;
  // The file name is the same for every contest, so only the stored uid tells whether the picture
  // on disk belongs to this one.
  return current && *uid == ov::UserDefaults::standard().getInt(kUIDKey, kNoUID);
}

ov::kit::Bitmap::Ptr OVSplashContest::getImage() {
  // Cleared first, so a picture from an earlier call is not returned once the contest has ended or
  // its file no longer loads.
  m_SplashImage = nullptr;
  if (getSplashStatus()) {
    if (auto image = ov::Image::load(artPath())) m_SplashImage = ov::kit::Bitmap::fromImage(*image);
  }
  return m_SplashImage;
}
