#pragma once
// The splash: the launch picture with the title art, "Now loading: the
// Universe" and a spinning wheel, shown by the root controller before any
// manager exists and faded out by the display manager once the sky is ready.
// Its arrangement is chosen by name from the device class (layout code of
// this file); the pictures come from "splashscreens/" by edition. The splash
// is never larger than the window (a larger arrangement is scaled down to
// fit), so the first frame rasterises no more than a window of pixels.
// OVSplashManager shows and fades it. Main thread only.

#include <functional>
#include <memory>
#include <string>

#include "platform/kit/ActivityIndicator.h"
#include "platform/kit/ImageView.h"
#include "platform/kit/Label.h"
#include "platform/kit/ViewController.h"

class OVSplashViewController : public ov::kit::ViewController {
 public:
  // The arrangement's name and its size in points.
  static std::string layoutName(int deviceClass, float screenHeight);
  static ov::kit::Size layoutSize(const std::string& layout);
  // "splashscreens/<name>" by edition and device class; empty where there is none.
  static std::string launchImageName(int edition, int deviceClass);
  static std::string titleImageName(int edition);

  explicit OVSplashViewController(std::string layout);
  void loadView() override;
  void setLabelText(const std::string& text);
  void fadeIn(double seconds);
  // Fades to nothing; `gone` runs once the fade has ended (not when it was
  // cut short).
  void fadeOut(double seconds, std::function<void()> gone = {});
  bool shouldAutorotate() const { return false; }
  const std::string& layout() const { return m_Layout; }

  const std::shared_ptr<ov::kit::Label>& loadingLabel() const { return m_LoadingStuff; }
  const std::shared_ptr<ov::kit::ActivityIndicator>& activityIndicator() const { return m_ActivityIndicator; }
  const std::shared_ptr<ov::kit::ImageView>& backgroundImageView() const { return m_BackgroundImageView; }
  const std::shared_ptr<ov::kit::ImageView>& titleImageView() const { return m_AppTitleCopyright; }

 private:
  void viewDidLoad();
  std::string m_Layout;
  std::shared_ptr<ov::kit::Label> m_LoadingStuff;
  std::shared_ptr<ov::kit::ActivityIndicator> m_ActivityIndicator;
  std::shared_ptr<ov::kit::ImageView> m_BackgroundImageView;
  std::shared_ptr<ov::kit::ImageView> m_AppTitleCopyright;
};
