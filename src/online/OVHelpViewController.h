#pragma once
// The page screen of the help front: a bundled HTML page in a page view
// under the navigation bar, a spinner until the page is shown and a red
// filter over it in night vision. One shared screen serves the topic list
// and the panes; the help manager makes another for pages floating over
// the sky.
//
// Links decide where they go (routeLink): a bundled page loads in the same
// screen; "http", "https" and "mailto" addresses go to the desktop's opener
// (an alert tells when it is missing); anything else is refused and logged.
// Main thread only.

#include <memory>
#include <string>

#include "platform/kit/ViewController.h"

namespace ov::kit {
class ActivityIndicator;
class HtmlView;
}  // namespace ov::kit

class OVHelpViewController : public ov::kit::ViewController {
 public:
  enum class Route { Page, External, Refused };

  // The shared screen; sets the class page size for the device (popover
  // size plus 20 on a tablet, the screen size plus 20 elsewhere).
  static std::shared_ptr<OVHelpViewController> getObject();
  static void resetForTesting();

  static void setSizeWidth(float width, float height);
  static void pageSize(float& width, float& height);

  void loadView() override;
  // Frames the page view under the bar, hides it and shows the spinner.
  void viewWillAppear(bool animated);

  // Shows the page of the address (a "file://" URL of a bundled page); the
  // screen's title becomes the title. Another address is routed as a link.
  void setURL(const std::string& url, const std::string& title, bool scalesPageToFit = false);
  const std::string& url() const { return m_URL; }
  bool scalesPageToFit() const { return m_ScalesPageToFit; }
  // Shows the page view (0.2 s after each navigation step) and the filter
  // at half alpha while night vision is on.
  void showWebView();

  // What a link does (see the top of this file); Page loads it here.
  Route routeLink(const std::string& url);
  // The bundled file a "file://" address names, or empty when it names
  // none (another scheme, a file outside the bundle, a missing file).
  static std::string bundledPath(const std::string& url);

  ov::kit::HtmlView* pageView() const { return m_Webview.get(); }
  ov::kit::View* filterView() const { return m_Filter.get(); }
  ov::kit::ActivityIndicator* spinner() const { return m_WaitSpinner.get(); }
  // Loads of a page this screen has made (tests: one request a page).
  int loadCount() const { return m_Loads; }

 private:
  void load();

  std::shared_ptr<ov::kit::HtmlView> m_Webview;
  std::shared_ptr<ov::kit::ActivityIndicator> m_WaitSpinner;
  std::shared_ptr<ov::kit::View> m_Filter;
  std::string m_URL;
  bool m_ScalesPageToFit = false;
  int m_Loads = 0;
};
