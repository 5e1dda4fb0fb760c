/*
 * Shows one picture as a square in the middle of a black page. Picture and view may be set up in
 * either order: setImage stores the bitmap and hands it on if the image view exists, and loadView
 * builds the image view from whatever is stored. setMainViewFrame does the layout, at the end of
 * loadView as well as for a later frame.
 */
#include "info/OVFlipImageViewController.h"

#include <sys/stat.h>

#include "core/OVNotificationName.h"
#include "core/OVState.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Paths.h"
#include "platform/media/Image.h"

using ov::kit::Rect;

OVImageView::OVImageView(ov::kit::Bitmap::Ptr image, Rect frame) : ImageView(std::move(image), frame) {}

void OVFlipImageViewController::loadView() {
  m_View = ov::kit::View::make(Rect{0, 0, 320, 460});
  m_View->setAutoresizingMask(ov::kit::FlexibleSize);
  m_ImageView = ov::kit::View::make<OVImageView>(m_Image);
  m_ImageView->setUserInteractionEnabled(false);
  m_View->addSubview(m_ImageView);
  setMainViewFrame(m_View->frame());
}

void OVFlipImageViewController::setImage(const std::string& nameOrPath, const std::string& title) {
  setTitle(title);
  // Cleared first, so that a name leading to no picture does not leave the previous one on the
  // page.
  m_Image = nullptr;
  if (!nameOrPath.empty()) {
    if (!ov::Paths::resourcePath(nameOrPath).empty()) {
      m_Image = ov::kit::Bitmap::named(nameOrPath);
    } else {
      // A file of the user's (a downloaded picture): read each time, as it may change.
      struct stat st {};
      if (::stat(nameOrPath.c_str(), &st) == 0 && S_ISREG(st.st_mode))
        if (auto image = ov::Image::load(nameOrPath)) m_Image = ov::kit::Bitmap::fromImage(*image);
    }
  }
  if (m_ImageView) m_ImageView->setImage(m_Image);
}

void OVFlipImageViewController::setMainViewFrame(Rect frame) {
  view();
  const bool phoneLandscape = !isIPad() && getOrientation() != OVOrientationPortrait;
  const float side = phoneLandscape ? frame.height : frame.width;
  // A portrait phone frame of 320 x 460 gives a side of 320 at x = 0 and y = (460 - 320) / 2 = 70.
  m_ImageView->setFrame({(frame.width - side) / 2, frame.y + (frame.height - side) / 2, side, side});
  m_View->setBackgroundColor(ov::kit::Color::black());
}

void OVFlipImageViewController::flipToData() {  // offered
  ov::NotificationCenter::defaultCenter().post(OVNotificationName::constFlip);
}
