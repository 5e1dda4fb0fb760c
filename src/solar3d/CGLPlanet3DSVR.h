#pragma once
// A body drawn from a 3DS mesh rather than a sphere: Phobos, Deimos and
// Hyperion. It keeps what every body has (description, textures, label,
// point sprite, the light of its planet) and draws the mesh named by its
// description's "modelfile", scaled to the body's radius, lit by the Sun.
// The mesh does not turn with time: it keeps a fixed half turn about its pole.
// Main thread, GL context current.

#include <memory>
#include <string>

#include "solar3d/CGLPlanetVR.h"

class CGLMeshVR;

class CGLPlanet3DSVR : public CGLPlanetVR {
 public:
  static constexpr double kSurfaceBrightness = 1.3;
  static constexpr double kNightVisionIntensity = 0.4;

  // Builds the body from its description; a description without a
  // "modelfile" resource, or a mesh that cannot be made, stops the program.
  explicit CGLPlanet3DSVR(const char* descriptionName);
  ~CGLPlanet3DSVR() override;

  void draw(const Visual& visual, int eyeFrame, int flags) override;

  const CGLMeshVR* getMesh() const { return m_Mesh.get(); }
  // Tests: wear the mesh of another file.
  void useMeshForTesting(const std::string& path);
  uint32_t getMeshVAO() const { return m_MeshVAO; }
  // The overall intensity: dimmed in night vision.
  static double overallIntensity();
  // Where the camera is seen from the body (scene frame): hovering over this
  // body, straight above it at `cameraHeight`; otherwise the viewer's place
  // less the body's.
  static Vec3D cameraVector(bool hoveringOverThis, double cameraHeight, const Vec3D& viewer, const Vec3D& body);

 protected:
  // The label, the sprite (whatever the body's size) and the mesh.
  void drawMeshBody(const Visual& visual);

 private:
  void initializeAll();
  std::unique_ptr<CGLMeshVR> load3DSFile();
  void drawMesh(const Visual& visual);

  std::unique_ptr<CGLMeshVR> m_Mesh;
  uint32_t m_MeshVAO = 0;
  bool m_MapRepeats = false;
};

class CGLHyperionVR : public CGLPlanet3DSVR {
 public:
  CGLHyperionVR() : CGLPlanet3DSVR("hyperionVR") {}
};
