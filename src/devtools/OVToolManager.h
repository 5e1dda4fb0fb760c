#pragma once
// The constellation-artwork alignment aids: where the main view looks as a
// right ascension, declination and point of the sky sphere (the artwork's
// corners are placed on that sphere), and the artwork layer's corner table
// as property-list text. Nothing in the program calls them; they report
// through the log. Main thread only.

#include <string>

#include "platform/foundation/NotificationCenter.h"

class OVToolManager {
 public:
  static OVToolManager& getObject();

  struct AlignData {
    double ra = 0, dec = 0;      // radians, of date
    double x = 0, y = 0, z = 0;  // on the sphere of radius 23936
  };
  // Where the main view looks (logged); false without a viewpoint.
  bool acceptConstAlignData(AlignData& out);
  // The artwork layer's corner table of its current plate (printed and answered).
  std::string dumpConstArtCorners();
  // Nothing yet: a corner is not selected by anything.
  void selectConstArtCorner() {}
  // Listens to nothing; "prefsChanged" would be the one name it knows.
  void handleNotifications(const ov::Notification&) {}

 private:
  OVToolManager() = default;
  int m_ConstArtCornerSelected = 0;
};
