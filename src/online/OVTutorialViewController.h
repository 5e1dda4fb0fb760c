#pragma once
// The quick-start tutorial: a full-window slide show of picture pages
// (welcome, What's Up, observatory controls, navigation, find, favourites,
// VR, end) stepped with Previous and Next or by swiping, with a page counter
// and a Close button. OVTutorialManager shows it (the first start's "Yes",
// the help topic "overview"). Main thread only.
//
// A page's picture is "tutorial/<folder>/<filename>" of the page's entry in
// the edition's and device's script; pictures are loaded when a page is
// first shown, once. A page past the script's end has no picture.

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"
#include "platform/kit/ViewController.h"

namespace ov::kit {
class Button;
class ImageView;
class Label;
}  // namespace ov::kit

class OVTutorialViewController : public ov::kit::ViewController {
 public:
  static constexpr double kFadeDuration = 0.75;
  // The page names, in order (the last one blank).
  static const std::vector<std::string>& pageNames();

  // The shared controller; an existing one is reset first.
  static std::shared_ptr<OVTutorialViewController> getObject();
  static void resetForTesting();
  // The whole screen, where the tutorial lies.
  static ov::kit::Rect screenBounds();

  void loadView() override;
  // Reads the page script (an array of {"filename"}); a missing one leaves the pages without pictures.
  void loadTutorial(const std::string& scriptPath, const std::string& folder);
  void showFirstPage();
  void nextScreen(const ov::kit::Button* sender);
  void prevScreen(const ov::kit::Button* sender);
  void closeTutorial();
  void reset();
  void setPageCounter();

  int totalPages() const { return static_cast<int>(m_TutorialPages.size()); }
  int currentPageIndex() const { return m_CurrentPageIndex; }
  std::string pageCounterText() const;
  // The picture of a page, once loaded (tests).
  bool pageHasPicture(int index) const;
  const ov::kit::View* page(int index) const;
  ov::kit::Button* nextButton() const { return m_NextButton.get(); }
  ov::kit::Button* prevButton() const { return m_PrevButton.get(); }
  ov::kit::Button* closeButton() const { return m_CloseButton.get(); }

 private:
  void loadPage(int index);
  void fadeTo();

  std::vector<std::shared_ptr<ov::kit::View>> m_TutorialPages;
  ov::Array m_TutorialPageArray;
  std::string m_RootPath;
  int m_CurrentPageIndex = 0, m_PreviousPageIndex = 0;
  const ov::kit::Button* m_PreviousButtonPressed = nullptr;
  std::shared_ptr<ov::kit::Button> m_PrevButton, m_NextButton, m_CloseButton;
  std::shared_ptr<ov::kit::View> m_NavButtons;
  std::shared_ptr<ov::kit::Label> m_PageIndicator;
};
