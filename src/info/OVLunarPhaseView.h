#pragma once
// The moon-phase widget of the What's Up chart (one per process): the Moon's
// picture for the phase of the sky date, the line "phase: 0.42" under it and
// the phase's name. The phase fraction f is the Moon's geocentric ecliptic
// longitude less the Sun's over a whole turn (0 new, 0.25 first quarter, 0.5
// full, 0.75 last quarter: astro's moonPhaseAngle); the picture of index
// f × 59 is shown, as the observer sees the Moon: the pictures are drawn
// for the northern hemisphere, and south of the equator the picture is
// turned half a turn (the lit side of a waxing Moon on the left). Follows
// "timeChanged" and "locationChanged". Main thread only.

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/NotificationCenter.h"
#include "platform/kit/Bitmap.h"
#include "platform/kit/ImageView.h"
#include "platform/kit/Label.h"

class OVLunarPhaseView : public ov::kit::ImageView {
 public:
  // The widget, made by the first call with that frame and label font size;
  // later calls answer it unchanged.
  static std::shared_ptr<OVLunarPhaseView> getObject(ov::kit::Rect frame, double fontSize);
  static void resetForTesting();

  OVLunarPhaseView(ov::kit::Rect frame, double fontSize);

  // The phase fraction of the Moon's and the Sun's ecliptic longitudes
  // (radians), in single precision as the widget computes it, and the
  // picture index it shows.
  static float phaseFraction(double moonLongitude, double sunLongitude);
  static int phaseIndex(float f);  // -1 for a fraction that is not finite
  static const char* phaseName(float f);

  void setCurrentPhase();
  // The caption and the name take the colour of night vision or of the day, as it is now.
  void takeColours();
  int shownIndex() const { return m_ShownIndex; }
  size_t imageCount() const { return m_PhaseArray.size(); }
  const std::shared_ptr<ov::kit::Label>& captionLabel() const { return m_CaptionLabel; }
  const std::shared_ptr<ov::kit::Label>& phaseLabel() const { return m_PhaseLabel; }

 private:
  static bool observerInSouth();
  static ov::kit::Bitmap::Ptr turnedHalfway(const ov::kit::Bitmap::Ptr& image);
  ov::kit::Bitmap::Ptr pictureAsSeen(int i, bool south);

  std::vector<ov::kit::Bitmap::Ptr> m_PhaseArray;
  std::vector<ov::kit::Bitmap::Ptr> m_SouthernArray;  // turned pictures, made when first shown
  std::shared_ptr<ov::kit::Label> m_CaptionLabel, m_PhaseLabel;
  int m_ShownIndex = -1;
  bool m_ShownSouth = false;
  ov::ObserverToken m_Observer;
};
