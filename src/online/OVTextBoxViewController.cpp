// offered file: the tappable text panel; no screen of this build shows it.
#include "online/OVTextBoxViewController.h"

#include "info/OVInfoStyle.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/kit/GestureRecognizer.h"
#include "platform/kit/TextView.h"

void OVTextBoxViewController::loadView() {
  m_View = ov::kit::View::make(ov::kit::Rect{0, 0, 320, 120});
  m_BodyView = ov::kit::View::make<ov::kit::TextView>(m_View->bounds());
  // Lets the text follow when the panel is resized from its first 320 by 120 points.
  m_BodyView->setAutoresizingMask(ov::kit::FlexibleSize);
  m_BodyView->setTextColor(OVInfoStyle::ui(22, ov::kit::Color::white(0.95f)));
  m_BodyView->setFont(ov::kit::Font::system(16));
  m_BodyView->setText(ov::localized("standby, fetching news..."));
  m_View->addSubview(m_BodyView);
  m_BodyURL.clear();
  m_View->addGestureRecognizer(std::make_shared<ov::kit::TapGestureRecognizer>([this](ov::kit::GestureRecognizer& g) {
    if (g.state() == ov::kit::GestureRecognizer::State::Ended) tapped();
  }));
}

// The way to the text for the other methods: view() runs loadView if the panel is not loaded yet,
// and only then does m_BodyView point to something.
ov::kit::TextView& OVTextBoxViewController::bodyView() {
  view();
  return *m_BodyView;
}

void OVTextBoxViewController::tapped() {
  if (!m_SelectedMessage.empty()) ov::NotificationCenter::defaultCenter().post(m_SelectedMessage);
}

void OVTextBoxViewController::setBody(const std::string& text) { bodyView().setText(text); }

void OVTextBoxViewController::setBody(const std::string& text, const ov::kit::Color* color, const ov::kit::Font* font) {
  setStyle(color, font);
  bodyView().setText(text);
  m_BodyView->setBackgroundColor(ov::kit::Color::clear());
  m_BodyView->setHidden(false);
  m_View->setHidden(false);
}

// Before the first setBody this loads the panel and returns the localized standby text, so an
// answer that is not empty does not prove that a text was set.
std::string OVTextBoxViewController::getBody() { return bodyView().text(); }

void OVTextBoxViewController::setStyle(const ov::kit::Color* color, const ov::kit::Font* font) {
  if (color) bodyView().setTextColor(*color);
  if (font) bodyView().setFont(*font);
}

void OVTextBoxViewController::setFrame(ov::kit::Rect frame) {
  // view() has to come first, as it makes m_BodyView. The text then starts at (0, 0), because its
  // frame counts from the panel's corner and not from the parent's.
  view()->setFrame(frame);
  m_BodyView->setFrame({0, 0, frame.width, frame.height});
}
