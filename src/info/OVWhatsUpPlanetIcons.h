#pragma once
// The What's Up icon store (one per process): the body records of
// whatsupplanets.plist in drawing order, each with its loaded icon, and the
// Sun's three decorators ("glare1", "glare2", "glow"), chosen once by night
// vision (flag 74) when the store is made. A missing table gives no bodies;
// a missing picture gives no icon (its label is still drawn). Main thread only.

#include <memory>
#include <string>
#include <vector>

#include "platform/kit/Bitmap.h"

struct OVWhatsUpBody {
  std::string name;        // the label shown
  std::string searchname;  // the engine's body key ("sun", "moon", "mars" …, "comet")
  std::string imagefile;
  ov::kit::Bitmap::Ptr image;
  std::string miniwhatsupscale;  // the mini window's icon scale, a decimal number as text
};

class OVWhatsUpPlanetIcons {
 public:
  static OVWhatsUpPlanetIcons& getObject();
  static void resetForTesting();

  OVWhatsUpPlanetIcons();
  const std::vector<OVWhatsUpBody>& getArray() const { return m_Bodies; }
  // The icon of the record whose name equals the argument, else none.
  ov::kit::Bitmap::Ptr getImage(const std::string& name) const;
  // "glare1", "glare2" or "glow"; none for any other key.
  ov::kit::Bitmap::Ptr getDecorator(const std::string& key) const;

 private:
  std::vector<OVWhatsUpBody> m_Bodies;
  ov::kit::Bitmap::Ptr m_Glare1, m_Glare2, m_Glow;
};
