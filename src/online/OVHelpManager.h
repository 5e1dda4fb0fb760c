#pragma once
// The help front: owns the help topic list and its floating window, opens
// pages for the other screens, presents URL pages ("showURL",
// "showStandaloneHelpURL": pushed in the phone layout, else floating at the
// payload's rectangle), shows the support FAQ ("showSupportdesk") and
// follows "clearWindows" and "orientationChanged". Made at start by the
// program (cheap: no page is read, nothing is fetched). Main thread only.

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Value.h"
#include "platform/kit/ViewController.h"

class OVDraggable;
class OVHelpTopicViewController;
class OVHelpViewController;

// The support kit: the program's own, with a local FAQ page. Its keys,
// domain and application identifier are user settings ("supportAPIKey",
// "supportDomain", "supportAppID"; edition 5 reads "supportAPIKeyVexo" and
// "supportAppIDVexo"), empty unless set.
struct OVSupportKit {
  struct Install {
    std::string apiKey, domain, appID;
  };
  std::vector<Install> installs;  // each install step, in order
  int faqShown = 0;
  ov::Dict lastOptions;
};

class OVHelpManager {
 public:
  static OVHelpManager& getObject();
  static OVHelpManager* existing();
  static void resetForTesting();
  // Fills the display manager's help slot ("showHelp") and makes the manager.
  static void registerSlots();

  OVHelpManager();
  ~OVHelpManager();

  // Phone layout (class 3): pushes the shared topic list on the navigation
  // controller; otherwise adds the floating window to the view and fades it in.
  void showView(const std::shared_ptr<ov::kit::View>& host, ov::kit::NavigationController* nav);
  // The floating window's view, unhidden and fading in over 0.2 s.
  std::shared_ptr<ov::kit::View> getBestView();
  // A bundled page "<stub>.htm", pushed (a pane's help button).
  void showHelpPageWithStub(ov::kit::ViewController* sender, const std::string& stub, const std::string& title);
  // A page on the sender's navigation controller, or the main one without a sender.
  void showHelpPage(ov::kit::ViewController* sender, const std::string& url, const std::string& title, bool push);
  // A URL page from a payload {"URL", "title", "originX", "originY", "width", "height"}.
  void showURL(const ov::Dict& payload);
  // The screens of the topic rows that are not pages.
  void openTopicScreen(const std::string& type, ov::kit::NavigationController* nav);

  const std::shared_ptr<OVHelpTopicViewController>& topicList() const { return m_HelpTopicViewController; }
  // The floating topic window (made on first showing).
  OVDraggable* draggable() {
    makeWindow();
    return m_Draggable.get();
  }
  OVDraggable* urlWindow() const { return m_URLWindow.get(); }
  const std::shared_ptr<OVHelpViewController>& urlPage() const { return m_URLPage; }
  bool fadedDueToClearWindows() const { return m_FadedDueToClearWindows; }
  const OVSupportKit& supportKit() const { return m_Support; }

 private:
  void makeWindow();
  void handleNotifications(const ov::Notification& n);
  void showSupportdesk();

  std::shared_ptr<OVHelpTopicViewController> m_HelpTopicViewController;  // the shared list, once a notification came
  std::shared_ptr<OVHelpTopicViewController> m_WindowList;               // the floating window's own
  std::unique_ptr<OVDraggable> m_Draggable;
  std::shared_ptr<ov::kit::View> m_DraggableView;
  std::unique_ptr<OVDraggable> m_URLWindow;
  std::shared_ptr<OVHelpViewController> m_URLPage;
  bool m_FadedDueToClearWindows = false;
  bool m_AllowsClearWindow = true;
  double m_FadeInOutDuration = 0.4;
  OVSupportKit m_Support;
  ov::ObserverToken m_Observer;
};
