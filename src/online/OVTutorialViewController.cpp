/*
 * Builds and runs a slide show of picture pages that lie on top of each other, where only a page's
 * alpha decides whether it is seen. loadView makes the views, loadTutorial supplies the script,
 * and loadPage takes a page's picture from that script when the page is about to be shown. The
 * buttons and the swipe both go through nextScreen and prevScreen, which move the current and
 * previous indices and let fadeTo cross-fade between those two pages. showFirstPage starts from
 * page 0, and closeTutorial fades the view out, removes it and posts tutorialClosed.
 */
#include "online/OVTutorialViewController.h"

#include <algorithm>
#include <cstdio>

#include "core/OVNotificationName.h"
#include "core/OVState.h"
#include "core/OVThemeManager.h"
#include "online/OVLayoutView.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Singleton.h"
#include "platform/kit/Animator.h"
#include "platform/kit/Bitmap.h"
#include "platform/kit/Button.h"
#include "platform/kit/GestureRecognizer.h"
#include "platform/kit/ImageView.h"
#include "platform/kit/Label.h"
#include "platform/kit/Screen.h"

namespace {
namespace N = OVNotificationName;

// The page counter's band along the top and the button bar along the foot;
// the pictures lie between them, so neither covers a picture's own bars.
constexpr float kCounterBand = 36, kButtonBar = 54;

// With bounds 568 high the area is 568 - 36 - 54 = 478 high and starts at y 36. Bounds lower than
// the two bands together give a height of 0, not a negative one.
ov::kit::Rect pictureArea(ov::kit::Rect bounds) {
  return {0, kCounterBand, bounds.width, std::max(0.0f, bounds.height - kCounterBand - kButtonBar)};
}

// The largest rectangle of the picture's proportions inside the area, centred.
ov::kit::Rect fitted(ov::kit::Size picture, ov::kit::Rect area) {
  // A picture without a size would make the scale below divide by zero, so it takes the whole
  // area.
  if (picture.width <= 0 || picture.height <= 0) return area;
  // The smaller ratio keeps both sides inside. A 200 x 100 picture in a 320 x 478 area has ratios
  // 1.6 and 4.78, so it becomes 320 x 160 with 159 free above and below.
  const float scale = std::min(area.width / picture.width, area.height / picture.height);
  const float w = picture.width * scale, h = picture.height * scale;
  return {area.x + (area.width - w) / 2, area.y + (area.height - h) / 2, w, h};
}

// The cast holds because loadView gives each page an ImageView as its first subview. Anything put
// in front of it in that list would break this, loadPage and pageHasPicture.
ov::kit::ImageView& pictureOf(const ov::kit::View& page) {
  return static_cast<ov::kit::ImageView&>(*page.subviews().front());
}

// Works in the page's own coordinates, hence bounds and not frame. Without a picture the image
// view just fills the page.
void fitPicture(const ov::kit::View& page) {
  ov::kit::ImageView& picture = pictureOf(page);
  picture.setFrame(picture.image() ? fitted(picture.image()->size(), page.bounds()) : page.bounds());
}
}  // namespace

// The list's length sets the number of pages: loadView makes one page for each entry, 21 in all,
// and does not read the names themselves.
const std::vector<std::string>& OVTutorialViewController::pageNames() {
  // clang-format off
  static const std::vector<std::string> names = {
      "Welcome",      "WhatsUp001",   "WhatsUp002",   "WhatsUp003",   "ObservatoryControls001",
      "ObservatoryControls002",       "ObservatoryControls003",       "Navigation001", "Navigation002",
      "Find001",      "Find002",      "Find003",      "Find004",      "Favorites001", "Favorites002",
      "Favorites003", "VR001",        "VR002",        "End001",       "End002",       "Blank"};
  // clang-format on
  return names;
}

std::shared_ptr<OVTutorialViewController> OVTutorialViewController::getObject() {
  using Instance = ov::Singleton<OVTutorialViewController>;
  // Looked up before anything is made, so that an existing controller can be told from a new one;
  // only the existing one has page state to reset.
  std::shared_ptr<OVTutorialViewController> c = Instance::existingShared();
  if (!c)
    c = Instance::getShared();
  else
    c->reset();
  // Posted on each call on an iPad, whether the controller was just made or already there.
  if (isIPad()) ov::NotificationCenter::defaultCenter().post(N::dismissPopover);
  return c;
}

void OVTutorialViewController::resetForTesting() { ov::Singleton<OVTutorialViewController>::reset(); }

ov::kit::Rect OVTutorialViewController::screenBounds() {
  const ov::kit::Size s = ov::kit::Screen::main().size();
  return {0, 0, s.width, s.height};
}

void OVTutorialViewController::loadView() {
  const ov::kit::Rect bounds = screenBounds();
  // The tutorial's view: fits the pictures again whenever its size changes.
  auto root = ov::kit::View::make<OVLayoutView>(bounds);
  // The autoresizing masks stretch the page views, but a picture's frame depends on its
  // proportions and has to be worked out again from the new page size.
  root->onLayout = [this] {
    for (const auto& page : m_TutorialPages) fitPicture(*page);
  };
  m_View = root;
  m_View->setBackgroundColor(ov::kit::Color::black());
  m_View->setAutoresizingMask(ov::kit::FlexibleSize);
  // The root starts invisible like its pages; showFirstPage fades in both together.
  m_View->setAlpha(0);
  for (size_t i = 0; i < pageNames().size(); ++i) {
    auto page = ov::kit::View::make(pictureArea(bounds));
    page->setAutoresizingMask(ov::kit::FlexibleSize);
    page->setAlpha(0);
    auto picture = ov::kit::View::make<ov::kit::ImageView>(nullptr, page->bounds());
    page->addSubview(picture);
    m_TutorialPages.push_back(page);
    m_View->addSubview(page);
  }
  // The button bar along the foot, the counter in the band above the pictures.
  // The theme's colour at full strength: at its own alpha the titles are
  // too faint to read on black.
  ov::kit::Color tint = OVThemeManager::getObject().getColorForTheme(37, -1);
  tint.alpha = 1;
  m_NavButtons = ov::kit::View::make(ov::kit::Rect{0, bounds.height - kButtonBar, bounds.width, kButtonBar});
  m_NavButtons->setAutoresizingMask(ov::kit::FlexibleWidth | ov::kit::FlexibleTopMargin);
  // The bar must exist before this is called, since each button is added to it. At y 7 a button 40
  // high sits centred in the bar of 54.
  auto button = [&](const char* title, float x, unsigned margins) {
    auto b = ov::kit::View::make<ov::kit::Button>(ov::kit::Rect{x, 7, 110, 40});
    b->setTitle(ov::localized(title));
    b->setTitleColor(tint);
    b->setBackgroundColor(ov::kit::Color::white(0.12f, 1));
    b->setCornerRadius(8);
    b->setAutoresizingMask(margins);
    m_NavButtons->addSubview(b);
    return b;
  };
  m_PrevButton = button("Previous", 16, ov::kit::FlexibleRightMargin);
  m_CloseButton = button("Close", (bounds.width - 110) / 2, ov::kit::FlexibleLeftMargin | ov::kit::FlexibleRightMargin);
  // 126 is the button's width of 110 plus a margin of 16, the same margin Previous has on the
  // left.
  m_NextButton = button("Next", bounds.width - 126, ov::kit::FlexibleLeftMargin);
  // The handlers pass the button itself because nextScreen and prevScreen compare the sender's
  // pointer with the last one stored. The swipe below passes the same pointers and so counts as a
  // press.
  m_PrevButton->addTarget(ov::kit::ControlEvent::TouchUpInside,
                          [this](ov::kit::Control&) { prevScreen(m_PrevButton.get()); });
  m_NextButton->addTarget(ov::kit::ControlEvent::TouchUpInside,
                          [this](ov::kit::Control&) { nextScreen(m_NextButton.get()); });
  m_CloseButton->addTarget(ov::kit::ControlEvent::TouchUpInside, [this](ov::kit::Control&) { closeTutorial(); });
  m_View->addSubview(m_NavButtons);
  m_PageIndicator =
      ov::kit::View::make<ov::kit::Label>(ov::kit::Rect{bounds.width - 90, (kCounterBand - 24) / 2, 80, 24});
  m_PageIndicator->setAutoresizingMask(ov::kit::FlexibleLeftMargin);
  m_PageIndicator->setTextColor(tint);
  m_PageIndicator->setAlignment(ov::kit::TextAlignment::Right);
  m_View->addSubview(m_PageIndicator);
  // A swipe to the left is Next, to the right Previous.
  auto swipe = std::make_shared<ov::kit::PanGestureRecognizer>([this](ov::kit::GestureRecognizer& g) {
    // Acting only at the end makes one swipe one step at most, however many changes the recognizer
    // reports on the way.
    if (g.state() != ov::kit::GestureRecognizer::State::Ended) return;
    const float dx = static_cast<ov::kit::PanGestureRecognizer&>(g).translation(m_View.get()).x;
    // A sideways move of 40 or less is ignored: -41 goes on, 41 goes back, -40 does nothing.
    if (dx < -40) {
      OV_LOG_DEBUG("tutorial: swipe left");
      nextScreen(m_NextButton.get());
    } else if (dx > 40) {
      OV_LOG_DEBUG("tutorial: swipe right");
      prevScreen(m_PrevButton.get());
    }
  });
  m_View->addGestureRecognizer(swipe);
  // Has to follow the making of the buttons, because reset stores the Next button's pointer as the
  // last one pressed.
  reset();
  setPageCounter();
}

void OVTutorialViewController::loadTutorial(const std::string& scriptPath, const std::string& folder) {
  m_RootPath = folder;
  // Cleared before reading, so a script that cannot be read leaves no entries of an earlier one
  // behind.
  m_TutorialPageArray.clear();
  auto script = scriptPath.empty() ? std::nullopt : ov::PropertyList::readFile(scriptPath);
  if (script && script->array())
    m_TutorialPageArray = *script->array();
  else
    OV_LOG_WARN("tutorial script %s is missing", scriptPath.c_str());
}

// Returns quietly when there is nothing to load, so callers need no checks of their own. While a
// page has no image, a later call tries again.
void OVTutorialViewController::loadPage(int index) {
  if (index < 0 || index >= totalPages()) return;
  auto& picture = static_cast<ov::kit::ImageView&>(*m_TutorialPages[index]->subviews().front());
  if (picture.image() || index >= static_cast<int>(m_TutorialPageArray.size())) return;
  const ov::Dict* entry = m_TutorialPageArray[index].dict();
  const auto name = entry ? ov::getString(*entry, "filename") : std::nullopt;
  if (!name) return;
  picture.setImage(ov::kit::Bitmap::named("tutorial/" + m_RootPath + "/" + *name));
  // Setting the image does not by itself run the root's onLayout, so the new picture is fitted
  // here.
  fitPicture(*m_TutorialPages[index]);
}

bool OVTutorialViewController::pageHasPicture(int index) const {  // offered
  if (index < 0 || index >= totalPages()) return false;
  return static_cast<const ov::kit::ImageView&>(*m_TutorialPages[index]->subviews().front()).image() != nullptr;
}

// The controller keeps ownership of the page; an index out of range gives nullptr.
const ov::kit::View* OVTutorialViewController::page(int index) const {  // offered
  return index >= 0 && index < totalPages() ? m_TutorialPages[index].get() : nullptr;
}

// Hides the pages but leaves the root's alpha and the counter's text alone, so callers update the
// counter afterwards. It also works before the view is loaded, when there are no pages and no
// buttons yet.
void OVTutorialViewController::reset() {
  for (auto& p : m_TutorialPages) p->setAlpha(0);
  m_CurrentPageIndex = m_PreviousPageIndex = 0;
  // Counts as a Next already pressed, so the first Next after a reset moves from page 0 to page 1
  // at once.
  m_PreviousButtonPressed = m_NextButton.get();
}

// The index counts from 0 and the text from 1: page 0 of 21 reads "1/21". The buffer has room for
// any two ints.
std::string OVTutorialViewController::pageCounterText() const {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%d/%d", m_CurrentPageIndex + 1, totalPages());
  return buf;
}

void OVTutorialViewController::setPageCounter() {
  // The label is missing until loadView has run.
  if (m_PageIndicator) m_PageIndicator->setText(pageCounterText());
}

void OVTutorialViewController::showFirstPage() {
  // Called for its effect: the pages, the bar and the label used below are made in loadView.
  view();
  reset();
  m_View->bringSubviewToFront(m_NavButtons.get());
  m_View->bringSubviewToFront(m_PageIndicator.get());
  loadPage(0);
  ov::kit::animate(kFadeDuration, [this] {
    m_TutorialPages[0]->setAlpha(1);
    m_View->setAlpha(1);
  });
  setPageCounter();
}

void OVTutorialViewController::fadeTo() {
  loadPage(m_PreviousPageIndex);
  loadPage(m_CurrentPageIndex);
  auto previous = m_TutorialPages[m_PreviousPageIndex];
  auto current = m_TutorialPages[m_CurrentPageIndex];
  // The block holds the two locals by reference, so it relies on animate running it before fadeTo
  // returns.
  ov::kit::animate(kFadeDuration, [&] {
    // Both indices are equal after a reset, for example; the page must then not be hidden.
    if (previous != current) previous->setAlpha(0);
    current->setAlpha(1);
  });
}

void OVTutorialViewController::nextScreen(const ov::kit::Button* sender) {
  view();
  // The index moves when the same way is chosen twice in a row.
  if (sender == m_NextButton.get() && m_PreviousButtonPressed == m_NextButton.get()) {
    m_PreviousPageIndex = m_CurrentPageIndex;
    ++m_CurrentPageIndex;
  }
  // From page 20 the index goes to 21 and wraps to 0, while the previous index stays 20, so fadeTo
  // hides the right page.
  if (m_CurrentPageIndex >= totalPages()) m_CurrentPageIndex = 0;
  fadeTo();
  setPageCounter();
  m_PreviousButtonPressed = sender;
}

void OVTutorialViewController::prevScreen(const ov::kit::Button* sender) {
  view();
  // After a Next, the first Previous only records the new direction below and leaves the index;
  // the second one steps back.
  if (sender == m_PrevButton.get() && m_PreviousButtonPressed == m_PrevButton.get()) {
    m_PreviousPageIndex = m_CurrentPageIndex;
    --m_CurrentPageIndex;
  }
  // Going back from page 0 gives -1, which wraps to the last page, index 20.
  if (m_CurrentPageIndex < 0) m_CurrentPageIndex = totalPages() - 1;
  fadeTo();
  m_View->bringSubviewToFront(m_NavButtons.get());
  m_View->bringSubviewToFront(m_PageIndicator.get());
  m_PreviousButtonPressed = sender;
  setPageCounter();
}

void OVTutorialViewController::closeTutorial() {
  // The completion runs after the fade, when the controller may be gone. A weak pointer lets it
  // skip the removal then, and tutorialClosed is still posted.
  std::weak_ptr<ov::kit::ViewController> self = weak_from_this();
  ov::kit::animate(
      kFadeDuration, [this] { m_View->setAlpha(0); },
      [self](bool) {
        if (auto s = self.lock()) s->view()->removeFromSuperview();
        ov::NotificationCenter::defaultCenter().post(N::tutorialClosed);
      });
}
