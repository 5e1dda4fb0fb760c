#pragma once
// The retained view tree of the interface layer. A view has a frame in its
// superview's points, a bounds of the same size, an alpha (multiplied down the
// tree), a background, an optional rounded border, clipping, a scale about its
// centre, and ordered subviews (the last one on top). Views draw their own
// content with Cairo; the screen composites the tree over the GL frame.
//
// Frame, alpha and scale can be animated (see Animator.h): a setter inside an
// animation block changes the model value at once and lets the presented value
// follow over time. Hit-testing uses model values, drawing presented ones.

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/kit/Geometry.h"

typedef struct _cairo cairo_t;

namespace ov::kit {

class GestureRecognizer;
enum class KeyframeProperty;

// A touch as a view sees it. The mouse is touch 0; each finger on a touch
// screen has an id of its own for as long as it stays down.
struct Touch {
  int64_t id = 0;
  Point window;          // window points
  double timestamp = 0;  // seconds of ov::Clock::current().monotonic()
  int fingers = 1;       // the fingers it stands for (the mouse's right button: two)
  Point previous;        // window point of the touch's event before this one (its own at the start)
};

// A turn of the mouse wheel (or a two-finger scroll on a touchpad) over a
// window point; positive delta turns away from the user (scrolls up).
struct WheelEvent {
  Point window;
  float delta = 0;         // wheel steps, fractional on touchpads
  unsigned modifiers = 0;  // ov::KeyModifier bits
  double timestamp = 0;
};

// A key going down or up; the key is the window system's key code (SDL).
struct KeyEvent {
  int key = 0;
  unsigned modifiers = 0;  // ov::KeyModifier bits
  bool repeat = false;     // held down and repeating
  double timestamp = 0;
};

// How a view follows a change of its superview's size.
enum Autoresizing : unsigned {
  AutoresizeNone = 0,
  FlexibleLeftMargin = 1 << 0,
  FlexibleWidth = 1 << 1,
  FlexibleRightMargin = 1 << 2,
  FlexibleTopMargin = 1 << 3,
  FlexibleHeight = 1 << 4,
  FlexibleBottomMargin = 1 << 5,
  FlexibleMargins = FlexibleLeftMargin | FlexibleRightMargin | FlexibleTopMargin | FlexibleBottomMargin,
  FlexibleSize = FlexibleWidth | FlexibleHeight,
};

class View : public std::enable_shared_from_this<View> {
 public:
  using Ptr = std::shared_ptr<View>;

  explicit View(Rect frame = {});
  virtual ~View();
  View(const View&) = delete;
  View& operator=(const View&) = delete;

  template <class T = View, class... A>
  static std::shared_ptr<T> make(A&&... args) {
    return std::make_shared<T>(std::forward<A>(args)...);
  }

  // Identity for caches that must outlive pointer reuse.
  uint64_t serial() const { return m_Serial; }

  // Geometry (model values)
  Rect frame() const { return m_Frame; }
  virtual void setFrame(Rect frame);
  Rect bounds() const { return {m_BoundsOrigin.x, m_BoundsOrigin.y, m_Frame.width, m_Frame.height}; }
  // Scrolls the content: subviews show shifted by minus the origin. Can be
  // animated.
  void setBoundsOrigin(Point origin);
  Point center() const { return {m_Frame.midX(), m_Frame.midY()}; }
  void setCenter(Point c);
  unsigned autoresizingMask() const { return m_Autoresizing; }
  void setAutoresizingMask(unsigned mask) { m_Autoresizing = mask; }
  bool autoresizesSubviews() const { return m_AutoresizesSubviews; }
  void setAutoresizesSubviews(bool on) { m_AutoresizesSubviews = on; }

  // Frame accessors: each changes only its part of the frame.
  float left() const { return m_Frame.x; }
  float top() const { return m_Frame.y; }
  float right() const { return m_Frame.maxX(); }
  float bottom() const { return m_Frame.maxY(); }
  float width() const { return m_Frame.width; }
  float height() const { return m_Frame.height; }
  Point origin() const { return m_Frame.origin(); }
  Size size() const { return m_Frame.size(); }
  void setLeft(float x);
  void setTop(float y);
  void setRight(float right);    // moves the view so its right edge is there
  void setBottom(float bottom);  // moves the view so its bottom edge is there
  void setWidth(float w);
  void setHeight(float h);
  void setOrigin(Point p);
  void setSize(Size s);

  // Appearance
  float alpha() const { return m_Alpha; }
  void setAlpha(float alpha);
  bool isHidden() const { return m_Hidden; }
  void setHidden(bool hidden);
  float scale() const { return m_Scale; }
  void setScale(float scale);  // about the view's centre
  // A turn about the view's centre in radians (clockwise on screen), applied
  // when the picture is composited: turning draws nothing again. Can be
  // animated; see animateKeyframes for an endless turn.
  float rotation() const { return m_Rotation; }
  void setRotation(float radians);
  Color backgroundColor() const { return m_Background; }
  void setBackgroundColor(Color c);
  bool clipsToBounds() const { return m_Clips; }
  void setClipsToBounds(bool on);
  float cornerRadius() const { return m_CornerRadius; }
  void setCornerRadius(float r);
  float borderWidth() const { return m_BorderWidth; }
  void setBorderWidth(float w);
  Color borderColor() const { return m_BorderColor; }
  // Can be animated (the border is drawn again while it changes).
  void setBorderColor(Color c);
  // The view's colour for template images and controls; clear means the superview's.
  Color tintColor() const;
  void setTintColor(Color c);
  int tag() const { return m_Tag; }
  void setTag(int tag) { m_Tag = tag; }

  // Presented values (what the screen shows now, animations included)
  Rect presentedFrame() const { return m_Presented.frame; }
  Rect presentedBounds() const {
    return {m_Presented.boundsOrigin.x, m_Presented.boundsOrigin.y, m_Presented.frame.width, m_Presented.frame.height};
  }
  float presentedAlpha() const { return m_Presented.alpha; }
  float presentedScale() const { return m_Presented.scale; }
  float presentedRotation() const { return m_Presented.rotation; }
  Color presentedBorderColor() const { return m_Presented.borderColor; }

  // Tree
  View* superview() const { return m_Superview; }
  const std::vector<Ptr>& subviews() const { return m_Subviews; }
  void addSubview(const Ptr& view);
  void insertSubview(const Ptr& view, size_t index);
  void insertSubviewBelow(const Ptr& view, const View* sibling);
  void insertSubviewAbove(const Ptr& view, const View* sibling);
  void bringSubviewToFront(const View* view);
  void sendSubviewToBack(const View* view);
  void removeFromSuperview();
  bool isDescendantOf(const View* ancestor) const;
  // The topmost ancestor (the view itself when it has none).
  View* rootAncestor();
  View* viewWithTag(int tag);

  // Input
  bool isUserInteractionEnabled() const { return m_Interaction; }
  void setUserInteractionEnabled(bool on) { m_Interaction = on; }
  // Whether the point (own coordinates) is inside the view.
  virtual bool pointInside(Point p) const;
  // The deepest visible, interactive view under the point (own coordinates):
  // hidden views, views with alpha below 0.01 and views that take no touches
  // are skipped with their subviews.
  virtual View* hitTest(Point p);
  // By default a view takes no notice of touches; with passing on (see
  // below) it hands them to its superview.
  virtual void touchesBegan(const Touch& t) { passOn(&View::touchesBegan, t); }
  virtual void touchesMoved(const Touch& t) { passOn(&View::touchesMoved, t); }
  virtual void touchesEnded(const Touch& t) { passOn(&View::touchesEnded, t); }
  virtual void touchesCancelled(const Touch& t) { passOn(&View::touchesCancelled, t); }
  // Whether the touches this view does not use go on to its superview (off
  // by default): content inside a window lets the window see them.
  bool passesTouchesToSuperview() const { return m_PassTouches; }
  void setPassesTouchesToSuperview(bool on) { m_PassTouches = on; }
  // The wheel over this view or one of its subviews that did not take it;
  // answer true to take it (it then goes no further, nor to the sky).
  virtual bool wheelScrolled(const WheelEvent&) { return false; }

  // Keys and text go to the screen's first responder and, while a view
  // answers false, on to its superviews.
  virtual bool canBecomeFirstResponder() const { return false; }
  // Whether the window's text input (and input method) is on while this view
  // is the first responder.
  virtual bool wantsTextInput() const { return false; }
  virtual bool keyDown(const KeyEvent&) { return false; }
  virtual bool keyUp(const KeyEvent&) { return false; }
  // Text typed or committed by the input method (UTF-8).
  virtual void insertText(std::string_view) {}
  // The input method's text being composed, not yet committed (empty when it
  // ends); cursor and selection length count characters in it.
  virtual void setMarkedText(std::string_view, int cursor, int selectionLength) {}
  virtual void didBecomeFirstResponder() {}
  virtual void didResignFirstResponder() {}
  // The Escape key that no responder took: a view that closes (a window, a
  // popup, a menu, an alert) closes as its own close control does and
  // answers true. The screen asks the views it shows from the topmost down.
  virtual bool closeOnEscape() { return false; }
  void addGestureRecognizer(std::shared_ptr<GestureRecognizer> recognizer);
  void removeGestureRecognizer(const GestureRecognizer* recognizer);
  const std::vector<std::shared_ptr<GestureRecognizer>>& gestureRecognizers() const { return m_Recognizers; }

  // Coordinates (model values)
  Point convertToWindow(Point p) const;
  Point convertFromWindow(Point p) const;
  Point convertPoint(Point p, const View* to) const;

  // Content
  // Asks for the content to be drawn again before the next composite.
  void setNeedsDisplay();
  uint64_t contentVersion() const { return m_ContentVersion; }
  // Changes when anything this view's subtree shows changes: its own
  // picture, a subview's picture, presented geometry or alpha, the tree
  // itself (not this view's own placement or alpha, which are the parent's
  // business). Group fades cache on it.
  uint64_t subtreeStamp() const { return m_Stamp; }
  // Counts the changes that may show on the screen (of views on its tree,
  // not hidden nor faded out, inside the window, and of the appearance):
  // when it has not moved since a frame, that frame's picture of the
  // interface still holds. Changes nobody can see (a strip slid out of the
  // window, a hidden panel, a view off the tree) do not count.
  static uint64_t changeCount();
  // Records a change that shows in `from` and its ancestors (nullptr: the
  // whole screen, e.g. the appearance).
  static void noteChange(View* from);
  // Records that the view's own picture changed (setNeedsDisplay): the
  // change shows in its own rectangle alone, where its extent lets it show.
  static void noteRedrawn(View& view);
  // Records a change of the view's own picture or, with `subviews`, of the
  // order of the views inside it: it shows where they and the view lie.
  static void noteWithin(View& view, bool subviews);
  // Records that the view's presented place changed (frame, alpha, turn or
  // scale) from the frame, turn and scale given: the change shows where the
  // view and the views inside it lay and where they lie now, of what its
  // superview shows (all of that when a view inside it that holds others
  // is turned or scaled, or the view itself is while subviews reach beyond
  // its bounds).
  static void noteMoved(View& view, const Rect& frame, float rotation, float scale);
  // The part of the window (points) where a change of `view`'s picture or
  // subviews may show: the window rectangle of the nearest view from `view`
  // up that clips to its bounds, cut by the clipping views above it (the
  // whole window when none clips, or when a view on the way is turned or
  // scaled). False when nothing of it can show: hidden, faded out, off the
  // screen's tree, clipped away, or wholly under a view that hides it
  // (coveredAbove).
  static bool visibleExtent(const View* view, Rect& extent);
  // Whether the rectangle of the window (points) lies wholly under one view
  // drawn after `view` (a later sibling of it or of one of its superviews)
  // whose picture hides what lies under it (coversItsBounds), shown at full
  // alpha, neither turned nor scaled, nor any view above it: nothing drawn
  // there by `view` or its subviews can show.
  static bool coveredAbove(const View* view, const Rect& extent);
  // The extents of the changes counted since the last call (points): a few
  // rectangles that hold them all (overlapping extents merged, and when more
  // lie apart, the two whose union grows least), their union, and whether
  // there were any; `whole` when one of them covers the whole screen. The
  // window loop redraws only those parts of the interface when the sky
  // stands still.
  struct Damage {
    static constexpr int kMostParts = 4;
    Rect parts[kMostParts];
    int count = 0;
    Rect rect;
    bool any = false, whole = false;
    void add(const Rect& extent);
  };
  static Damage takeDamage();
  // Whether the view draws anything of its own (else only its subviews show).
  virtual bool drawsContent() const;
  // Whether the view's picture hides every pixel of its bounds under it (an
  // opaque background, and nothing drawn over it cleared): a view saying so
  // keeps the window from drawing again what changes under it.
  virtual bool coversItsBounds() const { return false; }
  // Draws background, border and draw() into a context whose unit is one point
  // of this view, origin at its upper left (the bounds origin moves only the
  // subviews).
  void renderContent(cairo_t* cr) const;
  // Subclasses draw here, over the background.
  virtual void draw(cairo_t* cr) const {}
  // Lays out subviews; called when the size changes.
  virtual void layoutSubviews() {}
  void setNeedsLayout() { m_NeedsLayout = true; }
  void layoutIfNeeded();
  // Hooks around joining and leaving a superview.
  virtual void didMoveToSuperview() {}
  virtual void willMoveToSuperview(View* newSuperview) {}

 protected:
  void passOn(void (View::*phase)(const Touch&), const Touch& t) {
    if (m_PassTouches && m_Superview) (m_Superview->*phase)(t);
  }
  // Mapping between own coordinates and the superview's (model values).
  Point toSuperview(Point p) const;
  Point fromSuperview(Point p) const;

 private:
  // Counts a change that shows in `extent` (window points) and adds it to
  // the damage (the whole screen when `from` is none or it covers the window).
  static void addDamage(const View* from, Rect extent);
  friend class Animator;
  friend void animateKeyframes(View&, KeyframeProperty, std::vector<float>, double, int, std::function<void(bool)>,
                               double);
  struct Presented {
    Rect frame;
    Point boundsOrigin;
    float alpha = 1;
    float scale = 1;
    float rotation = 0;
    Color borderColor = Color::black();
  };
  void resizeSubviews(Size old);
  void attach(const Ptr& view, size_t index);
  void detachChild(const View* view);

  uint64_t m_Serial;
  Rect m_Frame;
  Point m_BoundsOrigin;
  float m_Alpha = 1;
  float m_Scale = 1;
  float m_Rotation = 0;
  Presented m_Presented;
  bool m_Hidden = false;
  Color m_Background = Color::clear();
  bool m_Clips = false;
  float m_CornerRadius = 0;
  float m_BorderWidth = 0;
  Color m_BorderColor = Color::black();
  Color m_Tint = Color::clear();
  int m_Tag = 0;
  bool m_Interaction = true;
  bool m_PassTouches = false;
  unsigned m_Autoresizing = AutoresizeNone;
  bool m_AutoresizesSubviews = true;
  bool m_NeedsLayout = true;
  uint64_t m_ContentVersion = 1;
  uint64_t m_Stamp = 0;
  View* m_Superview = nullptr;
  std::vector<Ptr> m_Subviews;
  std::vector<std::shared_ptr<GestureRecognizer>> m_Recognizers;
};

// Stops the program unless called on the main thread: the view tree, the
// screen and the animations are main-thread only.
void assertMainThread();

// A rounded rectangle path (radius clamped to half the shorter side).
void roundedRectPath(cairo_t* cr, Rect r, float radius);
void setSourceColor(cairo_t* cr, Color c);

}  // namespace ov::kit
