/*
 * Turns an address into pins on one shared map page. centerMapToAddress clears the old pins,
 * remembers the title and starts a search with this object as the geocoder's delegate; the answer
 * comes back through forwardGeocoderFoundLocation or forwardGeocoderError. The pins take their
 * title from m_PlacemarkTitle, so it has to belong to the latest request.
 */
#include "online/OVNSNMapViewController.h"

#include "astro/Units.h"
#include "core/OVError.h"
#include "core/OVPrefs.h"
#include "core/OVState.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/Singleton.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/media/Image.h"

namespace {

// Never destroyed at exit; tests reset it.
using NSNMapViewControllerInstance = ov::Singleton<OVNSNMapViewController, ov::AtExit::Keep>;

}  // namespace

std::shared_ptr<OVNSNMapViewController> OVNSNMapViewController::getObject() {
  return NSNMapViewControllerInstance::getShared();
}

void OVNSNMapViewController::resetForTesting() { NSNMapViewControllerInstance::reset(); }

void OVNSNMapViewController::loadView() {
  float w = 0, h = 0;
  getScreenSize(w, h);
  // A screen size of zero falls back to 320 by 480, so the map does not start with an empty frame.
  m_MapView = std::make_shared<ov::kit::MapView>(ov::kit::Rect{0, 0, w > 0 ? w : 320, h > 0 ? h : 480});
  // The map is kept by the page only (not in the image cache): it is large
  // and shown rarely.
  const std::string path = ov::Paths::resourcePath(kMapImage);
  // An empty path skips the load and takes the same way as an unreadable image: a warning, and a
  // map that still works for pins.
  if (auto image = path.empty() ? std::nullopt : ov::Image::load(path)) {
    m_MapView->setMapImage(ov::kit::Bitmap::fromImage(*image));
  } else {
    OV_LOG_WARN("the Earth map %s cannot be read: the map page shows its pins on a plain ground", kMapImage);
  }
  m_View = m_MapView;
}

ov::kit::MapView& OVNSNMapViewController::mapView() {
  // Loads the page if need be; m_MapView is null until loadView has run.
  view();
  return *m_MapView;
}

void OVNSNMapViewController::centerMapToAddress(const std::string& address, const std::string& placemarkTitle) {
  // Makes sure m_MapView exists before its pins are removed below.
  view();
  setTitle(placemarkTitle);
  m_PlacemarkTitle = placemarkTitle;
  // The pins of the event shown before would stand for this one.
  m_MapView->removeAllAnnotations();
  // Made at the first search and then kept. When make returns nothing the pointer stays null, so
  // the next search tries again.
  if (!m_ForwardGeocoder) m_ForwardGeocoder = ov::ForwardGeocoder::make(*this);
  if (!m_ForwardGeocoder) {
    OV_LOG_INFO("no geocoding service: the map page cannot look up \"%s\"", address.c_str());
    OVError::alert(getAppName(), ov::localized("The map service is not configured"), "");
    return;
  }
  // Read from the user defaults for each search, so a changed key counts from the next one on.
  m_ForwardGeocoder->setApiKey(ov::UserDefaults::standard().getString(kApiKeyKey));
  m_ForwardGeocoder->findLocation(address);
}

void OVNSNMapViewController::centerMapToCoords(float latitude, float longitude) {  // offered
  OV_LOG_INFO("Setting map to lat: %f, long=%f", latitude, longitude);
  mapView().setRegion({{latitude, longitude}, 0.5, 0.5});
}

std::string OVNSNMapViewController::statusMessage(int status, const std::string& searchQuery) {
  switch (status) {
    case ov::ForwardGeocoder::kBadKey: return ov::localized("The API key is invalid.");
    case ov::ForwardGeocoder::kTooManyQueries: return ov::localized("Too many queries has been made for this API key.");
    case ov::ForwardGeocoder::kServerError: return ov::localized("Server error, please try again.");
    case ov::ForwardGeocoder::kNotFound: {
      // The query goes in after the translation, so a translated text may have the placeholder
      // anywhere; one without it is shown unchanged.
      std::string text = ov::localized("Could not find %@");
      if (const size_t at = text.find("%@"); at != std::string::npos) text.replace(at, 2, searchQuery);
      return text;
    }
    default: return {};
  }
}

void OVNSNMapViewController::forwardGeocoderFoundLocation(ov::ForwardGeocoder& geocoder) {
  if (geocoder.status() != ov::ForwardGeocoder::kFound) {
    OVError::alert(ov::localized("Information"), statusMessage(geocoder.status(), geocoder.searchQuery()), "");
    return;
  }
  ov::kit::MapView& map = mapView();
  const auto& places = geocoder.results();
  for (const ov::GeocodedPlace& place : places) {
    map.addAnnotation({{place.latitude, place.longitude}, m_PlacemarkTitle, place.countryName});
    map.setShowsUserLocation(true);
    // The index is that of the pin just added, so with several places the last one is selected
    // last.
    map.selectAnnotation(map.annotations().size() - 1);
  }
  if (!places.empty()) OV_LOG_INFO("Country: %s", places.front().longName("country").c_str());
  if (map.showsUserLocation()) {
    float lat = 0, lon = 0;
    OVPrefs::getObject().getLatLong(OVLocationCurrent, lat, lon, nullptr);
    // The stored position is in radians and the map wants degrees: 0.5 becomes about 28.65.
    map.setUserLocation({lat * kDegreesPerRadian, lon * kDegreesPerRadian});
  }
  // With several places no region is set here, since no single one of them is the answer.
  if (places.size() == 1) map.setRegion({{places[0].latitude, places[0].longitude}, 0.15, 0.15});
}

void OVNSNMapViewController::forwardGeocoderError(ov::ForwardGeocoder&, const std::string& message) {
  OVError::alert(getAppName(), message, "");
}
