#pragma once
// The dials of the time strip: the date dial in the upper band and the time
// dial in the lower band scroll past fixed pointers so that the sky clock's
// local date and time stand at the pointers, with "now" above them.
//
// Dragging the time dial steps the clock by a fixed number of seconds a
// point, dragging the date dial by whole days; a quick flick (0.4 s at most)
// keeps it turning with momentum that dies away; "now" returns the clock to
// real time. Every step goes to the clock through incrementNSDate and is
// announced with "timeChangedManually" (the dial as object). While the sky
// view is locked on an object, steps wait for its next frame
// (forceSyncedUpdate) instead of running on timers. A wheel notch over a
// band counts as a drag of 10 points. While the strip is out the dials are
// drawn again whenever the clock's tick ("timeChanged") finds another local
// minute or time state than they show, so a date set from anywhere shows at
// the next frame; while it is in they wait, and are drawn once as it comes
// out (a hidden strip never wakes a resting window). Main thread only.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/kit/Bitmap.h"
#include "platform/kit/Font.h"
#include "platform/kit/View.h"
#include "skyview/OVGestures.h"

class OVTimeWidgetOverlay : public ov::kit::View {
 public:
  enum Mode : int { kTimeMode = 1, kDateMode = 2 };
  enum Selection : int { kNothing = 0, kNow = 2, kDateBand = 3, kTimeBand = 4 };
  enum IncrementMode : uint64_t { kIdle = 0, kDragging = 1, kMomentum = 2 };
  static constexpr double kFlickTime = 0.4;
  static constexpr double kLargestStep = 3000000.0;  // what incrementNSDate takes
  static constexpr float kWheelNotch = 10;           // points of drag per wheel step

  explicit OVTimeWidgetOverlay(ov::kit::Rect frame);
  ~OVTimeWidgetOverlay() override;

  void initPositions();
  void initHours();
  void initDays();

  // Text colour at y for a band centred on `centre` (Algorithms of the fade).
  ov::kit::Color getFadeValue(float y, double centre, double halfHeight) const;
  // Seconds a point: of the time dial in time mode, of days in date mode.
  double getTimePerPixel() const;

  int selectObject(ov::kit::Point p);
  void handleSelection(int selection);
  // One momentum step; `fromTimer` when the momentum timer runs it.
  void updateTime(bool fromTimer);
  void forceSyncedUpdate();
  void syncTimeUpdates(bool on);
  void killSwipeTimer();
  void startRealTime();
  void stopRealTime();
  void autoAdvanceClock(double interval, double scale, double delta);
  void tapHandler();
  // Whether the strip is out (or coming out): only then do the dials follow the clock.
  void setOnScreen(bool on);
  bool isOnScreen() const { return m_OnScreen; }

  void draw(cairo_t* cr) const override;
  bool drawsContent() const override { return true; }
  void touchesBegan(const ov::kit::Touch& t) override;
  void touchesMoved(const ov::kit::Touch& t) override;
  void touchesEnded(const ov::kit::Touch& t) override;
  void touchesCancelled(const ov::kit::Touch& t) override;
  bool wheelScrolled(const ov::kit::WheelEvent& wheel) override;

  // State (tests and the strip)
  int mode() const { return m_Mode; }
  uint64_t timeIncrementMode() const { return m_TimeIncrementMode; }
  bool isSynchronised() const { return m_SyncTimeUpdates; }
  double incrementSecs() const { return m_IncrementSecs; }
  const std::vector<std::string>& hours() const { return m_Hours; }
  const std::vector<std::string>& days(bool leapYear) const { return leapYear ? m_LeapDays : m_Days; }
  ov::kit::Rect dateFrame() const { return m_DateFrame; }
  ov::kit::Rect timeFrame() const { return m_TimeFrame; }
  ov::kit::Rect nowFrame() const { return m_NowButtonDestFrame; }
  float timeCenterY() const { return m_TimeCenterY; }
  float dateCenterY() const { return m_DateCenterY; }
  float timeCellSpacing() const { return m_TimeCellSpacing; }
  OVGestures& tracker() { return m_TimeGesture; }
  bool isRealTimeRunning() const { return m_RealTimeTimer != nullptr; }
  bool isMomentumTimerRunning() const { return m_SwipeRefreshTimer != nullptr; }
  // What the last drawing showed: local time of day in hours, month 1..12,
  // the date cell at the pointer (0 for 1 January) and whether the year is a leap year.
  struct Shown {
    float timeOfDay = 0;
    int month = 1;
    int dayIndex = 0;
    bool leapYear = false;
  };
  Shown localDate() const;
  // The label under the time pointer as drawn (tests).
  static std::string hourLabel(int hour, bool twentyFourHours);

 private:
  void handleNotifications(const ov::Notification& note);
  // What the dials show: the local minute of the sky date (minutes since the
  // epoch in the zone's time) and the clock's time state.
  struct Drawn {
    long long minute = 0;
    int timeState = -1;
    bool operator==(const Drawn&) const = default;
  };
  static Drawn shownState();
  // A drag step of dy points (or the waiting step, without a touch).
  void moveBy(float dy, bool fromTouch);
  void applyStep(double seconds);
  void startMomentumTimer();
  void drawText(cairo_t* cr, const std::string& text, bool buttonFont, float x, float y, ov::kit::Color c) const;
  ov::kit::Point clampToBounds(ov::kit::Point p) const;

  std::vector<std::string> m_Hours;
  bool m_HoursAre24 = false;
  ov::kit::Font m_DialFont = ov::kit::Font::system(12);
  ov::kit::Font m_ButtonFont = ov::kit::Font::system(15);
  ov::kit::Rect m_Frame;
  ov::kit::Rect m_DateFrame, m_TimeFrame, m_DatePointerRect, m_TimePointerRect, m_NowButtonDestFrame;
  float m_DateCenterY = 0, m_TimeCenterY = 0, m_HeightOfControls = 0;
  ov::kit::Bitmap::Ptr m_Pointer;
  int m_Mode = kTimeMode;
  float m_TimeCellSpacing = 250, m_DateCellSpacing = 15;
  std::vector<std::string> m_Days, m_LeapDays, m_Months;
  OVGestures m_TimeGesture;
  float m_TimeStripSpeedScale = 0.5f;
  float m_Red = 0.3f, m_Green = 0.5f, m_Blue = 1.0f;
  int m_SelectedObject = kNothing;
  bool m_FlickStarted = false;  // the touch began on a band
  ov::TimerHandle m_SwipeRefreshTimer, m_RealTimeTimer;
  uint64_t m_TimeIncrementMode = kIdle;
  bool m_SyncTimeUpdates = false;
  double m_IncrementSecs = 0;
  float m_DateDragTotal = 0, m_DateMomentumTotal = 0;
  ov::ObserverToken m_Observer;
  mutable Drawn m_Drawn;  // what the dials last showed
  bool m_OnScreen = true;
  // Text layouts are made once per text and font and kept.
  mutable std::map<std::string, void*, std::less<>> m_DialLayouts, m_ButtonLayouts;
};
