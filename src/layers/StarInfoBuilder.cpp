#include "layers/StarInfoBuilder.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "astro/OVUtilsAngle.h"
#include "astro/Units.h"
#include "catalogue/OVNamedStarData.h"
#include "core/OVState.h"
#include "platform/foundation/Localization.h"

namespace {

namespace X = ExtendedStarRecord;

int32_t int32At(const ExtendedStarRecordBytes& r, size_t offset) {
  int32_t v;
  std::memcpy(&v, r.data() + offset, sizeof v);
  return v;
}

int16_t int16At(const ExtendedStarRecordBytes& r, size_t offset) {
  int16_t v;
  std::memcpy(&v, r.data() + offset, sizeof v);
  return v;
}

uint16_t uint16At(const ExtendedStarRecordBytes& r, size_t offset) {
  uint16_t v;
  std::memcpy(&v, r.data() + offset, sizeof v);
  return v;
}

// A NUL-terminated field of `size` bytes, cut at the field's end when it has no NUL.
std::string textField(const ExtendedStarRecordBytes& r, size_t offset, size_t size) {
  const char* p = reinterpret_cast<const char*>(r.data() + offset);
  return std::string(p, strnlen(p, size));
}

// printf into a buffer of `capacity` bytes (the text keeps capacity - 1 of them).
template <size_t capacity>
std::string bounded(const char* format, ...) __attribute__((format(printf, 1, 2)));

template <size_t capacity>
std::string bounded(const char* format, ...) {
  // A few bytes beyond the capacity show whether the cut splits a character.
  char buffer[capacity + 4];
  va_list args;
  va_start(args, format);
  const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  if (n < 0) return {};
  size_t length = std::min(static_cast<size_t>(n), capacity - 1);
  // A cut never leaves half of a UTF-8 character.
  while (length > 0 && length < static_cast<size_t>(n) && (static_cast<unsigned char>(buffer[length]) & 0xC0) == 0x80)
    --length;
  return std::string(buffer, length);
}

std::string format(const char* f, double v) { return bounded<64>(f, v); }
std::string L(const char* key) { return ov::localized(key); }

struct VariableType {
  int code;
  const char* name;
};
constexpr VariableType kVariableTypes[] = {
    // clang-format off
    {1, "Unclassified"}, {9, "Suspected Variable"}, {111, "Delta Cephied"}, {112, "Halo Cephied"},
    {113, "High Lum. Cephied"}, {114, "Cephied w. 2 modes"}, {115, "Delta Cephied"}, {120, "RR Lyrae"},
    {121, "RR Lyrae-A"}, {122, "RR Lyrae-C"}, {123, "RR Lyrae w. 2 modes"}, {130, "RV Tauri"},
    {131, "RV Tauri-A"}, {132, "RV Tauri-B"}, {133, "Deneb-type Supergiant"}, {134, "Pulsating subdwarf"},
    {140, "Beta Canis Major"}, {150, "Delta Scuti"}, {160, "Alpha Canes Ven."}, {170, "Slow Irregular"},
    {171, "IRR Late"}, {172, "IRR Supergiant"}, {180, "Mira"}, {181, "Pulsating Helium s.giant"},
    {190, "Semi Reg"}, {191, "Semi Reg-A"}, {192, "Semi Reg-C"}, {193, "Semi Reg-D"}, {194, "RR CRB"},
    {195, "CC CRB-E"}, {200, "Eruptive"}, {201, "Eruptive Wolf-Rayet(hot)"}, {210, "RW Auriga"},
    {220, "UV Ceti KM (slow)"}, {230, "RR Cor. Borealis"}, {240, "Dwarf Novae"}, {241, "SS Cygni Type U"},
    {242, "SS Usra Major U"}, {243, "Z Cam. U"}, {244, "Z And. U"}, {245, "ZZ Ceti"},
    {260, "Novae-Close Binary"}, {261, "Rapid nova"}, {262, "Slow nova"}, {263, "Recurrent nova"},
    {264, "P Cygni"}, {265, "Super Novae I or II"}, {266, "Slow Novae"}, {267, "Nova-like"}, {270, "IRR"},
    {271, "Orion type Irreg."}, {272, "X-Ray Irreg."}, {273, "RS Canum"}, {274, "Rapid Irreg."},
    {275, "Rapid Irreg."}, {300, "Eclipsing Binary"}, {310, "Algol Binary"}, {320, "Beta Lyrae Bin."},
    {330, "Contact Binary"}, {340, "Ellipsoidal Bin."}, {350, "S. Dorado"}, {410, "FK Coma Ber."},
    {420, "Rotating Dwarf"}, {430, "Rotating Ellipsoid"}, {440, "BY Drac. Dwarf"},
    // clang-format on
};

}  // namespace

const char* StarInfoBuilder::variableTypeName(int code) {
  for (const VariableType& t : kVariableTypes)
    if (t.code == code) return t.name;
  return "-unknown-";
}

std::string StarInfoBuilder::designation(const ExtendedStarRecordBytes& record) {
  // alpha..rho, then sigma..omega (U+03C2, the final sigma, is no letter of its own here)
  static constexpr char16_t kFirstGreek = 0x03B1;
  std::string out;
  for (size_t i = 0; i < X::kDesignationBytes; ++i) {
    const unsigned char b = record[X::kDesignation + i];
    if (b == 0) break;
    if (b >= 132 && b <= 155) {
      const char16_t c = static_cast<char16_t>(kFirstGreek + (b - 132) + (b - 132 >= 17 ? 1 : 0));
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += b < 128 ? static_cast<char>(b) : '?';
    }
  }
  return out;
}

void StarInfoBuilder::buildStarInfo(int64_t identifier, const ExtendedStarRecordBytes& r) {
  ObjectRecord& d = m_Dictionary;
  const int32_t hd = int32At(r, X::kHD), smap = int32At(r, X::kSMAP), sao = int32At(r, X::kSAO);
  const double v = int16At(r, X::kV) / 100.0;
  const unsigned char* desig = r.data() + X::kDesignation;
  const bool fourBlanks = std::memcmp(desig, "    ", 4) == 0;

  std::string properName;
  if (const ObjectRecord* named = hd >= 1 ? OVNamedStarData::getObject().getDataForStar(hd) : nullptr) {
    if (auto name = ov::getString(*named, "displayname")) properName = *name;
  }
  if (!properName.empty())
    d["propername"] = properName;
  else
    d.erase("propername");
  d["datatype"] = static_cast<int>(OVDataTypeStar);

  std::string best;
  if (!properName.empty())
    best = properName;
  else if (desig[0] != 0 && !fourBlanks)
    best = designation(r);
  else if (sao >= 1)
    best = bounded<32>("SAO %d", sao);
  else if (smap >= 1)
    best = bounded<32>("SMAP %d", smap);
  else if (hd >= 1)
    best = bounded<32>("HD %d", hd);
  else
    best = bounded<32>("Star %lld", static_cast<long long>(identifier));

  d["shortdesc"] = bounded<255>("Star: %s Mag: %2.2f", best.c_str(), v);
  d["really_shortdesc"] = bounded<361>("%s, %2.2f mag.", best.c_str(), v);
  d["bestname"] = best;
  d["name"] = (!fourBlanks && desig[0] != 0) ? designation(r) : std::string("none");

  d["hd_num"] = hd >= 1 ? std::to_string(hd) : L("none");
  d["smap_num"] = smap >= 1 ? std::to_string(smap) : L("none");
  d["sao_num"] = sao >= 1 ? std::to_string(sao) : L("none");

  const double ra = int32At(r, X::kRA) / 1000.0 / kDegreesPerRadian;
  const double dec = int32At(r, X::kDec) / 1000.0 / kDegreesPerRadian;
  for (const char* key : {"ra", "raRads", "RA_Radians"}) d[key] = format("%f", ra);
  for (const char* key : {"dec", "decRads", "DEC_Radians"}) d[key] = format("%f", dec);
  const std::string raText = OVUtilsAngle::RARADSToString(static_cast<float>(ra), false);
  const std::string decText = OVUtilsAngle::radsToDDMM(static_cast<float>(dec));
  d["ra_hhmmss"] = raText;
  d["dec_ddmmss"] = decText;
  d["ra_dec_string"] = raText + " / " + decText;

  const int32_t pmRA = int32At(r, X::kProperMotionRA), pmDec = int32At(r, X::kProperMotionDec);
  d["ra_pmotion"] = format("%f", pmRA / 1000.0);
  d["dec_pmotion"] = format("%f", pmDec / 1000.0);
  d["ra_pmotion_ann"] = pmRA != 0 ? format("%f", pmRA / 1000.0) + " " + L("sec/year") : L("unknown");
  d["dec_pmotion_ann"] = pmDec != 0 ? format("%f", pmDec / 1000.0) + " " + L("asec/year") : L("unknown");

  const long distance = uint16At(r, X::kDistance) / 10;
  d["distance"] = std::to_string(distance);
  d["distance_ann"] = uint16At(r, X::kDistance) != 0 ? std::to_string(distance) + " ly" : L("unknown");

  d["mag"] = format("%2.2f", v);
  const int16_t bv = int16At(r, X::kBV);
  d["b_minus_v"] = bv < -98 ? L("unknown") : format("%2.2f", bv / 100.0);
  if (getAppType() == 1) d["abs_mag"] = L("unknown");
  const double radialVelocity = int16At(r, X::kRadialVelocity) / 100.0;
  d["rad_vel"] = format("%2.2f", radialVelocity);
  d["rad_vel_ann"] = format("%2.2f", radialVelocity) + " " + L("km/sec");
  d["lum_class"] = textField(r, X::kLuminosityClass, X::kLuminosityClassBytes);
  d["spec_class"] = textField(r, X::kSpectralClass, X::kSpectralClassBytes);

  const int16_t variable = int16At(r, X::kVariableCode);
  d["var_code"] = variable >= 1 ? std::string(variableTypeName(variable)) : L("not a variable");
  const int16_t minimum = int16At(r, X::kMinimumMagnitude), maximum = int16At(r, X::kMaximumMagnitude);
  d["min_mag"] = minimum >= 1 ? format("%.2f", minimum / 100.0) : L("-not supplied-");
  d["max_mag"] = maximum >= 1 ? format("%.2f", maximum / 100.0) : L("n/a");
  d["mag_range"] = (minimum >= 1 && maximum >= 1) ? format("%.2f", (minimum - maximum) / 100.0) : L("-not supplied-");
  const int16_t period = int16At(r, X::kPeriod);
  if (period >= 1)
    d["period"] = format("%3.2f", period / 100.0);
  else if (variable < 1)
    d["period"] = L("n/a");
  else
    d.erase("period");
  d["period_ann"] = period >= 1 ? format("%2.2f", period / 100.0) + " " + L("days") : L("n/a");

  const int16_t separation = int16At(r, X::kSeparation);
  d["separation"] = separation >= 1 ? format("%2.2f", separation / 500.0) + " " + L("arcsec") : L("not a binary");
  d["delta_mags"] =
      separation >= 1 ? format("%2.2f", int16At(r, X::kDeltaMagnitude) / 100.0) + " " + L("mag") : L("n/a");
}
