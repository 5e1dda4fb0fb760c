/*
 * Parses the constellation list into plain records and turns their J2000 positions to a date.
 * fromValue() checks each outline against the stars of its own entry, so the stars are read first;
 * loadBundled() hands it the bundled file. precessTo() starts from the J2000 values each time, so
 * repeated calls do not add up rounding errors.
 */
#include "info/OVWhatsUpConstellations.h"

#include <cmath>

#include "astro/OVPrecession.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/PropertyList.h"

namespace {

double number(const ov::Dict& d, std::string_view key) { return ov::getDouble(d, key).value_or(0); }

}  // namespace

std::shared_ptr<OVWhatsUpConstellations> OVWhatsUpConstellations::fromValue(const ov::Value& value,
                                                                            const std::string& source) {
  const ov::Array* array = value.array();
  if (!array) return nullptr;
  auto table = std::make_shared<OVWhatsUpConstellations>();
  int broken = 0;
  for (const ov::Value& v : *array) {
    const ov::Dict* d = v.dict();
    if (!d) continue;
    OVWhatsUpConstellation c;
    if (auto name = ov::getString(*d, "name")) {
      c.name = *name;
      c.hasName = true;
    }
    c.nameRA = c.nameRADate = number(*d, "name_ra");
    c.nameDec = c.nameDecDate = number(*d, "name_dec");
    if (const ov::Value* stars = ov::find(*d, "star_coordinates"); stars && stars->array()) {
      for (const ov::Value& sv : *stars->array()) {
        const ov::Dict* s = sv.dict();
        OVWhatsUpStar star;
        if (s) {
          star.name = ov::getString(*s, "name").value_or("");
          star.ra = star.raDate = number(*s, "ra");
          star.dec = star.decDate = number(*s, "dec");
          star.mag = static_cast<float>(number(*s, "mag"));
        }
        // An item that is not a dictionary still adds a blank star; skipping it would shift the
        // indexes the outline uses.
        c.stars.push_back(std::move(star));
      }
    }
    if (const ov::Value* outline = ov::find(*d, "outline_connectivity"); outline && outline->array()) {
      c.hasOutline = true;
      c.outlineValid = true;
      for (const ov::Value& iv : *outline->array()) {
        // A value that is no integer becomes INT64_MIN and fails the range test. With five stars,
        // 0, 4, -1000, 5, 1 breaks at 5: that item and the 1 after it are stored as pen-up, but 0
        // and 4 stay. Readers must therefore check outlineValid.
        const int64_t i = iv.toInt(INT64_MIN);
        if (i != kPenUp && (i < 0 || i >= static_cast<int64_t>(c.stars.size()))) c.outlineValid = false;
        c.outline.push_back(c.outlineValid ? static_cast<int>(i) : kPenUp);
      }
      if (!c.outlineValid) ++broken;
    }
    table->m_Entries.push_back(std::move(c));
  }
  if (broken) {
    OV_LOG_WARN("%s: %d constellation outlines name stars they do not have; those outlines are left out",
                source.c_str(), broken);
  }
  return table;
}

std::shared_ptr<OVWhatsUpConstellations> OVWhatsUpConstellations::loadBundled() {
  const std::string path = ov::Paths::resourcePath("whatsup_constellations", "plist");
  if (path.empty()) return nullptr;
  const std::optional<ov::Value> value = ov::PropertyList::readFile(path);
  return value ? fromValue(*value, path) : nullptr;
}

void OVWhatsUpConstellations::precessTo(double jd) {
  // Measured from the last date computed, not the last call, so small steps add up: 0.6 days is
  // skipped, 1.2 days is computed.
  if (std::fabs(jd - m_JD) <= 1) return;
  m_JD = jd;
  MATRIX3D r;
  precessionMatrixJ2000ToDate(r, jd);
  auto turn = [&r](double ra, double dec, double& raDate, double& decDate) {
    // The direction as a unit vector, multiplied below by the matrix, which is stored row by row.
    const double v[3] = {std::cos(dec) * std::cos(ra), std::cos(dec) * std::sin(ra), std::sin(dec)};
    double w[3];
    for (int i = 0; i < 3; ++i) w[i] = r[3 * i] * v[0] + r[3 * i + 1] * v[1] + r[3 * i + 2] * v[2];
    raDate = std::atan2(w[1], w[0]);
    // atan2 gives -pi to pi; a result of -0.5 becomes about 5.78.
    if (raDate < 0) raDate += 2 * M_PI;
    // Rounding can push the value just past 1, where asin would give NaN.
    decDate = std::asin(std::fmax(-1.0, std::fmin(1.0, w[2])));
  };
  for (OVWhatsUpConstellation& c : m_Entries) {
    turn(c.nameRA, c.nameDec, c.nameRADate, c.nameDecDate);
    for (OVWhatsUpStar& s : c.stars) turn(s.ra, s.dec, s.raDate, s.decDate);
  }
}
