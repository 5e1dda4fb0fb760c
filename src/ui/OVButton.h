#pragma once
// The screen shell's button: an image button (with an optional shadow image)
// or a text button, with an id, user info, an optional label and shy-mode
// fader, and short stored animations (flash, drop-down show and hide, fades to
// a place). Its kin: OVDraggableButton, OVToggleButton. The delegate is not
// owned: the owner keeps it alive while the button lives. Main thread only.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Value.h"
#include "platform/kit/Button.h"
#include "platform/kit/GestureRecognizer.h"
#include "platform/kit/ImageView.h"
#include "platform/kit/Label.h"

class OVButton;
class OVFadable;

// What a button tells its delegate; all but the tap are optional.
class OVButtonDelegate {
 public:
  virtual ~OVButtonDelegate() = default;
  // Touch up inside.
  virtual void clickedOnAnimatedButton(OVButton& button) = 0;
  // Touch up (image buttons: inside or outside; text buttons: inside only).
  virtual void buttonUp(OVButton&) {}
  virtual void buttonDown(OVButton&) {}
  // A hide ("dropDownHide"), a fade to a place ("fadeButtonDone") or a reset ("reset") ended.
  virtual void buttonAnimationDone(OVButton&, const std::string& animationID) {}
};

class OVButton : public ov::kit::Button {
 public:
  using Point = ov::kit::Point;
  using Rect = ov::kit::Rect;
  // Codes of action().
  enum Code : int { kFlash = 100, kDropDownShow = 101, kDropDownHide = 102, kAppearAtPlace = 104, kFadeToPlace = 105 };

  OVButton();
  ~OVButton() override;

  // Image set-up: the frame takes the image's size at the location.
  void setWithLocation(Point location, const std::string& imageName, const std::string& shadowName, ov::kit::View* host,
                       float alpha, OVButtonDelegate* delegate, int idnum);
  void setWithLocation(Point location, ov::kit::Bitmap::Ptr image, ov::kit::Bitmap::Ptr shadow, ov::kit::View* host,
                       float alpha, OVButtonDelegate* delegate, int idnum);
  // Text set-up: blue background, cyan title (white highlighted), GillSans.
  void setWithFrame(Rect frame, const std::string& text, ov::kit::View* host, OVButtonDelegate* delegate, int idnum,
                    float fontSize);
  void setStateProperties(ov::kit::Color background, ov::kit::Color normalText, ov::kit::Color highlightedText,
                          float alpha);
  void setDefaultColors();
  void addLabel(const std::shared_ptr<ov::kit::Label>& label);
  void setShadow(bool on, float alpha, Point offset);
  // A new shy-mode fader for the button with these opacities.
  void makeFadable(double minAlpha, double maxAlpha);
  // The image drawn as a template in the colour.
  void tintImage(ov::kit::Color color);
  // The image darkens while the button is held (off after set-up).
  void setAdjustsImageWhenHighlighted(bool on);
  // The image sits at the top left instead of the centre.
  void setContentTopLeft(bool on);

  int getID() const { return m_IDNumber; }
  const std::optional<ov::Dict>& getUserInfo() const { return m_Dict; }
  void setUserInfo(std::optional<ov::Dict> info) { m_Dict = std::move(info); }
  void setDelegate(OVButtonDelegate* delegate) { m_Delegate = delegate; }
  OVButtonDelegate* delegate() const { return m_Delegate; }
  void setFinalAlpha(float a) { m_FinalAlpha = a; }
  // The opacity a drop-down hide (kDropDownHide) returns the button to (1 unless set).
  void setInitialAlpha(float a) { m_InitialAlpha = a; }
  void setDuration(float d) { m_Duration = d; }
  void setFinalLocation(Point p) { m_FinalLocation = p; }
  void setInitialFrame(Rect r);
  Rect initialFrame() const { return m_InitialFrame; }
  const std::shared_ptr<ov::kit::Label>& label() const { return m_Label; }
  const std::shared_ptr<ov::kit::ImageView>& shadowView() const { return m_ShadowView; }
  OVFadable* fadable() const { return m_Fadable.get(); }

  // Animations
  void show(int x, int y, float alpha, float duration, const std::string& animationID, bool batch);
  bool action(int code, float duration, bool batch);
  // Count runs of `duration` through maximum -> 0.3 -> maximum; with a
  // notification id, that notification is posted at the end with the button
  // as object and its user info.
  void flashButton(int count, float duration, float maxAlpha, const std::string& notificationID, bool batch);
  void flashTitle(float alpha, float duration, const std::string& animationID, float delay, bool batch);
  // With a fader: passed on; without: 0.5 s whatever the time and mode.
  void fadeIn(int64_t mode, float duration, float finalAlpha);
  void fadeOut(int64_t mode, float duration, float finalAlpha);
  void reset() { reset(1); }
  // 1: the initial frame; 2: the initial origin, keeping the size; then opacity 0.
  void reset(int kind);

  void draw(cairo_t* cr) const override;

 protected:
  void bindActions(bool buttonUpOutside);
  void animationDone(const std::string& animationID);

  int m_IDNumber = 0;
  std::optional<ov::Dict> m_Dict;
  OVButtonDelegate* m_Delegate = nullptr;
  Point m_InitialLocation, m_FinalLocation;
  std::shared_ptr<ov::kit::ImageView> m_ShadowView;
  float m_InitialAlpha = 1, m_FinalAlpha = 1, m_Duration = 1;
  std::shared_ptr<ov::kit::Label> m_Label;
  Rect m_InitialFrame;
  std::unique_ptr<OVFadable> m_Fadable;
  std::optional<ov::kit::Color> m_ImageTint;
  bool m_Darkens = false, m_TopLeft = false;
};

// The panes that take the draggable and toggle buttons from here.
#include "ui/OVDraggableButton.h"
#include "ui/OVToggleButton.h"
