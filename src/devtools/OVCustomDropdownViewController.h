#pragma once
// A scroll-view test screen: the Earth's map in a scroll view filling the
// screen (content 1000 x 800) and, over it, a small 250 x 250 scroll view
// (content 200 x 2000, dark grey, with room of 25 points above, 8 at the
// sides and 44 below the content) holding Jupiter's map. Nothing in the
// program opens it.

#include <memory>

#include "platform/kit/ImageView.h"
#include "platform/kit/ScrollView.h"
#include "platform/kit/ViewController.h"

class OVCustomDropdownViewController : public ov::kit::ViewController {
 public:
  static constexpr const char* kEarthImage = "earth_map.jpg";
  static constexpr const char* kJupiterImage = "jupiter_map.jpg";
  // The room around the small view's content: top, left, bottom, right.
  static constexpr float kInsetTop = 25, kInsetLeft = 8, kInsetBottom = 44, kInsetRight = 8;

  void loadView() override;
  bool shouldAutorotate() const { return true; }

  const std::shared_ptr<ov::kit::ScrollView>& scrollView() const { return m_ScrollView; }
  const std::shared_ptr<ov::kit::ScrollView>& scrollViewTest() const { return m_ScrollViewTest; }
  const std::shared_ptr<ov::kit::ImageView>& imageViewTest() const { return m_ImageViewTest; }

 private:
  std::shared_ptr<ov::kit::ScrollView> m_ScrollView;
  std::shared_ptr<ov::kit::ImageView> m_ImageViewTest;
  std::shared_ptr<ov::kit::ScrollView> m_ScrollViewTest;
};
