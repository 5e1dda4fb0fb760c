#pragma once
// The picture page of the object panes ("More"): one picture as a centred
// square on black under the pane's title, pushed on the pane's navigation
// controller. And OVImageView, an image view with a second picture slot.

#include <memory>
#include <string>

#include "platform/kit/ImageView.h"
#include "platform/kit/ViewController.h"

class OVImageView : public ov::kit::ImageView {
 public:
  explicit OVImageView(ov::kit::Bitmap::Ptr image = nullptr, ov::kit::Rect frame = {});
  bool visibility() const { return m_Visibility; }
  void setVisibility(bool on) { m_Visibility = on; }
  const std::shared_ptr<ov::kit::ImageView>& secondaryImage() const { return m_SecondaryImage; }
  void setSecondaryImage(std::shared_ptr<ov::kit::ImageView> view) { m_SecondaryImage = std::move(view); }
  // Transitions between the two pictures are not offered: nothing happens.
  void displayWithEffect(int, int) {}

 private:
  bool m_Visibility = false;
  std::shared_ptr<ov::kit::ImageView> m_SecondaryImage;
};

class OVFlipImageViewController : public ov::kit::ViewController {
 public:
  void loadView() override;
  // Sets the title and the picture: a built-in image by name, else the file
  // at that path; no picture when neither exists (the page still shows).
  void setImage(const std::string& nameOrPath, const std::string& title);
  // The picture a centred square of the frame's width (its height on a
  // phone in landscape), on black.
  void setMainViewFrame(ov::kit::Rect frame);
  // Posts "constFlip".
  void flipToData();

  const ov::kit::Bitmap::Ptr& image() const { return m_Image; }
  OVImageView& imageView() {
    view();
    return *m_ImageView;
  }

 private:
  ov::kit::Bitmap::Ptr m_Image;
  std::shared_ptr<OVImageView> m_ImageView;
};
