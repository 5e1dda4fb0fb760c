#include "solar3d/CGLPlanetDescription.h"

#include <cmath>

#include "astro/Units.h"
#include "solar3d/CGLPlanetReader.h"

namespace {

class Keys {
 public:
  explicit Keys(const ov::Dict& dict) : m_Dict(dict) {}

  std::optional<std::string> text(const char* key) const {
    const ov::Value* v = ov::find(m_Dict, key);
    if (!v || v->isArray() || v->isDict()) return std::nullopt;
    return v->toString();
  }
  std::optional<double> number(const char* key) const {
    const ov::Value* v = ov::find(m_Dict, key);
    if (!v) return std::nullopt;
    if (const std::string* s = v->string()) return CGLPlanetReader::leadingNumber(*s);
    return v->doubleValue();
  }
  void number(const char* key, double& out) const {
    if (auto v = number(key)) out = *v;
  }
  void single(const char* key, double& out) const {
    if (auto v = number(key)) out = static_cast<float>(*v);
  }
  void single(const char* key, float& out) const {
    if (auto v = number(key)) out = static_cast<float>(*v);
  }
  void integer(const char* key, int64_t& out) const {
    const ov::Value* v = ov::find(m_Dict, key);
    if (!v) return;
    if (const std::string* s = v->string())
      out = CGLPlanetReader::leadingInteger(*s);
    else
      out = v->toInt();
  }
  void string(const char* key, std::string& out, size_t limit = std::string::npos) const {
    if (auto v = text(key)) out = v->substr(0, limit);
  }
  void flag(const char* key, uint64_t bit, uint64_t& flags) const {
    if (auto v = text(key); v && *v == "Y") flags |= bit;
  }
  const ov::Array* array(const char* key) const {
    const ov::Value* v = ov::find(m_Dict, key);
    return v ? v->array() : nullptr;
  }

 private:
  const ov::Dict& m_Dict;
};

int64_t bodyType(const std::string& text) {
  if (text == "planet") return kBodyTypePlanet;
  if (text == "moon") return kBodyTypeMoon;
  if (text == "pcomet") return kBodyTypePeriodicComet;
  if (text == "ncomet") return kBodyTypeNonperiodicComet;
  if (text == "asteroid") return kBodyTypeAsteroid;
  return kBodyTypeOther;
}

int labelFade(const std::string& text) {
  if (text == "fadeBoth") return kLabelFadeBoth;
  if (text == "fadeIn") return kLabelFadeIn;
  if (text == "fadeOut") return kLabelFadeOut;
  return kLabelFadeNone;
}

}  // namespace

bool CGLPlanetDescription::read(const ov::Dict& dict, int edition) {
  const Keys k(dict);
  k.single("scale", scale);
  const std::optional<double> r = k.number("radius");
  hasRadius = r.has_value();
  if (!hasRadius) return false;
  radius = static_cast<float>(*r);
  k.string("modelfile", modelfile);
  k.single("atmomultiplier", atmomultiplier);
  k.single("atmointensity", atmointensity);
  k.single("groundatmointensity", groundatmointensity);
  k.single("planetintensity", planetintensity);
  k.single("albedo", albedo);
  if (auto degrees = k.number("resolution")) resolution = static_cast<float>(*degrees) / kDegreesPerRadian;
  k.single("scale_3ds_ff", scale3dsff);
  k.single("squash", squash);
  if (edition == 1) k.string("lorestextmap", surfaceTexture);
  if (surfaceTexture.empty()) k.string("hirestextmap", surfaceTexture);
  if (surfaceTexture.empty()) k.string("maintextmap", surfaceTexture);
  k.integer("textureResolutionMode", textureResolutionMode);
  k.string("nighttextmap", nighttextmap);
  k.string("bumpmap", bumpmap);
  k.string("cloudtextmap", cloudtextmap);
  clouds = !cloudtextmap.empty();
  k.string("ringtextmap", ringtextmap);
  k.string("shadersurface", shadersurface);
  k.string("shaderatmo", shaderatmo);
  k.string("shaderring", shaderring);
  if (auto t = k.text("type")) type = bodyType(*t);
  if (auto d = k.text("delayload")) delayload = CGLPlanetReader::leadingInteger(*d) == 1;
  // The surface texture is not loaded yet: the clouds start off.
  clouds = false;
  k.flag("selfilluminating", kSelfIlluminating, flags);
  k.flag("noupperatmo", kNoUpperAtmo, flags);
  k.number("axisdec", axisdec);
  k.number("axisra", axisra);
  k.single("pointred", point[0]);
  k.single("pointgreen", point[1]);
  k.single("pointblue", point[2]);
  k.single("refred", reflected[0]);
  k.single("refgreen", reflected[1]);
  k.single("refblue", reflected[2]);
  k.single("atmorefractedcolorred", atmoRefracted[0]);
  k.single("atmorefractedcolorgreen", atmoRefracted[1]);
  k.single("atmorefractedcolorblue", atmoRefracted[2]);
  k.flag("reflector", kReflector, flags);
  k.flag("reflectable", kReflectable, flags);
  k.flag("shadowcaster", kShadowCaster, flags);
  if (auto radians = k.number("delrotation")) delrotation = *radians * kDegreesPerRadian;
  k.string("name", name, kNameLength);
  k.string("displayname", displayname, kNameLength);
  k.string("parent", parent, kParentNameLength);
  k.flag("parentrelative", kParentRelative, flags);
  k.flag("solidrings", kSolidRings, flags);
  k.flag("outlinerings", kOutlineRings, flags);
  k.integer("numringsegs", numringsegs);
  k.number("ringalpha", ringalpha);
  if (const ov::Array* list = k.array("rings")) {
    for (const ov::Value& entry : *list) {
      if (rings.size() == kMaxRings) break;
      const ov::Dict* ring = entry.dict();
      if (!ring) continue;
      const Keys rk(*ring);
      RingRecordData record;
      double inner = 0, outer = 0, alpha = 0;
      rk.number("inner", inner);
      rk.number("outer", outer);
      rk.number("alpha", alpha);
      record.inner = static_cast<float>(inner * scale);
      record.outer = static_cast<float>(outer * scale);
      record.alpha = static_cast<float>(alpha);
      rings.push_back(record);
    }
  }
  if (auto t = k.text("labeltype"); t && *t == "transient") flags |= kTransientLabel;
  int64_t id = 0;
  k.integer("uuid", id);
  uuid = static_cast<int32_t>(id);
  k.string("pointTexture", pointTexture);
  k.number("systemscale", systemscale);
  k.number("superSizeScale", superSizeScale);
  k.number("pointTopSizeFOV", pointTopSizeFOV);
  k.number("pointBottomSizeFOV", pointBottomSizeFOV);
  k.number("pointMaxSize", pointMaxSize);
  k.number("pointMinSize", pointMinSize);
  k.number("pointScale", pointScale);
  k.number("labelFadeInTopFOV", labelFadeInTopFOV);
  k.number("labelFadeInBottomFOV", labelFadeInBottomFOV);
  k.number("labelFadeOutTopFOV", labelFadeOutTopFOV);
  k.number("labelFadeOutBottomFOV", labelFadeOutBottomFOV);
  if (auto t = k.text("labelFadeType")) labelFadeType = labelFade(*t);
  k.number("labelMinScale", labelMinScale);
  k.number("labelMaxScale", labelMaxScale);
  k.number("labelMinScaleFOV", labelMinScaleFOV);
  k.number("minPPWToShowMoonName", minPPWToShowMoonName);
  return true;
}

std::optional<std::string> CGLPlanetDescription::problem() const {
  if (!hasRadius) return "no radius";
  if (!(std::isfinite(radius) && radius > 0)) return "a radius that is not a positive number";
  if (!(std::isfinite(scale) && scale > 0)) return "a scale that is not a positive number";
  // A finer step would build meshes of millions of vertices; a coarser one
  // is no sphere.
  if (!(resolution >= 0.5 / kDegreesPerRadian && resolution <= 45 / kDegreesPerRadian))
    return "a resolution outside 0.5 to 45 degrees";
  if (name.empty()) return "no name";
  return std::nullopt;
}
