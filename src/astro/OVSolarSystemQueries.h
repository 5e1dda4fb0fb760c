#pragma once
// What the engine and the camera ask of the 3-D solar system, which lives
// above them. Until the solar system registers itself there is no scene:
// every question answers "no such body" and every mark does nothing.
//
// Positions are in the scene frame (y up: x = ecliptic x, y = ecliptic z,
// z = -ecliptic y), millions of km from the Sun. Main thread only.

#include <memory>
#include <string>

#include "astro/Vec3D.h"

// A body node of the scene as the scene hands it out. Callers keep it as a
// non-owning reference while the body is their target; empty means no body.
struct OVSceneBody {
  const void* node = nullptr;
  explicit operator bool() const { return node != nullptr; }
  bool operator==(const OVSceneBody&) const = default;
};

class OVSolarSystemQueries {
 public:
  // Draw states of a body node.
  static constexpr int kDrawDefault = 1;       // also set on every ancestor
  static constexpr int kDrawBoundToEarth = 2;  // while the camera stands on the Earth
  static constexpr int kDrawNakedEye = 3;
  // Radius units: 3 is scene units (millions of km).
  static constexpr int kUnitScene = 3;

  virtual ~OVSolarSystemQueries() = default;
  // Whether the scene exists.
  virtual bool hasScene() const = 0;
  // The world position of the first body node, depth first, whose name
  // begins with `name`, in single precision; false when there is no scene,
  // the name is empty or no node matches.
  virtual bool getWorldPosition(const std::string& name, float position[3]) const = 0;

  // The first body node, depth first from the root, whose name begins with
  // `name`; empty for an empty name, without a scene, or when none matches.
  virtual OVSceneBody getObjectByName(const std::string& name) const { return {}; }
  // The node's current position in double precision.
  virtual Vec3D getPositionD(OVSceneBody body) const { return {}; }
  // The body's radius in `unit` (kUnitScene: millions of km), with its
  // display scale when `scaled`.
  virtual double getRadiusInUnits(OVSceneBody body, int unit, bool scaled) const { return 0; }
  // The direction of the body's north pole in the scene frame (unit); the
  // ecliptic's north, (0, 1, 0), without a body.
  virtual Vec3D getPoleD(OVSceneBody body) const { return {0, 1, 0}; }
  // The node's own name; "<none>" for a node without one.
  virtual std::string getNodeName(OVSceneBody body) const { return "<none>"; }
  virtual void setDrawState(OVSceneBody body, int state) {}
  // Marks the body the camera hovers over, or rides beside (shadow, fixed).
  virtual void setHoverTarget(OVSceneBody body, bool on) {}
  virtual void setShadowTarget(OVSceneBody body, bool on) {}

  // The position of the body found by name; (0, 0, 0) when there is none.
  Vec3D getWorldLocationD(const std::string& name) const;

  // The registered solar system, or the answers of an absent scene.
  static OVSolarSystemQueries& get();
  // nullptr goes back to "no scene".
  static void registerProvider(std::shared_ptr<OVSolarSystemQueries> provider);
};
