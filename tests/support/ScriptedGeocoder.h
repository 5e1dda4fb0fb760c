#pragma once
// A geocoder of the tests: answers from a table of addresses (an address not
// in it is not found, status 602), or with an error message when the table
// says so; records the key and the addresses asked. Installed as the
// program's geocoder for as long as it lives:
//
//   ovtest::ScriptedGeocoding geocoding;
//   geocoding.places["1 Main St, Pasadena, CA"] = {{34.15, -118.14, 0.1, 0.1, "United States", {}}};

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/net/ForwardGeocoder.h"

namespace ovtest {

struct ScriptedGeocoding {
  std::map<std::string, std::vector<ov::GeocodedPlace>> places;
  std::optional<int> status;           // answered in place of 200 / 602 when set
  std::optional<std::string> failure;  // the service cannot be asked
  std::vector<std::string> asked;
  std::vector<std::string> keys;

  ScriptedGeocoding() {
    ov::ForwardGeocoder::setMaker(
        [this](ov::ForwardGeocoder::Delegate& d) { return std::make_unique<Geocoder>(d, *this); });
  }
  ~ScriptedGeocoding() { ov::ForwardGeocoder::setMaker(nullptr); }
  ScriptedGeocoding(const ScriptedGeocoding&) = delete;
  ScriptedGeocoding& operator=(const ScriptedGeocoding&) = delete;

 private:
  class Geocoder : public ov::ForwardGeocoder {
   public:
    Geocoder(Delegate& d, ScriptedGeocoding& script) : ForwardGeocoder(d), m_Script(script) {}

   protected:
    void lookUp(const std::string& address) override {
      m_Script.asked.push_back(address);
      m_Script.keys.push_back(apiKey());
      if (m_Script.failure) return failed(*m_Script.failure);
      const auto it = m_Script.places.find(address);
      const bool known = it != m_Script.places.end();
      found(m_Script.status.value_or(known ? kFound : kNotFound),
            known ? it->second : std::vector<ov::GeocodedPlace>{});
    }

   private:
    ScriptedGeocoding& m_Script;
  };
};

}  // namespace ovtest
