#pragma once
// The What's Up chart: a full-screen flat chart of the sky around the
// horizon for the sky date (whatsup::chartPoint), drawn with Cairo in this
// order: the sky and ground gradients, elevation lines, compass letters and
// elevation labels; the constellation names, then the figures and stars of
// the constellation table (turned from J2000 to the sky date as each draw
// finds it) and the stars' names; the Sun, the Moon, the planets and the
// comet as icons, then the bodies' names. Every name is placed before any is
// drawn (placeBodies, placeStarAndConstellationNames): none covers another
// label, the Moon's phase or the bar. Over it: the moon-phase widget at the
// top right and a bottom toolbar with the place-and-time caption, the clock
// button (id 3) and the observatory button (id 2), which fades the chart out
// and posts "closeWU". The caption, the buttons and the phase's texts take
// night vision's colours when it is turned on or off ("nightvision") and
// whenever the chart is shown.
//
// While it is on screen it asks the clock for its slow rate
// ("slowGLAnimation") and redraws on every "timeChanged"; when it leaves the
// screen it asks for the full rate again ("startOpenGLAnimation"). Main
// thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/OVObserver.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/kit/ImageView.h"
#include "platform/kit/Label.h"
#include "platform/kit/View.h"
#include "ui/OVButton.h"

class OVLunarPhaseView;
struct OVWhatsUpBody;

class OVWhatsUpView : public ov::kit::View, public OVButtonDelegate {
 public:
  static constexpr uint64_t kInitialFlags = 39;  // 1 star dots, 4 star names, 32 constellation names
  static constexpr double kFadeOutDuration = 0.6;
  static constexpr double kLayoutDuration = 1.0;
  // Points between the caption and the clock button (and, on a narrow chart, the left edge).
  static constexpr float kCaptionGap = 10;

  // What the last draw put where (points of the chart), for tests and the benchmark.
  struct BodyMark {
    std::string searchname;
    float x = 0, y = 0, side = 0;
    bool labelled = false;
  };
  enum class NameKind { Body, Star, Constellation };
  struct DrawnName {
    const std::string* text = nullptr;  // the body's, the star's or the constellation's own name
    ov::kit::Rect box;                  // the text's box
    NameKind kind = NameKind::Body;
  };
  struct StarMark {
    std::string name;
    float x = 0, y = 0;
  };
  struct DrawRecord {
    std::vector<BodyMark> bodies;
    std::vector<StarMark> namedStars;  // the table's stars with a name, dot drawn or not
    int outlineSegments = 0;           // lines stroked between two stars
    int seamLifts = 0;                 // steps across the chart's seam, where the pen lifts
    int starDots = 0;
    int starNames = 0;
    int constellationNames = 0;
    std::vector<DrawnName> names;           // every name drawn: stars, constellations, bodies
    int namesLeftOut = 0;                   // names that would have lain under the Moon's phase
    int namesGivenWay = 0;                  // names left out over the bar or another label
    std::vector<ov::kit::Rect> scaleBoxes;  // the compass letters and the elevation numbers
  };

  explicit OVWhatsUpView(ov::kit::Rect frame);
  ~OVWhatsUpView() override;

  // The chart projection (radians in; points of this chart out).
  void convertAzElToScreenCoords(float az, float el, float& x, float& y) const;
  // Right ascension and declination of date, at the sky date and place.
  void convertRADecToScreenCoords(double ra, double dec, float& x, float& y) const;

  void draw(cairo_t* cr) const override;
  bool drawsContent() const override { return true; }
  // With its gradient the chart is opaque (its black background under the
  // bands); without it, it clears its picture and the sky shows through.
  bool coversItsBounds() const override {
    return m_ShowGradient && backgroundColor().alpha >= 1 && cornerRadius() == 0;
  }
  void drawBackgroundAndMarkers(cairo_t* cr) const;
  // Both draw what draw() placed.
  void drawConstellations(cairo_t* cr) const;
  void drawPlanets(cairo_t* cr) const;

  void setTime();
  void handleNotifications(const ov::Notification& note);
  void clickedOnAnimatedButton(OVButton& button) override;
  void updateUItoScreen();
  void placeBottomToolBar();
  // False when the caption takes more than two lines even at half its size.
  bool placeDateTimeLocationDisplay();
  void placeLunarPhaseView();
  void deployToolBars(bool) {}

  void touchesBegan(const ov::kit::Touch& t) override;
  void willMoveToSuperview(ov::kit::View* newSuperview) override;

  uint64_t whatsUpFlags() const { return m_WhatsUpFlags; }
  void setWhatsUpFlags(uint64_t flags);
  void setShowGradient(bool on);
  int screenIdiom() const { return m_ScreenIdiom; }
  const DrawRecord& lastDraw() const { return m_Record; }
  const std::shared_ptr<ov::kit::Label>& dateTimeLocationDisplay() const { return m_DateTimeLocationDisplay; }
  const std::shared_ptr<OVButton>& planetariumButton() const { return m_PlanetariumButton; }
  const std::shared_ptr<OVButton>& clockButton() const { return m_ClockButton; }
  const std::shared_ptr<ov::kit::View>& bottomToolbar() const { return m_BottomToolbar; }
  const std::shared_ptr<OVLunarPhaseView>& lunarPhaseView() const { return m_LunarPhaseView; }
  // Where the Moon's phase stands with its caption and name (points of the
  // chart); names of the chart are left out there.
  ov::kit::Rect lunarPhaseArea() const;

 private:
  void createBottomToolbar();
  void createButtons();
  void createDateTimeLocationDisplay();
  void createLunarPhaseView();
  void updateDisplay();

  int m_ScreenIdiom = 5;
  bool m_ShowConstellations = true;
  bool m_ShowDSOs = true;
  uint64_t m_WhatsUpFlags = kInitialFlags;
  bool m_ShowGradient = true;
  bool m_HasShadow = false;
  // The names find their places before anything is drawn, each where it
  // covers no label placed before it (the scale, then the bodies' names, the
  // stars', the constellations') nor the Moon's phase, whole inside the chart
  // above the bar; a name without such a place is left out.
  void placeBodies() const;
  void placeStarAndConstellationNames() const;
  // The chart's height above the bar (points).
  float chartBottom() const;
  bool roomFor(const ov::kit::Rect& box) const;
  // Records the name at the box when there is room for it there.
  bool placeName(const std::string& name, const ov::kit::Rect& box, NameKind kind) const;
  void drawNames(cairo_t* cr, NameKind kind, int colour, const ov::kit::Font& font) const;
  // The caption, the buttons and the Moon's phase take the colours of night
  // vision or of the day, as it is now.
  void takeColours();
  std::shared_ptr<OVLunarPhaseView> m_LunarPhaseView;
  double m_LunarPhaseViewSize = 64;
  std::shared_ptr<ov::kit::View> m_BottomToolbar;
  std::shared_ptr<ov::kit::ImageView> m_ToolbarBackground;
  std::shared_ptr<ov::kit::Label> m_DateTimeLocationDisplay;
  std::shared_ptr<OVButton> m_PlanetariumButton, m_ClockButton;
  ov::TimerHandle m_WhatsUpClockTimer, m_DateUpdateTimer;
  mutable DrawRecord m_Record;
  mutable std::vector<const OVWhatsUpBody*> m_DrawnBodies;  // of m_Record.bodies, in order
  int m_CaptionColour = 3;                                  // the status's colour (by day)
  // The sky date (Julian days) the chart was last drawn for: the clock's
  // ticks redraw it only once the date has moved enough to show.
  mutable double m_DrawnSkyJD = -1e9;
  // The place the last draw showed the sky of (radians).
  mutable OVObserver m_DrawnPlace{};
  struct Glint {
    ov::kit::Rect rect;
    int which;  // 100 the Sun, 101 the Moon
  };
  mutable std::vector<Glint> m_Glints;  // of the last draw
  ov::ObserverToken m_Observer;
  ov::ObserverToken m_TimeObserver;
};
