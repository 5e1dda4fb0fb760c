#pragma once
// The sky view: the one full-screen view on which the sky and the 3-D solar
// system are drawn, under every interface view. It owns the frame loop: each
// frame it clears the drawable, builds the Visual record of the main
// viewpoint (or of each eye of a VR split), hands it to the sky layers in
// their call order, each drawing in the views its own rule lets it
// (OVSkyLayer.h), draws the picture-in-picture of the pick viewpoint while it
// is on, and then applies the camera motion (slews, locks, momentum, compass
// aiming) as many times as the frame driver says. It carries the sky's
// gesture recognisers and answers a few notifications.
//
// The program shell makes it through OVSkyManager ("skyview1"), puts it under
// the interface views, calls startAnimation, and while it animates calls
// drawRect once per frame with the screen's drawable bound. Main thread only,
// with the GL context current while drawing.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "astro/MATRIXD.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/kit/GestureRecognizer.h"
#include "platform/kit/View.h"
#include "skyview/OVFrameDriver.h"
#include "skyview/OVGestures.h"
#include "skyview/OVSkyLayer.h"
#include "skyview/OVStereoRenderer.h"
#include "skyview/OVViewMatrixBuilder.h"
#include "skyview/Visual.h"

class OVPIPManager;

class OVSkyviewES2 : public ov::kit::View {
 public:
  // Animating modes.
  static constexpr int kIdle = 0, kMomentum = 1, kFingerDown = 2, kCompass = 4;

  // The one sky view, made on the first call over the screen's bounds.
  static OVSkyviewES2& getObject();
  static std::shared_ptr<OVSkyviewES2> getShared();
  // Whether it has been made.
  static bool exists();
  // Tests: forget it (and every layer it made).
  static void resetForTesting();

  explicit OVSkyviewES2(ov::kit::Rect frame);
  ~OVSkyviewES2() override;

  // One-time set-up: screen size, the layers made at start, the viewpoints,
  // the field of view (65 degrees) and look angle, the notifications, the
  // camera hooks. Called by getObject.
  bool initMainDisplay();

  // ---------------------------------------------------------- frame loop
  // Starts (again) the frames; stopAnimation stops them and waits for GL to
  // finish. While stopped no frame is drawn and no camera motion applied.
  void startAnimation();
  void stopAnimation();
  bool isAnimating() const { return m_Animating; }
  // No finger pan in progress.
  bool canIdle() const { return !m_Touching; }
  // One frame into the bound drawable.
  void drawRect();
  // After the interface turned: restarts the frames and tells the status.
  void rotationEnd();
  OVFrameDriver& frameDriver() { return m_FrameDriver; }
  // Frames drawn so far.
  uint64_t frameNumber() const { return m_FrameNumber; }
  // Whether the next frame into a drawable of this many pixels would show the
  // sky otherwise than the last one drawn: the camera moves by itself (a
  // flick's momentum, a finger down, a slew, the compass, spaceflight or a
  // hover view), the view changed (look angle, field, frame of reference,
  // place, size, split), the last frame was the first after such a change
  // (one more shows the view at rest), or the sky turned by half a pixel or
  // more with the date since; a sky that the running clock alone turns is
  // drawn at most once a second, however narrow the field. Interface
  // changes and input are the window loop's to watch.
  bool frameWanted(int pixelWidth, int pixelHeight) const;
  // The sky's turn with the date: radians a day (the sidereal rate).
  static constexpr double kSkyTurnPerDay = 6.300388098984891;
  // How far the sky may turn on screen before it is drawn again: pixels.
  // Stars are drawn smooth over a few pixels: half a pixel's step does not
  // show as a jump.
  static constexpr double kDriftPixels = 0.5;
  // Seconds at least between two frames of a sky turned by the running clock
  // alone. A whole frame costs the software renderer some tens of
  // milliseconds of the processor: at a narrow field, where the turn crosses
  // half a pixel many times a second, an untouched window would otherwise
  // draw most periods.
  static constexpr double kLeastDriftInterval = 1.0;

  // Steps of a frame.
  void drawVR(int32_t viewpointID, int displayType);
  void drawPiP();
  void drawUniverse(int32_t viewpointID, int displayType, int vrFrameToUpdate);
  void drawSkyForRealThisTime(Visual& visual);
  void finalizeDrawing(int displayType, int vrFrameToUpdate);
  void drawStereoFrameBufferObjects(int vrFrameToUpdate);

  // ---------------------------------------------------------- motion
  // One camera update (run by the frame after the views are drawn).
  void handlePositionUpdates();
  // Hands the touch model's rotation to the current viewpoint as a look angle.
  void lookangleChanged();
  void handleCompassUpdate();
  // Posts "statusChanged".
  void updateStatusInfo();
  // Stops the momentum of a flick.
  void stopMomentumSwipeMotion();

  void handleNotifications(const ov::Notification& notification);

  // ---------------------------------------------------------- touches
  // The handlers of the sky's gestures, in view points (origin upper left,
  // mirrored already when the view is). Look-angle deltas are radians.
  using Point = ov::kit::Point;
  enum class GestureState { Began, Changed, Ended, Cancelled };
  // A one-finger pan: where the finger is and how far it moved since it went
  // down; at the end its velocity (points a second).
  void onTouchDown(Point location, Point translation);
  void onTouchMove(Point location, Point translation);
  void onTouchUp(Point location, Point translation, Point velocity);
  // A pan of `touches` fingers (two-finger pans change the hover scale).
  void panHandler(GestureState state, int touches, Point location, Point translation, Point velocity);
  // A pinch: the scale of the fingers' distance since it began.
  void pinchHandler(GestureState state, float scale);
  void longPress(GestureState state, Point location);
  void doubleTap(Point location);
  void singleTap(Point location);
  // A touch went down on the sky; one came up or was taken back. While any
  // is down the camera is the finger's (animating mode 2, a frame every
  // period); after the last, the pan's end hands over to the momentum, or
  // the sky rests.
  void touchBegan();
  void touchEnded();
  // Makes the recognisers (again, with the current fast-pick delay): long
  // press, double tap, pan and pinch; the single tap is made but not attached.
  void initGestureRecognizers();
  ov::kit::LongPressGestureRecognizer& pickGestureRecognizer() { return *m_PickGestureRecognizer; }
  ov::kit::TapGestureRecognizer& singleTapGestureRecognizer() { return *m_SingleTapRecognizer; }
  double fastPickDelay() const { return m_FastPickDelay; }

  // The kit's side: a touch on the sky, and the wheel (one pinch a step).
  void touchesBegan(const ov::kit::Touch& touch) override;
  void touchesEnded(const ov::kit::Touch& touch) override;
  void touchesCancelled(const ov::kit::Touch& touch) override;
  bool wheelScrolled(const ov::kit::WheelEvent& wheel) override;
  // One step of a flick's momentum (a frame in mode 1).
  void momentumSwipe();
  // The elevation step of the momentum, kept off the poles.
  double getValidElevationDelta(double delta);
  double xRotateSpeed() const { return m_xRotateSpeed; }
  double yRotateSpeed() const { return m_yRotateSpeed; }
  bool justUsedMomentumSwipe() const { return m_JustUsedMomentumSwipe; }
  OVGestures& skyGesture() { return m_SkyGesture; }
  OVGestures& timeGesture() { return m_TimeGesture; }

  // ---------------------------------------------------------- state
  int animatingMode() const { return m_AnimatingMode; }
  void setAnimatingMode(int mode) { m_AnimatingMode = mode; }
  bool isMirrored() const { return m_Mirrored; }
  bool showsPickPIP() const { return m_ShowPickPIP; }
  // The record of the main view (and of the eyes).
  const Visual& visual() const { return m_Visual; }
  // The made layer of a call order, or nullptr.
  OVSkyLayer* layer(OVSkyLayerSlot order) const;
  OVStereoRenderer* stereoRenderer() const { return m_StereoView.get(); }
  OVViewMatrixBuilder& matrixBuilder() { return m_Builder; }

  // The time strip brings its time up to date at once (late-bound; nothing
  // until the time strip registers).
  static void setTimeStripUpdate(std::function<void()> forceSyncedUpdate);
  // Work that reads the frame's pixels once the sky is drawn (the loupe),
  // given the framebuffer the frame went into; nothing until set.
  static void setFrameReadback(std::function<void(unsigned framebuffer)> readback);

 private:
  // A registered layer and, once asked for, what its factory made.
  struct LayerPlace {
    OVSkyLayerSlot order;
    OVSkyLayers::Entry entry;
    std::shared_ptr<OVSkyLayer> layer;
    bool asked = false;
  };
  // The place's layer, made on first use (nullptr when the factory made none).
  static OVSkyLayer* layerInUse(LayerPlace& place, OVSkyviewES2& view);
  OVSkyPass pass(int32_t viewpointID, int displayType, int vrFrameToUpdate) const;
  // A recogniser's point or vector in this view, turned left for right while mirrored.
  Point mirroredPoint(Point p) const;
  Point mirroredVector(Point v) const;

  std::vector<LayerPlace> m_Layers;  // in call order
  std::shared_ptr<OVStereoRenderer> m_StereoView;
  OVViewMatrixBuilder m_Builder;
  Visual m_Visual;     // the main view and the stereo eyes
  Visual m_PIPVisual;  // the picture-in-picture (the main record stays current)
  OVSkyPass m_Pass;    // the view being drawn
  int m_DefaultFrameBufferID = 0;
  int32_t m_MainViewpointID = 0, m_PickPIPViewpointID = 2;
  bool m_ShowPickPIP = false;
  OVPIPManager* m_PIPManager = nullptr;  // the singleton, made on the first "showPPIP"
  bool m_Animating = false;
  bool m_Mirrored = false;
  int m_AnimatingMode = kIdle;
  bool m_Touching = false;  // a one-finger pan runs
  int m_TouchesDown = 0;    // touches on the sky not yet up or taken back
  double m_xRotateSpeed = 0, m_yRotateSpeed = 0;
  bool m_JustUsedMomentumSwipe = false;
  MATRIXD m_Rotation{}, m_PreviousRotation{};
  double m_DragScale = 1.0;
  float m_PinchStartFOV = 0;  // radians, when the pinch began
  double m_AzimuthSign = -1;  // of the momentum: +1 hovering, else -1
  double m_DragDivisor = 40;  // of the last move: 2.5 hovering, else 40
  int m_PanFingers = 0;       // the most fingers of the running pan
  double m_EyeOffset = 0;
  OVGestures m_SkyGesture, m_TimeGesture;
  std::shared_ptr<ov::kit::LongPressGestureRecognizer> m_PickGestureRecognizer;
  std::shared_ptr<ov::kit::PinchGestureRecognizer> m_PinchGestureRecognizer;
  std::shared_ptr<ov::kit::PanGestureRecognizer> m_PanRecognizer;
  std::shared_ptr<ov::kit::TapGestureRecognizer> m_DoubleTapRecognizer, m_SingleTapRecognizer;
  double m_FastPickDelay = 0.35;
  // What a frame showed of the view, to tell whether the next would differ.
  struct Shown {
    double azimuth = 0, elevation = 0, fov = 0;
    float latitude = 0, longitude = 0;
    int64_t frameOfReference = 0;
    int majorMode = 0;
    int width = 0, height = 0;
    bool vrSplit = false, pip = false;
    bool operator==(const Shown&) const = default;
  };
  Shown shownNow(int pixelWidth, int pixelHeight) const;
  OVFrameDriver m_FrameDriver;
  uint64_t m_FrameNumber = 0;
  Shown m_Shown, m_ShownBefore;  // at the last drawn frame and the one before
  double m_ShownJulianDate = 0;
  double m_ShownAt = -1e300;       // the clock's monotonic seconds of the last drawn frame
  bool m_StatusAnnounced = false;  // a "statusChanged" was posted
  ov::ObserverToken m_Observer;
};
