#include "online/OVHelpViewController.h"

#include <filesystem>

#include "core/OVError.h"
#include "core/OVPrefs.h"
#include "core/OVState.h"
#include "info/OVInfoStyle.h"
#include "platform/device/UrlOpener.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Singleton.h"
#include "platform/kit/ActivityIndicator.h"
#include "platform/kit/HtmlView.h"

namespace fs = std::filesystem;

namespace {

float gPageWidth = 320, gPageHeight = 480;

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string percentDecode(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '%' && i + 2 < s.size()) {
      const int hi = hexValue(s[i + 1]), lo = hexValue(s[i + 2]);
      if (hi >= 0 && lo >= 0) {
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
        continue;
      }
    }
    out += s[i];
  }
  return out;
}

}  // namespace

std::shared_ptr<OVHelpViewController> OVHelpViewController::getObject() {
  std::shared_ptr<OVHelpViewController> s = ov::Singleton<OVHelpViewController>::getShared();
  float w = 0, h = 0;
  if (isIPad()) {
    int k = 0;
    getPopoverSize(w, h, k);
  } else {
    int o = 0;
    getScreenSizeAndOrientation(w, h, o);
  }
  setSizeWidth(w, h + 20);
  return s;
}

void OVHelpViewController::resetForTesting() {
  ov::Singleton<OVHelpViewController>::reset();
  gPageWidth = 320;
  gPageHeight = 480;
}

void OVHelpViewController::setSizeWidth(float width, float height) {
  gPageWidth = width;
  gPageHeight = height;
}

void OVHelpViewController::pageSize(float& width, float& height) {  // offered
  width = gPageWidth;
  height = gPageHeight;
}

void OVHelpViewController::loadView() {
  float w = 0, h = 0;
  int o = 0;
  getScreenSizeAndOrientation(w, h, o);
  m_View = ov::kit::View::make(ov::kit::Rect{0, 0, w, h});
  m_View->setAutoresizingMask(ov::kit::FlexibleSize);
  m_View->setClipsToBounds(true);
  const ov::kit::Color background = OVInfoStyle::ui(5, ov::kit::Color::rgba(0.05f, 0.06f, 0.1f));
  m_View->setBackgroundColor(background);

  m_Webview = ov::kit::View::make<ov::kit::HtmlView>(m_View->bounds());
  m_Webview->setAutoresizingMask(ov::kit::FlexibleSize);
  m_Webview->setBackgroundColor(background);
  m_Webview->setHidden(true);
  m_Webview->setLinkHandler([this](const std::string& url) { routeLink(url); });
  m_Webview->setNavigationHandler([this](ov::kit::HtmlView::Navigation) {
    // Each step shows the page a moment later (one timer a step, as they come).
    std::weak_ptr<ov::kit::ViewController> self = weak_from_this();
    ov::RunLoop::main().scheduleTimer(0.2, false, [self](ov::Timer&) {
      if (auto s = self.lock()) static_cast<OVHelpViewController&>(*s).showWebView();
    });
  });
  m_View->addSubview(m_Webview);

  m_Filter = ov::kit::View::make(m_View->bounds());
  m_Filter->setAutoresizingMask(ov::kit::FlexibleSize);
  m_Filter->setBackgroundColor(OVInfoStyle::ui(39, ov::kit::Color::rgba(0.6f, 0, 0)));
  m_Filter->setUserInteractionEnabled(false);
  m_Filter->setHidden(true);
  m_View->addSubview(m_Filter);

  m_WaitSpinner = ov::kit::View::make<ov::kit::ActivityIndicator>();
  m_WaitSpinner->setCenter({w / 2, h / 2});
  m_View->addSubview(m_WaitSpinner);
  if (!m_URL.empty()) load();
}

void OVHelpViewController::viewWillAppear(bool) {
  // The navigation bar lies outside the screen's view here: the page fills the view.
  view();
  m_Webview->setFrame(m_View->bounds());
  m_WaitSpinner->setCenter(m_View->center());
  m_Webview->setHidden(true);
}

void OVHelpViewController::setURL(const std::string& url, const std::string& title, bool scalesPageToFit) {
  view();
  m_Webview->setFrame(m_View->bounds());
  m_URL = url;
  m_ScalesPageToFit = scalesPageToFit;
  float w = 0, h = 0;
  int o = 0;
  getScreenSizeAndOrientation(w, h, o);
  m_WaitSpinner->setCenter({w / 2, h / 2});
  m_WaitSpinner->startAnimating();
  setTitle(title);
  load();
}

void OVHelpViewController::load() {
  if (!m_Webview) return;
  if (m_URL.empty()) {
    m_Webview->clear();
    return;
  }
  const std::string path = bundledPath(m_URL);
  if (path.empty()) {
    OV_LOG_WARN("help page %s is not a built-in page", m_URL.substr(0, 200).c_str());
    m_Webview->clear();
    return;
  }
  ++m_Loads;
  m_Webview->loadFile(path);
}

void OVHelpViewController::showWebView() {
  if (!m_Webview) return;
  m_Webview->setHidden(false);
  if (m_WaitSpinner) m_WaitSpinner->stopAnimating();
  const bool night = OVPrefs::getObject().isOn(OVPrefFlag::NightVision);
  m_Filter->setHidden(!night);
  if (night) m_Filter->setAlpha(0.5f);
}

std::string OVHelpViewController::bundledPath(const std::string& url) {
  static constexpr std::string_view kFile = "file://";
  if (url.compare(0, kFile.size(), kFile) != 0) return {};
  std::string path = percentDecode(url.substr(kFile.size()));
  path = path.substr(0, path.find_first_of("?#"));
  std::error_code ec;
  const fs::path real = fs::weakly_canonical(path, ec);
  if (ec || !fs::is_regular_file(real, ec)) return {};
  const fs::path root = fs::weakly_canonical(ov::Paths::resourcesDir(), ec);
  const auto rel = real.lexically_relative(root);
  if (rel.empty() || *rel.begin() == "..") return {};
  return real.string();
}

OVHelpViewController::Route OVHelpViewController::routeLink(const std::string& url) {
  if (!bundledPath(url).empty()) {
    setURL(url, title());
    return Route::Page;
  }
  if (ov::UrlOpener::isExternal(url)) {
    if (ov::UrlOpener::open(url) == ov::UrlOpener::Result::Missing)
      OVError::alert(ov::localized("No program to open web and mail addresses was found (xdg-open)."),
                     ov::localized("OK"));
    return Route::External;
  }
  OV_LOG_WARN("link refused: %s", url.substr(0, 200).c_str());
  return Route::Refused;
}
