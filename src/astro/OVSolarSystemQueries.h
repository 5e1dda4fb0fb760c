#pragma once
// What the astronomy engine asks of the 3-D solar system, which lives above
// it. Until the solar system registers itself there is no scene: every
// question answers "no such body".

#include <memory>
#include <string>

class OVSolarSystemQueries {
 public:
  virtual ~OVSolarSystemQueries() = default;
  // Whether the scene exists.
  virtual bool hasScene() const = 0;
  // The world position (scene frame, millions of km from the Sun) of the
  // first body node, depth first, whose name begins with `name`; false when
  // there is no scene, the name is empty or no node matches.
  virtual bool getWorldPosition(const std::string& name, float position[3]) const = 0;

  // The registered solar system, or the answers of an absent scene.
  static const OVSolarSystemQueries& get();
  // nullptr goes back to "no scene".
  static void registerProvider(std::shared_ptr<OVSolarSystemQueries> provider);
};
