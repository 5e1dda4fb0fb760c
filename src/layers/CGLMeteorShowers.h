#pragma once
// The radiants of the major meteor showers: a meteor icon and the shower's
// name at each radiant, read from "meteorshowers.plist" (at most ten
// records), drawn when the solar-system controller asks (flag 20, not in
// spaceflight), and a pick source: a tap within 20 points of a radiant
// picks the shower's record (with flag 20 on). The meteor-shower list reads
// the same records.
//
// Radiants are of date: they are drawn and picked with the view's of-date
// celestial model-view. Screen points are counted from the lower left, y up.
// Main thread only, with the GL context current for drawing.

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "catalogue/ObjectRecord.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Value.h"
#include "skyview/OVPickDataManager.h"

class CGLSkyLabel;
class CGLTexture2D;
class OVFont;
struct Visual;

// A pick source: it registers on "pickManagerReady" (or, made after it, at once).
class CGLMeteorShowers : public OVPickDelegate {
 public:
  static constexpr const char* kTableName = "meteorshowers.plist";
  static constexpr const char* kIconImage = "meteorIcon.heavy.1.128.png";
  static constexpr size_t kMaxShowers = 10;
  static constexpr double kPickRange = 20.0;
  static constexpr int kColorNumber = 7;

  // The one layer, its records read on the first call.
  static CGLMeteorShowers& getObject();
  static bool exists();
  // Tests: forget it (the GL context must be current when it had drawn).
  static void resetForTesting();

  // A layer over a table already read (tests): the first ten dictionaries.
  explicit CGLMeteorShowers(const std::optional<ov::Value>& table);
  ~CGLMeteorShowers() override;
  CGLMeteorShowers(const CGLMeteorShowers&) = delete;
  CGLMeteorShowers& operator=(const CGLMeteorShowers&) = delete;

  // "~Aug 12": the short month name of the locale and the day of the month
  // of a moment (seconds since 1970), both taken in UTC (a peak is a
  // calendar day).
  static std::string peakDateString(double unixSeconds);

  void draw(const Visual& visual);
  const std::vector<ObjectRecord>& getArray() const { return m_Array; }
  // The records themselves, for the showers' list, which merges the user's
  // marks into them (their number never changes after loading).
  std::vector<ObjectRecord>& getArray() { return m_Array; }
  const ObjectRecord* getDictForIndex(int index) const;
  // The radiant's point on the sky sphere; false for an index out of range.
  OVPickPrecedence pickPrecedence() const override { return OVPickPrecedence::MeteorShowers; }
  bool getObject(int index, double& x, double& y, double& z) const;
  // The record of the radiant nearest the cursor within 20 points, with
  // flag 20 on; the bias and the distance are not used.
  std::optional<SkyObject> getClosestObjectToScreenLocation(const Visual& visual, double magnitudeBias,
                                                            BottomLeftPoint cursor, double maxDistance) override;
  // Index of the last pick (-1 for none) and how many radiants the last draw showed.
  int lastPickIndex() const { return m_LastPick; }
  int lastDrawCount() const { return m_LastDrawCount; }

 private:
  ov::ObserverToken m_Observer;
  // The radiant's screen point when it passes the visibility test of
  // drawing and picking: in front, strictly between the bottom and top.
  bool screenPoint(const Visual& visual, size_t index, float& x, float& y) const;

  std::vector<ObjectRecord> m_Array;
  std::array<std::array<double, 3>, kMaxShowers> m_XYZArray{};
  float m_Red = 1, m_Green = 1, m_Blue = 1, m_Alpha = 1;
  std::vector<std::unique_ptr<CGLSkyLabel>> m_NameLabels;
  std::shared_ptr<CGLTexture2D> m_Icon;
  std::shared_ptr<OVFont> m_Font;
  int m_LastPick = -1;
  int m_LastDrawCount = 0;
};
