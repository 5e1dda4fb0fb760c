#pragma once
// The modal layer of the themed alerts: a transparent view over the whole
// host that takes every touch while it is up, holding a dark rounded box
// (translucent; opaque for a question) with a title, a message and either
// the round close button or one or two pill buttons. It pops in with a scale animation and reports to its completion
// "didShow" once shown and the pressed button's title once hidden.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/NotificationCenter.h"
#include "platform/kit/Button.h"
#include "platform/kit/View.h"

class FlatPillButton;
class RNCloseButton;
class RNBlurView;

class RNBlurModalView : public ov::kit::View {
 public:
  using Completion = std::function<void(const std::string&)>;

  // A layer of the given frame: close button, alpha 0, clear, following its host's size.
  explicit RNBlurModalView(ov::kit::Rect frame);
  ~RNBlurModalView() override;

  // The box of an alert (280 points wide, height to fit the texts).
  static std::shared_ptr<ov::kit::View> generateModalViewWithTitle(const std::string& title,
                                                                   const std::string& message);
  // A layer over the host holding the box.
  static std::shared_ptr<RNBlurModalView> initWithParentView(const std::shared_ptr<ov::kit::View>& host,
                                                             const std::shared_ptr<ov::kit::View>& box);
  // The same over the screen's root view.
  static std::shared_ptr<RNBlurModalView> initWithView(const std::shared_ptr<ov::kit::View>& box);
  static std::shared_ptr<RNBlurModalView> initWithTitle(const std::string& title, const std::string& message);
  // Up to two pill buttons (an empty text is no button); with any the close
  // button goes and the box is opaque (a question).
  static std::shared_ptr<RNBlurModalView> initWithTitle(const std::string& title, const std::string& message,
                                                        const std::string& button1text, const std::string& button2text);

  void show();
  // Shows after 0.125 s on the main loop: the layer joins its host and scales
  // from 0.4 to 1 over the duration. While another alert is on the screen it
  // waits, and alerts waiting show one at a time, in the order asked, each
  // once the one before it is closed. options: the animation curve in bits 16-17
  // (0 ease in-out, 1 ease in, 2 ease out, 3 linear).
  void showWithDuration(double duration, double delay, unsigned options, Completion completion);
  void hide();
  // Escape closes an alert as its close cross does; one that asks a
  // question (buttons of its own, no cross) takes the key and stays.
  bool closeOnEscape() override;
  void hideWithDuration(double duration, double delay, unsigned options, Completion completion,
                        const ov::kit::Button* sender);
  void button1Clicked();
  void button2Clicked();

  // Whether any alert is on the screen, or asked to show and about to: an
  // alert that must not cover another waits while this holds.
  static bool anyUp();
  // Tests: forgets the alerts waiting their turn.
  static void resetForTesting();

  bool isVisible() const { return m_IsVisible; }
  void setIsVisible(bool v) { m_IsVisible = v; }
  double animationDuration() const { return m_AnimationDuration; }
  void setAnimationDuration(double d) { m_AnimationDuration = d; }
  double animationDelay() const { return m_AnimationDelay; }
  void setAnimationDelay(double d) { m_AnimationDelay = d; }
  unsigned animationOptions() const { return m_AnimationOptions; }
  void setAnimationOptions(unsigned o) { m_AnimationOptions = o; }

  // Parts, for the owner and tests.
  const std::shared_ptr<ov::kit::View>& contentView() const { return m_ContentView; }
  const std::shared_ptr<RNCloseButton>& dismissButton() const { return m_DismissButton; }
  const std::shared_ptr<FlatPillButton>& button1() const { return m_Button1; }
  const std::shared_ptr<FlatPillButton>& button2() const { return m_Button2; }
  const std::shared_ptr<RNBlurView>& blurView() const { return m_BlurView; }

  void layoutSubviews() override;
  void didMoveToSuperview() override;

 private:
  void delayedShow();
  // Whether an alert other than this one is on the screen.
  bool anotherOnScreen() const;
  // Shows the first alert waiting, if it may show now.
  static void showNextInLine();
  void orientationDidChange();
  void placeCloseButton();
  // The colours of the theme in use (night vision or not).
  void applyTheme();

  std::shared_ptr<FlatPillButton> m_Button1, m_Button2;
  std::weak_ptr<ov::kit::View> m_ParentView;
  std::shared_ptr<ov::kit::View> m_ContentView;
  std::shared_ptr<RNCloseButton> m_DismissButton;
  std::shared_ptr<RNBlurView> m_BlurView;
  Completion m_Completion;
  bool m_IsVisible = false;
  bool m_ShowPending = false;  // asked to show, not on the screen yet
  bool m_Question = false;     // buttons of its own: an opaque box
  double m_AnimationDuration = 0.2, m_AnimationDelay = 0;
  unsigned m_AnimationOptions = 0;
  ov::ObserverToken m_Observer;
};
