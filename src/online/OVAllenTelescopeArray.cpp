/*
 * Keeps the latest telescope-array status for readers that come through getObject or, for the
 * camera, through LazyStatus. The timer or a direct fetchATAStatus starts a load whose answer ends
 * in connectionDidFinishLoading; parseStatus turns the bytes into a fresh record and publish swaps
 * it in under m_Lock. Readers take a shared pointer from status() and work on the record after the
 * lock is released. For an observing array, publish also hands the beam targets to OVExoplanets
 * before it queues the notifications.
 */
#include "online/OVAllenTelescopeArray.h"

#include <cmath>
#include <fstream>
#include <iterator>

#include "astro/Units.h"
#include "core/OVNotificationName.h"
#include "online/OVExoplanets.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/Singleton.h"
#include "platform/net/XmlEvents.h"

namespace {

// Never destroyed at exit; tests reset it.
using AllenTelescopeArrayInstance = ov::Singleton<OVAllenTelescopeArray, ov::AtExit::Keep>;

// A longer attribute or text is dropped whole, not cut, so no field holds part of a value.
constexpr size_t kMaxFieldLength = 512;
constexpr size_t kMaxBeams = 256;

// Forwards the camera's questions to the client, made at the first one.
class LazyStatus final : public OVTelescopeArrayStatus {
 public:
  int getATAState() const override { return OVAllenTelescopeArray::getObject().getATAState(); }
  bool getBeamClusterRA(double& ra, double& dec) const override {
    return OVAllenTelescopeArray::getObject().getBeamClusterRA(ra, dec);
  }
  bool isConfigured() const override { return OVAllenTelescopeArray::getObject().isConfigured(); }
};

// m_Current is the map that takes the texts: the obs map after an obs start, a beam's own map
// after a beam start. It stays on a beam after that beam ends, so obs children that follow a beam
// land in the beam's map. Before the first obs or beam it is null and texts are dropped.
class StatusParser final : public ov::XmlEventHandler {
 public:
  explicit StatusParser(OVArrayStatusRecord& status) : m_Status(status) {}

  void startElement(std::string_view name, const ov::XmlAttributes& attributes) override {
    if (name == "obs") {
      m_Status.hasObs = true;
      m_Status.obs.clear();
      m_Status.beamArray.clear();
      m_Current = &m_Status.obs;
      m_Beam = nullptr;
    } else if (name == "beam") {
      if (m_Status.beamArray.size() >= kMaxBeams) {
        // Past 256 beams the pointers are cleared, so the texts of an extra beam are dropped
        // instead of overwriting those of the last stored one.
        m_Current = nullptr;
        m_Beam = nullptr;
        return;
      }
      m_Status.beamArray.emplace_back();
      // Taken again for each new beam, because emplace_back may move the vector's records and
      // leave an older pointer dangling.
      m_Beam = &m_Status.beamArray.back();
      m_Current = &m_Beam->fields;
      attributes.forEach([this](std::string_view n, std::string_view v) {
        if (v.size() <= kMaxFieldLength) (*m_Current)[std::string(n)] = std::string(v);
      });
    }
  }

  void text(std::string_view element, std::string_view text) override {
    if (!m_Current || text.size() > kMaxFieldLength) return;
    if (element == "targetname" && m_Beam) {
      // "K752.01,5" gives "K752.01"; without a comma find returns npos and substr keeps the whole
      // text. The uncut text still goes into the beam's fields below.
      std::string first(text.substr(0, text.find(',')));
      if (first == "null") first = ov::localized("Data error");
      m_Beam->koiID = first;
      m_Beam->hasTarget = true;
    }
    (*m_Current)[std::string(element)] = std::string(text);
  }

 private:
  OVArrayStatusRecord& m_Status;
  std::map<std::string, std::string>* m_Current = nullptr;
  OVBeamRecord* m_Beam = nullptr;
};

}  // namespace

const std::string* OVBeamRecord::field(const std::string& key) const {
  auto it = fields.find(key);
  return it == fields.end() ? nullptr : &it->second;
}

// ra and dec are written only on success. RA arrives in hours and Dec in degrees: 6 h is 6 * 15 =
// 90 degrees, about 1.571 radians.
bool OVBeamRecord::lookAngle(double& ra, double& dec) const {
  const std::string* r = field("ra");
  const std::string* d = field("dec");
  if (!r || !d) return false;
  const auto hours = ov::parseXmlNumber(*r);
  const auto degrees = ov::parseXmlNumber(*d);
  if (!hours || !degrees || *hours < 0 || *hours >= 24 || *degrees < -90 || *degrees > 90) return false;
  if (*hours == 0) return false;  // the feed's "no place"
  ra = *hours * 15 / kDegreesPerRadian;
  dec = *degrees / kDegreesPerRadian;
  return true;
}

OVAllenTelescopeArray& OVAllenTelescopeArray::getObject() {
  return AllenTelescopeArrayInstance::get([] {
    auto array = std::make_unique<OVAllenTelescopeArray>();
    // Brings the first status at once; the timer started next only fires after its interval.
    array->fetchATAStatus(1);
    array->startATAUpdating();
    return array;
  });
}

OVAllenTelescopeArray* OVAllenTelescopeArray::existing() { return AllenTelescopeArrayInstance::existing(); }

void OVAllenTelescopeArray::registerProvider() {
  OVTelescopeArrayStatus::registerProvider(std::make_shared<LazyStatus>());
}

void OVAllenTelescopeArray::resetForTesting() { AllenTelescopeArrayInstance::reset(); }

OVAllenTelescopeArray::OVAllenTelescopeArray() : OVUrlServices("Telescope-array status", kServerKey) {}

OVAllenTelescopeArray::~OVAllenTelescopeArray() {
  // The timer's callback captures this, so the timer has to end before the members go.
  stopATAUpdating();
  service().quit();  // no completion reaches this object once it goes
}

// A source other than 2 takes the live path. The demonstration file passes through
// connectionDidFinishLoading like a network answer, so an unreadable or empty file also replaces
// the status with an empty one.
void OVAllenTelescopeArray::fetchATAStatus(int source) {
  m_LiveData = source;
  if (source == 2) {
    const std::string path = ov::Paths::resourcePath(std::string("online/") + kDemoFile);
    std::ifstream in(path, std::ios::binary);
    ov::UrlResult demo;
    demo.body.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    demo.ok = !demo.body.empty();
    if (!demo.ok) OV_LOG_ERROR("the demonstration status %s cannot be read", path.c_str());
    connectionDidFinishLoading(demo);
    return;
  }
  const std::string base = baseAddress();
  if (base.empty()) return;
  fetchXMLDataAsync(ov::joinUrl(base, kStatusPath), kTimeoutSeconds, "ATA Status");
}

void OVAllenTelescopeArray::startATAUpdating() {
  // Ends a running timer first, so a second call leaves one timer, not two.
  stopATAUpdating();
  m_Timer = ov::RunLoop::main().scheduleTimer(kRefreshSeconds, true, [this](ov::Timer&) { fetchATAStatus(1); });
}

void OVAllenTelescopeArray::stopATAUpdating() {
  if (m_Timer) m_Timer->invalidate();
  m_Timer.reset();
}

int OVAllenTelescopeArray::stateFromText(const std::string* text) {
  if (!text) return 4;
  if (*text == "Idle") return 1;
  // The match is exact, down to the two blanks after "Calibrating"; a text that differs at all
  // falls through to 4.
  if (*text == "Calibrating  an Object") return 2;
  if (*text == "Observing") return 3;
  return 4;
}

// One "K" name decides for the whole list: {"HD 209458", "K752.01"} gives 1, and the candidate
// query then skips the HD name.
int OVAllenTelescopeArray::targetQueryType(const std::vector<std::string>& ids) {
  for (const std::string& id : ids) {
    if (!id.empty() && id[0] == 'K') return 1;
  }
  return 2;
}

std::shared_ptr<OVArrayStatusRecord> OVAllenTelescopeArray::parseStatus(const void* data, size_t size) {
  auto status = std::make_shared<OVArrayStatusRecord>();
  StatusParser parser(*status);
  const ov::XmlWalkResult walk = ov::walkXml(data, size, parser);
  if (!walk.ok) {
    OV_LOG_INFO("the telescope-array status does not parse: %s", walk.error.c_str());
    return nullptr;
  }
  auto it = status->obs.find("state");
  status->statustext = stateFromText(status->hasObs && it != status->obs.end() ? &it->second : nullptr);
  return status;
}

void OVAllenTelescopeArray::connectionDidFinishLoading(const ov::UrlResult& result) {
  if (!result.ok) {
    // No answer: no status until the next good one.
    publish(std::make_shared<OVArrayStatusRecord>(), false);
    return;
  }
  auto status = parseStatus(result.body.data(), result.body.size());
  if (!status) {
    connnectionFailureErrorMessage(nullptr);  // the last good status stays
    return;
  }
  publish(std::move(status), true);
}

// The state and targets are copied out first, because the record is moved away under the lock.
// With `parsed` false the record is still swapped in, but m_ATAState keeps its value and no query
// or notification follows.
void OVAllenTelescopeArray::publish(std::shared_ptr<OVArrayStatusRecord> status, bool parsed) {
  const int state = status->statustext;
  std::vector<std::string> targets;
  for (const OVBeamRecord& beam : status->beamArray) {
    if (beam.hasTarget) targets.push_back(beam.koiID);
  }
  {
    std::lock_guard<std::mutex> lock(m_Lock);
    m_TopLevelDict = std::move(status);
    if (parsed) m_ATAState = state;
  }
  if (!parsed) return;
  if (state == kObserving && !targets.empty()) {
    OVExoplanets::getObject().fetchData(targets, targetQueryType(targets));
  }
  // Captures the state by value and not this, so the block does not depend on the client still
  // existing when it runs.
  ov::dispatchMain([state] {
    auto& center = ov::NotificationCenter::defaultCenter();
    if (state == kObserving) center.post(OVNotificationName::ATAStatusDataReady);
    center.post(OVNotificationName::ATAStatus);
  });
}

// The returned pointer keeps its record alive even when publish swaps in a new one meanwhile.
std::shared_ptr<const OVArrayStatusRecord> OVAllenTelescopeArray::status() const {
  std::lock_guard<std::mutex> lock(m_Lock);
  return m_TopLevelDict;
}

// kNoData is returned only until the first publish; after a failed load the empty record's default
// of 4 comes back.
int OVAllenTelescopeArray::getATAState() const {
  const auto s = status();
  return s ? s->statustext : kNoData;
}

bool OVAllenTelescopeArray::getBeamLookangle(int index, double& ra, double& dec) const {  // offered
  const auto s = status();
  if (!s || index < 0 || static_cast<size_t>(index) >= s->beamArray.size()) return false;
  return s->beamArray[static_cast<size_t>(index)].lookAngle(ra, dec);
}

// Gives the first beam with a usable place that is not "inactive", not an average over the beams.
// A beam without a state field counts too.
bool OVAllenTelescopeArray::getBeamClusterRA(double& ra, double& dec) const {
  const auto s = status();
  if (!s) return false;
  for (const OVBeamRecord& beam : s->beamArray) {
    const std::string* state = beam.field("state");
    if (state && *state == "inactive") continue;
    if (beam.lookAngle(ra, dec)) return true;
  }
  return false;
}
