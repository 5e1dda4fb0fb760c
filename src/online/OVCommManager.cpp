/*
 * Composes a recommendation mail as a "mailto:" address for the running edition, and makes the
 * floating inbox window on demand. tellAFriend takes the edition from getAppType, has mailAddress
 * build and encode the text, and hands the result to the desktop. getBestView is independent of
 * that path and reuses one inbox controller and one draggable window once they are made.
 */
#include "online/OVCommManager.h"

#include "core/OVState.h"
#include "core/OVUtilsUI.h"
#include "online/CustomInboxViewController.h"
#include "platform/device/UrlOpener.h"
#include "platform/foundation/Singleton.h"
#include "platform/foundation/UserDefaults.h"
#include "ui/OVDraggable.h"

namespace {
// Letters, digits and "-._~" stay; everything else is %XX.
std::string encodeField(const std::string& text) { return OVUtilsUI::percentEncode(text, "-._~"); }
}  // namespace

OVCommManager& OVCommManager::getObject() { return ov::Singleton<OVCommManager>::get(); }

void OVCommManager::resetForTesting() { ov::Singleton<OVCommManager>::reset(); }

OVCommManager::OVCommManager() = default;

OVCommManager::~OVCommManager() {
  // A superview may still hold the window's view when the manager goes, so it is taken off the
  // screen here.
  if (m_Draggable) m_Draggable->getDraggableView()->removeFromSuperview();
}

std::shared_ptr<ov::kit::View> OVCommManager::getBestView() {  // offered
  if (!m_Draggable) {
    m_InboxViewController = std::make_shared<CustomInboxViewController>();
    m_Draggable = std::make_unique<OVDraggable>(m_InboxViewController);
  }
  const std::shared_ptr<OVDraggableView>& window = m_Draggable->getDraggableView();
  window->setHidden(false);
  return window;
}

// An unlisted edition leaves the body empty and gives an address with the subject alone. Edition 4
// returns before the subject is added, and tellAFriend takes the empty address as nothing to open.
// Within a field, "a&b" becomes "a%26b".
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
  std::string address = "mailto:?subject=" + encodeField("A really beautiful planetarium.");
  if (!body.empty()) address += "&body=" + encodeField(body);
  return address;
}

void OVCommManager::tellAFriend(ov::kit::ViewController* host) {
  // A plain pointer that is not owned; it is set even when no mail is opened.
  m_HostVC = host;
  const std::string address = mailAddress(getAppType());
  if (!address.empty()) ov::UrlOpener::open(address);  // no mail program: nothing happens
}
