#pragma once
// The Milky Way: an all-sky picture on a coarse sphere of radius 20000 (the
// 72-vertex mesh of sphere kind 1 in 60-degree steps), turned into the
// equatorial J2000 frame by three fixed rotations and drawn first in the star
// engine's pass, with blending and depth testing off, so it paints the
// background the later layers draw over. Its picture was resampled through
// exactly this mesh and these rotations (tools/make_milky_way.cpp).
//
// Intensity 1.0 with flag 53 (enhanced Milky Way), else 0.35; times 0.3 in
// night vision (flag 74). The picture is decoded on a worker thread a band of
// rows at a time and each pass from the second on (the first too when it
// waits) uploads the bands decoded so far (see BackgroundReads for the passes
// that wait); the passes before the last band draw no Milky Way. The texture
// is RGB 5-6-5, error-diffused (16 MiB; RGBA would take 32). Owned by the
// star engine; main thread only.

#include <cstdint>
#include <memory>
#include <vector>

#include "astro/MATRIXD.h"
#include "gfx/CGLSphereVR.h"
#include "layers/CGLSphereLayer.h"
#include "platform/gl/BandedTextureLoad.h"

struct Visual;

class CGLMilkyWay {
 public:
  static constexpr const char* kImage = "SolarSystemScope_MilkyWay.sphere.4096x2048.jpg";
  static constexpr int kTextureUnit = 6;

  CGLMilkyWay();
  ~CGLMilkyWay();
  CGLMilkyWay(const CGLMilkyWay&) = delete;
  CGLMilkyWay& operator=(const CGLMilkyWay&) = delete;

  // Draws with the record's catalogue (J2000) model-view and projection.
  void draw(const Visual* visual);

  // The sphere's vertices as the layer uploads them, and its orientation:
  // Rx(-25) x Rz(-65) x Ry(-88.5) degrees (the tool that makes the picture
  // follows these two).
  static std::vector<PointDesc> meshPoints();
  static void orientation(MATRIXD& out);
  // The intensity for the current flags.
  float intensity() const;

  const CGLSphereLayer& sphere() const { return *m_Sphere; }

 private:
  // Bands decoded as 2 MiB of RGBA and kept as 1 MiB, at most 4 MiB ahead
  // of the upload.
  static constexpr int kRowsPerBand = 128, kBandsAhead = 4;

  // Uploads the bands decoded so far; false until the last one is in.
  bool pictureReady();

  std::unique_ptr<ov::BandedTextureLoad> m_Loading;
  int m_PassesWhileDecoding = 0;
  float m_EnhancedIntensity = 1.0f;
  float m_PlainIntensity = 0.35f;
  uint32_t m_Texture = 0;
  MATRIXD m_Orientation{};
  std::unique_ptr<CGLSphereLayer> m_Sphere;
};
