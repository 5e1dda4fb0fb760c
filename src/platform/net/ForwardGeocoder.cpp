#include "platform/net/ForwardGeocoder.h"

#include <mutex>

#include "platform/foundation/RunLoop.h"

namespace ov {

namespace {
std::mutex g_MakerLock;
ForwardGeocoder::Maker& maker() {
  static auto* m = new ForwardGeocoder::Maker();
  return *m;
}
}  // namespace

// Answers are dispatched to the main loop; the link says whether the
// geocoder they belong to still lives when they get there.
struct ForwardGeocoder::Link {
  ForwardGeocoder* geocoder;
};

std::string GeocodedPlace::longName(std::string_view type) const {
  for (const auto& [t, name] : components)
    if (t == type) return name;
  return {};
}

ForwardGeocoder::ForwardGeocoder(Delegate& delegate)
    : m_Delegate(delegate), m_Link(std::make_shared<Link>(Link{this})) {}

ForwardGeocoder::~ForwardGeocoder() { m_Link->geocoder = nullptr; }

void ForwardGeocoder::findLocation(const std::string& address) {
  m_SearchQuery = address;
  m_Status = 0;
  m_Results.clear();
  lookUp(address);
}

void ForwardGeocoder::found(int status, std::vector<GeocodedPlace> places) {
  dispatchMain([link = m_Link, status, places = std::move(places)]() mutable {
    ForwardGeocoder* g = link->geocoder;
    if (!g) return;
    g->m_Status = status;
    g->m_Results = std::move(places);
    g->m_Delegate.forwardGeocoderFoundLocation(*g);
  });
}

void ForwardGeocoder::failed(std::string message) {
  dispatchMain([link = m_Link, message = std::move(message)] {
    if (ForwardGeocoder* g = link->geocoder) g->m_Delegate.forwardGeocoderError(*g, message);
  });
}

void ForwardGeocoder::setMaker(Maker m) {
  std::lock_guard<std::mutex> lock(g_MakerLock);
  maker() = std::move(m);
}

std::unique_ptr<ForwardGeocoder> ForwardGeocoder::make(Delegate& delegate) {
  Maker m;
  {
    std::lock_guard<std::mutex> lock(g_MakerLock);
    m = maker();
  }
  return m ? m(delegate) : nullptr;
}

}  // namespace ov
