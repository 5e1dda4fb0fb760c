#pragma once
// The club event's map page: the event's address is handed to the forward
// geocoder (the map service's key is the user default "mapServiceAPIKey"),
// and what it finds stands as pins on the built-in Earth map, the single
// place found in the middle. The service's answers other than "found" show
// an alert saying why. No geocoding service comes with the program: without
// one installed the page says so. The event page keeps the way here hidden.

#include <memory>
#include <string>

#include "platform/kit/MapView.h"
#include "platform/kit/ViewController.h"
#include "platform/net/ForwardGeocoder.h"

class OVNSNMapViewController : public ov::kit::ViewController, public ov::ForwardGeocoder::Delegate {
 public:
  static constexpr char kApiKeyKey[] = "mapServiceAPIKey";
  static constexpr char kMapImage[] = "maps/earth_map.jpg";

  static std::shared_ptr<OVNSNMapViewController> getObject();
  static void resetForTesting();

  void loadView() override;
  // Asks the geocoder for the address; the pins of an earlier address go.
  void centerMapToAddress(const std::string& address, const std::string& placemarkTitle);
  void centerMapToCoords(float latitude, float longitude);

  void forwardGeocoderFoundLocation(ov::ForwardGeocoder& geocoder) override;
  void forwardGeocoderError(ov::ForwardGeocoder& geocoder, const std::string& message) override;

  // The alert's message for a status other than 200.
  static std::string statusMessage(int status, const std::string& searchQuery);
  ov::kit::MapView& mapView();

 private:
  std::unique_ptr<ov::ForwardGeocoder> m_ForwardGeocoder;
  std::string m_PlacemarkTitle;
  std::shared_ptr<ov::kit::MapView> m_MapView;
};
