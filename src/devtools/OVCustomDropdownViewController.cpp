// offered file: a scroll-view test screen no menu opens.
#include "devtools/OVCustomDropdownViewController.h"

#include "platform/foundation/Log.h"
#include "platform/kit/Bitmap.h"
#include "platform/kit/Screen.h"

namespace {

ov::kit::Bitmap::Ptr image(const char* name) {
  ov::kit::Bitmap::Ptr bitmap = ov::kit::Bitmap::named(name);
  if (!bitmap) OV_LOG_WARN("scroll test: no image %s", name);
  return bitmap;
}

}  // namespace

void OVCustomDropdownViewController::loadView() {
  const ov::kit::Size screen = ov::kit::Screen::main().size();
  m_View = std::make_shared<ov::kit::View>(ov::kit::Rect{0, 0, screen.width, screen.height});
  m_View->setBackgroundColor(ov::kit::Color::clear());

  m_ScrollView = std::make_shared<ov::kit::ScrollView>(m_View->bounds());
  m_ScrollView->setBackgroundColor(ov::kit::Color::clear());
  m_ScrollView->setContentSize({1000, 800});
  m_ScrollView->addSubview(std::make_shared<ov::kit::ImageView>(image(kEarthImage), ov::kit::Rect{0, 0, 1000, 800}));
  m_View->addSubview(m_ScrollView);

  // The kit's scroll view has no content insets: the room around the content
  // is part of the content, with the picture placed inside it.
  m_ScrollViewTest = std::make_shared<ov::kit::ScrollView>(ov::kit::Rect{0, 0, 250, 250});
  m_ScrollViewTest->setBackgroundColor(ov::kit::Color::white(0.333f));
  m_ScrollViewTest->setContentSize({kInsetLeft + 200 + kInsetRight, kInsetTop + 2000 + kInsetBottom});
  m_ScrollViewTest->setBounces(true);
  m_ScrollViewTest->setClipsToBounds(false);
  m_ImageViewTest =
      std::make_shared<ov::kit::ImageView>(image(kJupiterImage), ov::kit::Rect{kInsetLeft, kInsetTop, 200, 2000});
  m_ScrollViewTest->addSubview(m_ImageViewTest);
  m_View->addSubview(m_ScrollViewTest);
}
