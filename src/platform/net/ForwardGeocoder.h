#pragma once
// Finding the places of an address (forward geocoding). A geocoder is made
// for one owner, its delegate; the owner gives it the map service's key and
// asks for an address, and hears the answer on the main loop, never inside
// the asking call: a status (200 found, 500 server error, 602 not found,
// 610 bad key, 620 too many queries) with the places found, or an error
// message when the service could not be asked at all.
//
// Which service answers is the provider's business: a provider derives from
// ForwardGeocoder, looks the address up in lookUp() and answers with found()
// or failed(), at once or later, from any thread. The program makes its
// geocoders through the installed maker; with none installed there is no
// geocoding here (make() answers nothing). Tests install a scripted one.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ov {

// A place found: the middle of its region and the region's size (degrees,
// east and north positive), the country's name, and the parts of its address
// by type ("country", "locality", ...) with their long names.
struct GeocodedPlace {
  double latitude = 0, longitude = 0;
  double latitudeSpan = 0, longitudeSpan = 0;
  std::string countryName;
  std::vector<std::pair<std::string, std::string>> components;  // type, long name
  // The long name of the first part of that type ("" when there is none).
  std::string longName(std::string_view type) const;
};

class ForwardGeocoder {
 public:
  enum Status { kFound = 200, kServerError = 500, kNotFound = 602, kBadKey = 610, kTooManyQueries = 620 };

  class Delegate {
   public:
    virtual ~Delegate() = default;
    // The service answered: see status() and results().
    virtual void forwardGeocoderFoundLocation(ForwardGeocoder& geocoder) = 0;
    // The service could not be asked.
    virtual void forwardGeocoderError(ForwardGeocoder& geocoder, const std::string& message) = 0;
  };

  explicit ForwardGeocoder(Delegate& delegate);
  virtual ~ForwardGeocoder();
  ForwardGeocoder(const ForwardGeocoder&) = delete;
  ForwardGeocoder& operator=(const ForwardGeocoder&) = delete;

  void setApiKey(std::string key) { m_ApiKey = std::move(key); }
  const std::string& apiKey() const { return m_ApiKey; }
  // Asks for the places of an address; forgets the answer before.
  void findLocation(const std::string& address);
  const std::string& searchQuery() const { return m_SearchQuery; }
  int status() const { return m_Status; }
  const std::vector<GeocodedPlace>& results() const { return m_Results; }

  using Maker = std::function<std::unique_ptr<ForwardGeocoder>(Delegate&)>;
  // Installs the program's maker (empty: none).
  static void setMaker(Maker maker);
  // A geocoder for the delegate; nothing when no maker is installed.
  static std::unique_ptr<ForwardGeocoder> make(Delegate& delegate);

 protected:
  virtual void lookUp(const std::string& address) = 0;
  // The provider's answers; safe from any thread while the geocoder lives.
  void found(int status, std::vector<GeocodedPlace> places);
  void failed(std::string message);

 private:
  struct Link;
  Delegate& m_Delegate;
  std::shared_ptr<Link> m_Link;  // reaches the geocoder from dispatched answers while it lives
  std::string m_ApiKey, m_SearchQuery;
  int m_Status = 0;
  std::vector<GeocodedPlace> m_Results;
};

}  // namespace ov
