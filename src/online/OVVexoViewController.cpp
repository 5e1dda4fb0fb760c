// offered file: the observatory edition's status panel; no menu of this edition opens it.
#include "online/OVVexoViewController.h"

#include <cmath>

#include "core/OVError.h"
#include "core/OVNotificationName.h"
#include "core/OVPrefs.h"
#include "core/OVState.h"
#include "core/OVThemeManager.h"
#include "core/OVUtilsUI.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Singleton.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/UrlService.h"
#include "ui/OVTintedImage.h"

namespace {

// Never destroyed at exit; tests reset it.
using VexoViewControllerInstance = ov::Singleton<OVVexoViewController, ov::AtExit::Keep>;

constexpr char kInstrumentTable[] = "online/VexoInstruments.plist";
constexpr char kOutlineImage[] = "ObservatoryOutline.white.64x64.png";
constexpr char kOpenedImage[] = "ObservatoryOpened.white.64x64.png";
constexpr char kClosedImage[] = "ObservatoryClosed.white.64x64.png";
// Height of the panel when first built, and whenever its superview has no height of its own.
constexpr float kPanelHeight = 112;

// The badge's outline and number in the colour on a dark fill: filled with
// the colour itself it would hide its number, and it sits on the picture of
// the same colour.
void tintBadge(ov::kit::BadgeView& badge, ov::kit::Color color) {
  badge.setBadgeColor(ov::kit::Color::white(0.05f, 0.85f));
  badge.setTextColor(color);
  badge.setOutline(1, color);
}

// An id without a stored colour gives white, so callers always have a colour to draw with.
ov::kit::Color uiColor(int id) {
  const auto c = OVPrefs::getObject().getColor(id);
  return c ? OVThemeManager::toKit(*c) : ov::kit::Color::white(1);
}

// Null when the key is absent or its value is not a string. The result is borrowed from the
// dictionary: use it before changing that entry.
const std::string* text(const ov::Dict& d, const char* key) {
  const ov::Value* v = ov::find(d, key);
  return v ? v->string() : nullptr;
}

}  // namespace

OVVexoViewController& OVVexoViewController::getObject() { return *shared(); }

std::shared_ptr<OVVexoViewController> OVVexoViewController::shared() { return VexoViewControllerInstance::getShared(); }

void OVVexoViewController::resetForTesting() { VexoViewControllerInstance::reset(); }

// Observing starts here and not in loadView(), so a status that arrives before the panel is first
// shown is kept in the telescope's entry and drawn later.
OVVexoViewController::OVVexoViewController() {
  m_Observer.observe({OVNotificationName::vexoStatusUpdate, OVNotificationName::orientationChanged,
                      OVNotificationName::mainScreenVisibility},
                     [this](const ov::Notification& n) {
                       if (n.name == OVNotificationName::vexoStatusUpdate)
                         updateStatus(n.info());
                       else if (n.name == OVNotificationName::orientationChanged)
                         adjustToOrientation();
                     });
  // A missing or unreadable table leaves the cross reference empty; showVexoInfo() then finds no
  // page for any instrument and returns false.
  const std::string path = ov::Paths::resourcePath(kInstrumentTable);
  if (auto table = path.empty() ? std::nullopt : ov::PropertyList::readFile(path); table && table->dict())
    m_VexoInstrumentXref = *table->dict();
  m_Vexo1.entry["screen_name"] = OVTwitterFeedController::kVexo1;
  m_Vexo2.entry["screen_name"] = OVTwitterFeedController::kVexo2;
}

// Builds both columns, then places them, then draws whatever status the entries already hold.
// updateUI() needs the labels, the button and the badge of its telescope, so it comes after the
// loop.
void OVVexoViewController::loadView() {
  m_View = std::make_shared<ov::kit::View>(ov::kit::Rect{0, 0, 320, kPanelHeight});
  m_View->setAutoresizingMask(ov::kit::FlexibleWidth);
  const ov::kit::Color titleColor = OVThemeManager::getObject().getColorForTheme(29);
  // Despite its name this is the outline picture, the one for offline; updateUI() replaces it
  // below if a status is already known.
  const ov::kit::Bitmap::Ptr closed =
      OVTintedImage::imageNamed(kOutlineImage, uiColor(28), OVTintedImage::kBlendSourceIn);
  for (Telescope* t : {&m_Vexo1, &m_Vexo2}) {
    const int number = t == &m_Vexo1 ? 1 : 2;
    t->title = std::make_shared<ov::kit::Label>();
    t->title->setFont(ov::kit::Font::boldSystem(14));
    t->title->setText(ov::localized("Vexo") + " " + std::to_string(number));
    t->button = std::make_shared<ov::kit::Button>(ov::kit::Rect{0, 0, 64, 64});
    t->button->setImage(closed);
    t->button->setAlpha(0.8f);
    // The number is captured by value, so the handler does not depend on the loop's variables.
    t->button->addTarget(ov::kit::ControlEvent::TouchUpInside,
                         [this, number](ov::kit::Control&) { showVexoInfo(number); });
    t->badge = addBadge(*t->button, std::to_string(number), uiColor(28));
    t->instrument = std::make_shared<ov::kit::Label>();
    t->instrument->setFont(ov::kit::Font::boldSystem(15));
    t->institution = std::make_shared<ov::kit::Label>();
    t->institution->setFont(ov::kit::Font::system(13));
    for (const auto& label : {t->title, t->instrument, t->institution}) {
      label->setTextColor(titleColor);
      m_View->addSubview(label);
    }
    m_View->addSubview(t->button);
  }
  layOut(m_View->width());
  // The new view has no superview yet, so this only sets whether it is hidden and repeats the
  // layout; the frame follows when the panel is added to a parent and this is called again.
  adjustToOrientation();
  updateUI(m_Vexo1);
  updateUI(m_Vexo2);
  m_View->setAlpha(0.8f);
}

std::shared_ptr<ov::kit::BadgeView> OVVexoViewController::addBadge(ov::kit::View& view, const std::string& text,
                                                                   ov::kit::Color color) {
  auto badge = std::make_shared<ov::kit::BadgeView>(ov::kit::Rect{15, 18, 20, 20});
  tintBadge(*badge, color);
  badge->setFont(ov::kit::Font::boldSystem(11));
  badge->setWidthMode(ov::kit::BadgeView::FitWidth);
  // The badge lies on the button and must not take the touches meant for it.
  badge->setUserInteractionEnabled(false);
  badge->setText(text);
  view.addSubview(badge);
  return badge;
}

// Two columns across the width: title above, the button on the left, the
// instrument and the institution beside it.
void OVVexoViewController::layOut(float width) {
  // For a width of 320 each column is 160: the buttons stand at x 10 and 170, the instrument
  // labels at 82 and 242 with a width of 70. The 90 taken off the column is the label's offset of
  // 82 plus a margin of 8.
  const float column = width / 2;
  float x = 0;
  for (Telescope* t : {&m_Vexo1, &m_Vexo2}) {
    t->title->setFrame({x + 10, 6, column - 20, 18});
    t->button->setFrame({x + 10, 28, 64, 64});
    t->instrument->setFrame({x + 82, 40, column - 90, 20});
    t->institution->setFrame({x + 82, 62, column - 90, 18});
    x += column;
  }
}

void OVVexoViewController::adjustToOrientation() {
  // An orientation change can arrive before the panel is built; loadView() calls this again once
  // there is a view.
  if (!m_View) return;
  // A phone on its side keeps the height for the sky.
  getOrientation();
  m_View->setHidden(isIPhoneLandscape());
  if (ov::kit::View* parent = m_View->superview()) {
    m_View->setFrame({0, 0, parent->width(), parent->height() > 0 ? parent->height() : kPanelHeight});
  }
  layOut(m_View->width());
}

// Ready and calibrating share one picture and differ by day only in colour (40 and 10); with night
// vision both use 9. Code 0, like any unlisted code, gets the outline in colour 28 in both modes.
OVVexoViewController::Look OVVexoViewController::lookFor(int code, bool nightVision) {
  switch (code) {
    case 1: return {kOpenedImage, nightVision ? 10 : 11};
    case 2: return {kClosedImage, nightVision ? 9 : 40};
    case 4: return {kClosedImage, nightVision ? 9 : 10};
    default: return {kOutlineImage, 28};
  }
}

// Any number but 1 means the second telescope, and the pointer is null until loadView() has run.
// The same holds for badge().
const std::shared_ptr<ov::kit::Button>& OVVexoViewController::button(int telescope) const {
  return telescope == 1 ? m_Vexo1.button : m_Vexo2.button;
}

const std::shared_ptr<ov::kit::BadgeView>& OVVexoViewController::badge(int telescope) const {
  return telescope == 1 ? m_Vexo1.badge : m_Vexo2.badge;
}

OVVexoViewController::Telescope* OVVexoViewController::telescopeFor(const std::string& account) {
  if (account == OVTwitterFeedController::kVexo1) return &m_Vexo1;
  if (account == OVTwitterFeedController::kVexo2) return &m_Vexo2;
  return nullptr;
}

// Merges a record into the telescope's entry. Top-level keys are overwritten, but the status is
// merged key by key, so a record naming only a new instrument keeps the known shutter and
// institution. Records of other accounts are dropped.
void OVVexoViewController::updateStatus(const OVVexoStatusRecord& record) {
  Telescope* t = telescopeFor(ov::getString(record, "screen_name").value_or(""));
  if (!t) return;
  const ov::Value* previous = ov::find(t->entry, "status");
  // A copy, taken before the loop below overwrites "status" in the entry and the old fields with
  // it.
  std::optional<ov::Dict> before =
      previous && previous->dict() ? std::optional<ov::Dict>(*previous->dict()) : std::nullopt;
  const ov::Value* incoming = ov::find(record, "status");
  for (const auto& [key, value] : record) t->entry[key] = value;
  if (before) {
    const std::string* ready = text(*before, "telescopeReady");
    const std::string* shutter = text(*before, "shutterStatus");
    // Readiness does not outlast a closed shutter's next record: after CLOSED with ready "yes"
    // (code 2), a status that omits "telescopeReady" gives code 0. It has to be repeated to stay
    // ready.
    if (ready && shutter && *shutter == "CLOSED") before->erase("telescopeReady");
    if (incoming && incoming->dict()) {
      for (const auto& [key, value] : *incoming->dict()) (*before)[key] = value;
    }
    // Puts the merged status back over the incoming one. If the record had no status dictionary,
    // the old status returns, less the readiness dropped above.
    t->entry["status"] = *before;
  }
  if (const std::string* shutter = text(t->entry, "shutterStatus"); shutter && *shutter == "OPEN")
    t->entry["telescopeReady"] = "no";
  updateUI(*t);
}

// An absent shutter counts as closed, so "telescopeReady" = "yes" alone gives 2. An open shutter
// gives 1 whatever the readiness says, and any other shutter text gives 0.
int OVVexoViewController::stateCode(const ov::Dict* status) {
  if (!status) return 0;
  int code = 0;
  const std::string* shutter = text(*status, "shutterStatus");
  const std::string* ready = text(*status, "telescopeReady");
  if (!shutter || *shutter == "CLOSED")
    code = ready && *ready == "yes" ? 2 : 0;
  else if (*shutter == "OPEN")
    code = 1;
  // Tested last because it overrides the shutter: an instrument such as "PCS+SSC/x" gives 4 even
  // with the shutter open or unknown.
  if (const std::string* instrument = text(*status, "instrument");
      instrument && instrument->find("PCS+SSC") != std::string::npos)
    code = 4;
  return code;
}

void OVVexoViewController::updateUI(Telescope& t) {
  if (!t.instrument) return;  // the panel's views come with its first showing
  const ov::Value* s = ov::find(t.entry, "status");
  const ov::Dict* status = s ? s->dict() : nullptr;
  const int code = stateCode(status);
  const std::string* instrument = status ? text(*status, "instrument") : nullptr;
  // A named instrument takes the place of the state's word, even offline; the picture and colour
  // still tell the state.
  if (instrument) {
    t.instrument->setText(*instrument);
  } else {
    const char* byCode = code == 1 ? "Standby" : code == 2 ? "Ready" : code == 4 ? "Cal." : "Offline";
    t.instrument->setText(ov::localized(byCode));
  }
  const std::string* institution = status ? text(*status, "institution") : nullptr;
  // Only ready writes the institution and only offline clears it, both only when the status names
  // one. In standby and calibration the label keeps its last text.
  if (code == 2 && institution)
    t.institution->setText(*institution);
  else if (code == 0 && institution)
    t.institution->setText("");
  // The state's picture and colour on the button, its badge and the instrument.
  const Look look = lookFor(code, OVPrefs::getObject().isOn(OVPrefFlag::NightVision));
  const ov::kit::Color color = uiColor(look.color);
  t.button->setImage(OVTintedImage::imageNamed(look.image, color, OVTintedImage::kBlendSourceIn));
  t.button->setAlpha(code == 0 ? 0.8f : 1.0f);
  tintBadge(*t.badge, color);
  // Offline the text returns to the theme colour it had in loadView(); otherwise it matches the
  // button.
  t.instrument->setTextColor(code == 0 ? OVThemeManager::getObject().getColorForTheme(29) : color);
}

// Empty until the panel has been built, even if a status is already stored.
std::string OVVexoViewController::instrumentText(int telescope) const {
  const Telescope& t = telescope == 1 ? m_Vexo1 : m_Vexo2;
  return t.instrument ? t.instrument->text() : "";
}

std::string OVVexoViewController::institutionText(int telescope) const {
  const Telescope& t = telescope == 1 ? m_Vexo1 : m_Vexo2;
  return t.institution ? t.institution->text() : "";
}

// Unlike button() and badge(), this refuses numbers other than 1 and 2. True means that a request
// to show the page was posted, not that the page has opened.
bool OVVexoViewController::showVexoInfo(int telescope) {
  if (telescope != 1 && telescope != 2) return false;
  Telescope& t = telescope == 1 ? m_Vexo1 : m_Vexo2;
  const ov::Value* s = ov::find(t.entry, "status");
  const std::string* instrument = s && s->dict() ? text(*s->dict(), "instrument") : nullptr;
  if (!instrument) {
    OVError::alertCustom(this, getAppName(), ov::localized("No instruments in use or specified at this time."),
                         ov::localized("OK"));
    return false;
  }
  // The table is keyed by the part before the first slash: "ABC/x" looks up "ABC". Without a slash
  // find() gives npos and substr() keeps the whole name.
  const std::string name = instrument->substr(0, instrument->find('/'));
  const ov::Value* entry = ov::find(m_VexoInstrumentXref, name);
  if (!entry || !entry->dict()) return false;
  const std::string file = ov::getString(*entry->dict(), "localfile").value_or("");
  const std::string path = ov::Paths::resourcePath("online/" + file);
  // The file name is tested too, because an entry without "localfile" would ask for the path
  // "online/" itself.
  if (file.empty() || path.empty()) return false;
  // The button's frame is in the panel's coordinates. Before the panel is built there is no
  // button, and an empty rectangle is sent.
  ov::kit::Rect frame = t.button ? t.button->frame() : ov::kit::Rect{};
  ov::NotificationCenter::defaultCenter().post(OVNotificationName::showStandaloneHelpURL,
                                               ov::Dict{{"URL", "file://" + path},
                                                        {"title", name},
                                                        {"originX", frame.x},
                                                        {"originY", frame.y},
                                                        {"width", frame.width},
                                                        {"height", frame.height}});
  return true;
}
