/*
 * Writes the recommendation mail for the running edition and hands it to the desktop, keeps the
 * one floating inbox window, and implements the tappable text panel. tellAFriend gets its address
 * from mailAddress and opens it unless it is empty; getBestView makes the window on demand and
 * then hands out the same one. In the text panel, calls that touch text or style go through
 * bodyView, which loads the view first, so they work before the panel has been on the screen.
 */
#include "online/OVTellAFriend.h"

#include "core/OVState.h"
#include "core/OVUtilsUI.h"
#include "info/OVInfoStyle.h"
#include "online/CustomInboxViewController.h"
#include "platform/device/UrlOpener.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Singleton.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/kit/GestureRecognizer.h"
#include "platform/kit/TextView.h"
#include "ui/OVDraggable.h"

namespace {
// Letters, digits and "-._~" stay; everything else is %XX.
std::string encodeField(const std::string& text) { return OVUtilsUI::percentEncode(text, "-._~"); }
}  // namespace

OVCommManager& OVCommManager::getObject() { return ov::Singleton<OVCommManager>::get(); }

void OVCommManager::resetForTesting() { ov::Singleton<OVCommManager>::reset(); }

OVCommManager::OVCommManager() = default;

OVCommManager::~OVCommManager() {
  // The caller of getBestView puts the window into a view tree of its own, so it has to be taken
  // out of there when the manager goes. Without a call to getBestView there is no window to
  // remove.
  if (m_Draggable) m_Draggable->getDraggableView()->removeFromSuperview();
}

std::shared_ptr<ov::kit::View> OVCommManager::getBestView() {  // offered
  // m_Draggable stands for both objects: the inbox controller is made first because the window is
  // built round it, and later calls find the pair in place.
  if (!m_Draggable) {
    m_InboxViewController = std::make_shared<CustomInboxViewController>();
    m_Draggable = std::make_unique<OVDraggable>(m_InboxViewController);
  }
  const std::shared_ptr<OVDraggableView>& window = m_Draggable->getDraggableView();
  window->setHidden(false);
  return window;
}

std::string OVCommManager::mailAddress(int edition) {
  const ov::UserDefaults& d = ov::UserDefaults::standard();
  std::string body;
  switch (edition) {
    case 1:
      body = "Check out Orvane (Lite) for Linux. It's like your own personal universe on the desktop.\n\n" +
             d.getString("storeLink1");
      break;
    case 2:
      body = "Check out Orvane for Linux. It's like your own personal universe on the desktop.\n\n" +
             d.getString("storeLink2");
      break;
    case 3:
      body =
          "Check out the Orvane #Astronomy program for Linux. I'm really enjoying using it, it's like having the "
          "Universe on my desk - " +
          d.getString("shortLink");
      break;
    // The empty address tells tellAFriend to open nothing. A number without a case differs: it
    // falls to the default and still gets a mail, with the subject alone.
    case 4: return {};
    case 5:
      body = "Check out Vexoscope for Linux. It's like your own personal universe on the desktop.\n\n" +
             d.getString("storeLink5");
      break;
    case 6:
      body =
          "Check out the Orvane VR #Astronomy program for Linux. I'm really enjoying using it, it's like having "
          "the Universe on my desk - " +
          d.getString("shortLink");
      break;
    default: break;
  }
  // Gives "mailto:?subject=A%20really%20beautiful%20planetarium.": the blanks are escaped, the
  // full stop stays. "&body=" is joined on outside encodeField, since an escaped "&" or "=" would
  // no longer separate the fields.
  std::string address = "mailto:?subject=" + encodeField("A really beautiful planetarium.");
  if (!body.empty()) address += "&body=" + encodeField(body);
  return address;
}

void OVCommManager::tellAFriend(ov::kit::ViewController* host) {
  m_HostVC = host;
  const std::string address = mailAddress(getAppType());
  if (!address.empty()) ov::UrlOpener::open(address);  // no mail program: nothing happens
}

void OVTextBoxViewController::loadView() {  // offered
  m_View = ov::kit::View::make(ov::kit::Rect{0, 0, 320, 120});
  m_BodyView = ov::kit::View::make<ov::kit::TextView>(m_View->bounds());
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

ov::kit::TextView& OVTextBoxViewController::bodyView() {  // offered
  view();
  return *m_BodyView;
}

void OVTextBoxViewController::tapped() {  // offered
  if (!m_SelectedMessage.empty()) ov::NotificationCenter::defaultCenter().post(m_SelectedMessage);
}

void OVTextBoxViewController::setBody(const std::string& text) { bodyView().setText(text); }  // offered

void OVTextBoxViewController::setBody(const std::string& text, const ov::kit::Color* color,
                                      const ov::kit::Font* font) {  // offered
  setStyle(color, font);
  bodyView().setText(text);
  // The two members can be used directly from here on, because bodyView() above has loaded them.
  m_BodyView->setBackgroundColor(ov::kit::Color::clear());
  m_BodyView->setHidden(false);
  m_View->setHidden(false);
}

std::string OVTextBoxViewController::getBody() { return bodyView().text(); }  // offered

void OVTextBoxViewController::setStyle(const ov::kit::Color* color, const ov::kit::Font* font) {  // offered
  // A null pointer leaves that part of the style as it is, so colour and font can be changed
  // apart.
  if (color) bodyView().setTextColor(*color);
  if (font) bodyView().setFont(*font);
}

void OVTextBoxViewController::setFrame(ov::kit::Rect frame) {  // offered
  view()->setFrame(frame);
  m_BodyView->setFrame({0, 0, frame.width, frame.height});
}
