#pragma once
// The keys of a planet description, read from the reader's dictionary into
// one record with the defaults the program uses for absent keys. Values the
// description gives in degrees are kept in degrees except the finest mesh
// step, which is stored in radians; "single" values pass through single
// precision. Pure data: the body node makes its GL objects from it.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"

// Body types.
enum BodyType : int64_t {
  kBodyTypeOther = 0,
  kBodyTypePlanet = 1,
  kBodyTypeMoon = 2,
  kBodyTypePeriodicComet = 3,
  kBodyTypeNonperiodicComet = 4,
  kBodyTypeAsteroid = 5,
  kBodyTypeRoot = 10,
  kBodyTypeUnset = 12,
};

// Description switches (the "Y" flags and "labeltype").
enum DescriptionFlags : uint64_t {
  kSelfIlluminating = 0x1,
  kSolidRings = 0x2,
  kOutlineRings = 0x4,
  kParentRelative = 0x8,
  kTransientLabel = 0x20,
  kReflector = 0x40,
  kShadowCaster = 0x100,
  kNoUpperAtmo = 0x200,
  kReflectable = 0x400,
};

// Label fade types.
enum LabelFadeType : int { kLabelFadeNone = 0, kLabelFadeBoth = 1, kLabelFadeIn = 2, kLabelFadeOut = 3 };

struct RingRecordData {
  float inner = 0, outer = 0, alpha = 0;  // radii scaled
};

struct CGLPlanetDescription {
  static constexpr size_t kMaxRings = 10;
  static constexpr size_t kNameLength = 19;
  static constexpr size_t kParentNameLength = 15;

  double scale = 1;
  bool hasRadius = false;
  double radius = 0;  // scene units
  std::string modelfile;
  double atmomultiplier = 0, atmointensity = 0.1, groundatmointensity = 0.5, planetintensity = 0.5;
  double albedo = 1;
  double resolution = 0.10471975511965977;  // radians
  double scale3dsff = 1, squash = 1;
  std::string surfaceTexture;  // from lorestextmap (edition 1), hirestextmap or maintextmap
  int64_t textureResolutionMode = 1;
  std::string nighttextmap, bumpmap, cloudtextmap, ringtextmap;
  bool clouds = false;
  std::string shadersurface, shaderatmo, shaderring;
  int64_t type = kBodyTypeOther;
  bool delayload = true;
  uint64_t flags = 0;
  double axisdec = 90, axisra = 0;  // degrees; the equatorial pole when absent
  std::array<float, 3> point = {1, 1, 1};
  std::array<float, 3> reflected = {0, 0, 0};
  std::array<float, 3> atmoRefracted = {1, 1, 1};
  double delrotation = 0;  // degrees
  std::string name, displayname, parent = "<none>";
  int64_t numringsegs = 0;
  double ringalpha = 1;
  std::vector<RingRecordData> rings;
  int32_t uuid = 0;
  std::string pointTexture;
  double systemscale = 1, superSizeScale = 1;
  double pointTopSizeFOV = 10, pointBottomSizeFOV = 1, pointMaxSize = 2, pointMinSize = 0.5, pointScale = 1;
  double labelFadeInTopFOV = 120.5, labelFadeInBottomFOV = 120.5, labelFadeOutTopFOV = 120.5,
         labelFadeOutBottomFOV = 120.5;
  int labelFadeType = kLabelFadeNone;
  double labelMinScale = 0.5, labelMaxScale = 3, labelMinScaleFOV = 50;
  double minPPWToShowMoonName = 10;

  // Reads the keys in their order. Without "radius" nothing after "scale" is
  // read and false is answered; `edition` decides whether "lorestextmap" counts.
  bool read(const ov::Dict& dict, int edition);
  // What makes a description unusable for a body ("no radius", "no name", a
  // radius that is not a positive number), or nothing.
  std::optional<std::string> problem() const;
};
