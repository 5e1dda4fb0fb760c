/*
 * Builds a panel of text fields, segmented controls and buttons, and turns each press into new
 * corner values for one picture. A press becomes a signed step, the step is added to the number in
 * a field, and the result is written as text into the layer's own entry, from which the picture's
 * corners are set again and logged. The entry is looked up afresh on each use from the current
 * kind and name, so no pointer to it is kept between presses. The name has to be read from the
 * panel before the entry is sought, which is why refreshDisplay runs ahead of initTextFields.
 * Typed corner values reach the entry only through Update or a step.
 */
#include "devtools/OVDSOSkyImagePlacementToolViewController.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "core/OVError.h"
#include "core/RNBlurModalView.h"
#include "devtools/OVTest.h"
#include "layers/CGLConstArtwork.h"
#include "layers/CGLDSOCollection.h"
#include "layers/CGLMiscSkyObjects.h"
#include "layers/OVDSOManager.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Singleton.h"
#include "platform/kit/Button.h"
#include "platform/kit/Label.h"
#include "platform/kit/Screen.h"
#include "platform/kit/TextField.h"
#include "ui/STSegmentedControl.h"

using ov::kit::Color;
using ov::kit::Control;
using ov::kit::ControlEvent;
using ov::kit::Font;
using ov::kit::Rect;
using ov::kit::TextField;

namespace {

using Tool = OVDSOSkyImagePlacementToolViewController;

// The order sets the panel's rows, the index in m_Corners and the order of the dump. The names are
// also the prefixes of the entry's keys ("ul_ra"), and the first letter tells rotateLeftRight an
// upper corner from a lower one.
constexpr const char* kCornerNames[4] = {"ul", "ur", "lr", "ll"};
constexpr float kRowHeight = 30, kMargin = 8;

// A finite decimal number filling the whole text (spaces around allowed).
std::optional<double> finiteNumber(const std::string& text) {
  size_t begin = 0, end = text.size();
  while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) ++begin;
  while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
  // from_chars takes no leading plus sign, so it is skipped here: " +41.27 " gives 41.27.
  if (begin < end && text[begin] == '+') ++begin;
  double value = 0;
  const auto [ptr, ec] = std::from_chars(text.data() + begin, text.data() + end, value);
  // The whole text must be used up: "41.2x" stops at the x and gives nothing, as does an empty
  // text. "inf" does parse, so it takes the finite check to turn it away.
  if (ec != std::errc() || ptr != text.data() + end || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::string format3(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%0.3f", value);
  return text;
}

std::string upper(const char* name) {
  std::string out(name);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

std::shared_ptr<ov::kit::Label> label(const std::string& text, Rect frame, float size = 13) {
  auto l = std::make_shared<ov::kit::Label>(frame);
  l->setText(text);
  l->setFont(Font::boldSystem(size));
  l->setTextColor(Color::white(1));
  return l;
}

std::shared_ptr<ov::kit::Button> button(const std::string& title, Rect frame, std::function<void()> action) {
  auto b = std::make_shared<ov::kit::Button>(frame);
  b->setTitle(title);
  b->setTitleColor(Color::white(1));
  b->setFont(Font::boldSystem(14));
  b->setBackgroundColor(Color{0.25f, 0.25f, 0.3f, 1});
  b->setCornerRadius(6);
  // The action is moved into the target, so the button owns it; the sender is dropped because
  // these buttons need no argument.
  b->addTarget(ControlEvent::TouchUpInside, [action = std::move(action)](Control&) { action(); });
  return b;
}

}  // namespace

// ------------------------------------------------------------ the one tool

Tool::Sources Tool::Sources::layers() {
  // The layers are asked for at each lookup, not when the tool is made.
  return {[] { return &CGLConstArtwork::getObject(); },
          [](const std::string& name) { return OVDSOManager::getObject().getCollection(name); },
          [] { return &CGLMiscSkyObjects::getObject(); }};
}

Tool& Tool::show() {
  Tool& tool = ov::Singleton<Tool>::get([] { return std::make_shared<Tool>(); },
                                        [](Tool& made) {
                                          made.view()->setOrigin({kOriginX, kOriginY});
                                        });
  // Added again: on top of whatever opened since.
  ov::kit::Screen::main().rootView()->addSubview(tool.view());
  // The view may have been hidden while it was off the screen, and adding it again does not unhide
  // it.
  tool.viewDidAppear();
  return tool;
}

void Tool::registerWithHarness() {
  OVTest::setPlacementToolOpener([] { show(); });
}

Tool* Tool::existing() { return ov::Singleton<Tool>::existing(); }  // offered

void Tool::resetForTesting() {
  // The local pointer keeps the tool alive until its view is off the root view; the buttons'
  // actions hold a plain pointer to the tool. The check keeps an unopened panel from being built
  // just to be removed.
  if (std::shared_ptr<Tool> tool = ov::Singleton<Tool>::take())
    if (tool->isViewLoaded()) tool->view()->removeFromSuperview();
}

Tool::OVDSOSkyImagePlacementToolViewController() : Tool(Sources::layers()) {}

Tool::OVDSOSkyImagePlacementToolViewController(Sources sources) : m_Sources(std::move(sources)) {}

Tool::~OVDSOSkyImagePlacementToolViewController() = default;

// ------------------------------------------------------------ the panel

std::shared_ptr<TextField> Tool::field(const std::string& name, float x, float y, float width) {
  auto f = std::make_shared<TextField>(Rect{x, y, width, kRowHeight - 2});
  f->setFont(Font::system(14));
  f->setBackgroundColor(Color::white(0.95f));
  f->setCornerRadius(4);
  m_View->addSubview(f);
  // A plain pointer: the member that takes the returned field and the panel's view keep the
  // control alive.
  m_Named[name] = f.get();
  return f;
}

void Tool::loadView() {
  // Must exist before buildPanel, which adds each control to it.
  m_View = std::make_shared<ov::kit::View>(Rect{0, 0, kWidth, kHeight});
  m_View->setBackgroundColor(Color{0.05f, 0.05f, 0.1f, 0.85f});
  m_View->setCornerRadius(8);
  m_View->setBorderWidth(1);
  m_View->setBorderColor(Color::white(0.5f));
  buildPanel();
  // What the view does as it loads.
  refreshDisplay();
  // initTextFields sets this text as well, but only when it finds an entry. Setting it here gives
  // a step ("0.500" for kind 1) even when the picture is missing.
  m_IncrementTextField->setText(format3(m_DeltaIncrement));
  initTextFields();
}

void Tool::buildPanel() {
  // The picture: its name, the collection and the catalogue number.
  float y = kMargin;
  m_CollectionObjectLabel = field("m_CollectionObjectLabel", kMargin, y, 150);
  m_CollectionObjectLabel->setText(m_TargetName);
  m_CollectionNameLabel = label("", Rect{166, y, 70, kRowHeight - 2});
  m_View->addSubview(m_CollectionNameLabel);
  m_Named["m_CollectionNameLabel"] = m_CollectionNameLabel.get();
  m_ObjectNumberField = field("m_ObjectNumberField", 238, y, 54);

  // The step and the panel's own buttons.
  y += 36;
  m_View->addSubview(label(ov::localized("Step"), Rect{kMargin, y, 40, kRowHeight - 2}));
  m_IncrementTextField = field("m_IncrementTextField", 50, y, 80);
  m_Refresh = button(ov::localized("Refresh"), Rect{140, y, 72, kRowHeight - 2}, [this] { refresh(); });
  m_Exit = button(ov::localized("Close"), Rect{220, y, 72, kRowHeight - 2}, [this] { exit(); });

  // The corners, one row each: RA and its step, Dec and its step.
  y += 36;
  m_View->addSubview(label("RA", Rect{36, y, 70, 16}, 11));
  m_View->addSubview(label("Dec", Rect{156, y, 70, 16}, 11));
  y += 18;
  // The first row starts at y = 8 + 36 + 36 + 18 = 98, and four rows of 36 end at 242. A further
  // row or a taller one moves everything below it, and kHeight has to grow with it.
  for (int i = 0; i < 4; ++i, y += 36) {
    Corner& c = m_Corners[i];
    c.name = kCornerNames[i];
    const std::string prefix = "m_" + upper(c.name) + "_";
    m_View->addSubview(label(upper(c.name), Rect{kMargin, y, 28, kRowHeight}));
    c.ra = field(prefix + "RA_TextField", 36, y, 70);
    c.dec = field(prefix + "Dec_TextField", 156, y, 70);
    // The index -1 starts the control with no segment chosen. All four corners share these two
    // actions, which find their corner by the sender's address.
    c.raSegment = STSegmentedControl::newSegmentedControl([this](Control& s) { setRASegment(s); },
                                                          Rect{108, y, 44, kRowHeight}, -1, {"+", "-"});
    c.decSegment = STSegmentedControl::newSegmentedControl([this](Control& s) { setDecSegment(s); },
                                                           Rect{228, y, 64, kRowHeight}, -1, {"+", "-"});
    for (auto& [control, name] :
         {std::pair{c.raSegment, prefix + "RASegmentItem"}, std::pair{c.decSegment, prefix + "DecSegmentItem"}}) {
      // Momentary, so that the same segment can be pressed again and again, each press being one
      // step.
      control->setMomentary(true);
      m_View->addSubview(control);
      m_Named[name] = control.get();
    }
  }

  // All four corners at once: RA, Dec, skew.
  const struct {
    const char* title;
    const char* name;
    // Points at the member itself, so the loop below fills the tool's own fields.
    std::shared_ptr<STSegmentedControl>* control;
    void (Tool::*action)(Control&);
  } moves[] = {{"Move RA", "m_LeftRightSegmentItem", &m_LeftRightSegmentItem, &Tool::moveLeftRight},
               {"Move Dec", "m_UpDownSegmentItem", &m_UpDownSegmentItem, &Tool::moveUpDown},
               {"Skew", "m_RotateSegmentItem", &m_RotateSegmentItem, &Tool::rotateLeftRight}};
  float x = kMargin;
  for (const auto& m : moves) {
    m_View->addSubview(label(ov::localized(m.title), Rect{x, y, 90, 16}, 11));
    // Copied out of the table, because the lambda outlives both m and moves; the member function
    // pointer must not be reached through them later.
    auto action = m.action;
    *m.control = STSegmentedControl::newSegmentedControl([this, action](Control& s) { (this->*action)(s); },
                                                         Rect{x, y + 18, 90, kRowHeight}, -1, {"+", "-"});
    (*m.control)->setMomentary(true);
    m_View->addSubview(*m.control);
    m_Named[m.name] = m.control->get();
    x += 96;
  }

  // 242 + 58 = 300, and the buttons are 32 high, so they end at 332 and leave the margin of 8 in
  // the height of 340.
  y += 58;
  m_UpdateButton = button(ov::localized("Update"), Rect{kMargin, y, 138, 32}, [this] { update(); });
  m_DumpButton = button(ov::localized("Dump"), Rect{154, y, 138, 32}, [this] { dump(); });
  for (auto& [b, name] : {std::pair{m_Refresh, "m_Refresh"}, std::pair{m_Exit, "m_Exit"},
                          std::pair{m_UpdateButton, "m_UpdateButton"}, std::pair{m_DumpButton, "m_DumpButton"}}) {
    m_View->addSubview(b);
    m_Named[name] = b.get();
  }
}

ov::kit::View* Tool::viewNamed(std::string_view fieldName) const {  // offered
  // The map compares transparently, so a string_view is looked up without making a string. Before
  // the panel is built the map is empty and each name answers nullptr.
  auto it = m_Named.find(fieldName);
  return it == m_Named.end() ? nullptr : it->second;
}

void Tool::viewDidAppear() {
  if (isViewLoaded()) m_View->setHidden(false);
}

void Tool::setImageClass(int kind) {  // offered
  m_ImageClass = kind;
  // Changes only the number; the step field keeps its old text, which is what the steps use, until
  // initTextFields finds an entry.
  m_DeltaIncrement = kind == 1 ? 0.5 : 0.01;
}

// ------------------------------------------------------------ reading

void Tool::refreshDisplay() {
  switch (m_ImageClass) {
    case 1: {
      // The constellation key: lower case, no spaces or line breaks.
      std::string key;
      // "Ursa Major" becomes "ursamajor". The cast to unsigned char is needed because the
      // character functions are undefined for negative values.
      for (char c : m_CollectionObjectLabel->text())
        if (!std::isspace(static_cast<unsigned char>(c)))
          key += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      m_TargetName = key;
      break;
    }
    case 2: {
      const std::optional<double> number = finiteNumber(m_ObjectNumberField->text());
      // The range is checked before the cast, since converting a double that does not fit is
      // undefined. A fraction is cut off, so "57.9" gives 57; a text that is no number, or one out
      // of range, gives 0.
      m_ObjectMainID = number && *number >= 0 && *number <= 4294967295.0 ? static_cast<uint32_t>(*number) : 0;
      m_CollectionObjectLabel->setText("M" + std::to_string(m_ObjectMainID));
      m_CollectionName = "Messier";
      m_CollectionNameLabel->setText(m_CollectionName);
      break;
    }
    // The other way round from kind 1: here the name comes from setTargetName and the panel only
    // shows it.
    case 3: m_CollectionObjectLabel->setText(m_TargetName); break;
    default: break;
  }
}

// Answers a pointer into the layer's own table, so writing through it changes the entry in place.
// An unset source, a missing layer and an unknown name all end in nullptr.
ov::Dict* Tool::findEntry() {
  switch (m_ImageClass) {
    case 1:
      if (CGLConstArtwork* art = m_Sources.artwork ? m_Sources.artwork() : nullptr)
        if (CGLPlacedImages::Entry* entry = art->getEntry(m_TargetName)) return &entry->table;
      return nullptr;
    case 2:
      if (CGLDSOCollection* c = m_Sources.collection ? m_Sources.collection(m_CollectionName) : nullptr)
        if (CGLDSOCollection::SkyImage* image = c->getSkyImageWithID(m_ObjectMainID)) return &image->dict;
      return nullptr;
    case 3:
      if (CGLMiscSkyObjects* misc = m_Sources.misc ? m_Sources.misc() : nullptr)
        if (CGLPlacedImages::Entry* entry = misc->getEntry(m_TargetName)) return &entry->table;
      return nullptr;
    default: return nullptr;
  }
}

// Call it only after findEntry has found an entry: the sources are called here without the check
// for an unset function, which would throw.
void Tool::replacePicture(const ov::Dict& entry) {
  auto placed = [&](CGLPlacedImages* layer) {
    if (!layer) return;
    // An entry can exist without its image; then the table keeps the new values and no corners are
    // set here.
    if (CGLPlacedImages::Entry* e = layer->getEntry(m_TargetName); e && e->image)
      CGLPlacedImages::setCornersToRectCoordsES2(*e->image, entry);
  };
  switch (m_ImageClass) {
    case 1: placed(m_Sources.artwork()); break;
    case 3: placed(m_Sources.misc()); break;
    case 2:
      // A deep-sky object can have two pictures, a real and an enhanced one. Both get the same
      // corners so that they stay aligned, and one that is not there is skipped.
      if (CGLDSOCollection* c = m_Sources.collection(m_CollectionName))
        if (CGLDSOCollection::SkyImage* image = c->getSkyImageWithID(m_ObjectMainID))
          for (CGLTexture3D* picture : {image->realImage.get(), image->enhancedImage.get()})
            if (picture) CGLDSOCollection::setCornersToRectCoords(*picture, entry);
      break;
    default: break;
  }
}

bool Tool::initTextFields() {
  OV_LOG_INFO("initTextFields!");
  const ov::Dict* entry = findEntry();
  // Shows the key as refreshDisplay reduced it, so the panel names exactly what was looked up,
  // found or not.
  if (m_ImageClass == 1) m_CollectionObjectLabel->setText(m_TargetName);
  // Leaves before the step and corner fields are touched, so they go on showing their earlier
  // values.
  if (!entry) {
    // Titled with the picture's name as the panel shows it ("M13" for a
    // deep-sky object, whose target key is not used).
    m_LastAlert =
        OVError::alert(m_CollectionObjectLabel->text(), ov::localized("Object not found."), ov::localized("OK"));
    return false;
  }
  m_IncrementTextField->setText(format3(m_DeltaIncrement));
  for (const Corner& c : m_Corners) {
    // A corner key the entry lacks is shown as "0.000".
    const ov::Value* ra = ov::find(*entry, std::string(c.name) + "_ra");
    const ov::Value* dec = ov::find(*entry, std::string(c.name) + "_dec");
    c.ra->setText(format3(ra ? ra->toDouble(0) : 0));
    c.dec->setText(format3(dec ? dec->toDouble(0) : 0));
  }
  return true;
}

// The sign is kept: with "-0.5" in the field, the "+" segment lowers a value and "-" raises it.
double Tool::increment() const { return finiteNumber(m_IncrementTextField->text()).value_or(0); }

// ------------------------------------------------------------ buttons

void Tool::refresh() {
  // First the name, then the lookup by that name. When the entry is found, typed corner values not
  // yet written by Update are replaced by the entry's.
  refreshDisplay();
  initTextFields();
}

void Tool::exit() {
  if (isViewLoaded()) m_View->removeFromSuperview();
}

void Tool::update() {
  ov::Dict* entry = findEntry();
  if (!entry) return;
  // All fields are written before the picture is placed, so it moves once and is logged once,
  // unlike the steps, which do both for each value. A field that holds no number leaves its value
  // in the entry as it was.
  for (const Corner& c : m_Corners)
    for (const auto& [f, suffix] : {std::pair{c.ra, "_ra"}, std::pair{c.dec, "_dec"}})
      if (const std::optional<double> v = finiteNumber(f->text())) {
        (*entry)[std::string(c.name) + suffix] = format3(*v);
        f->setText(format3(*v));
      }
  replacePicture(*entry);
  dumpCorners(*entry);
}

void Tool::dump() {
  // Logs what the entry holds, not what the fields show: a value typed but not yet updated does
  // not appear.
  if (const ov::Dict* entry = findEntry()) dumpCorners(*entry);
}

// ------------------------------------------------------------ steps

std::optional<double> Tool::signedStep(const Control& sender) const {
  // Only a segmented control carries a direction; another kind of sender gives no step.
  const auto* control = dynamic_cast<const STSegmentedControl*>(&sender);
  if (!control) return std::nullopt;
  switch (control->selectedSegmentIndex()) {
    case 0: return increment();
    case 1: return -increment();
    default: return std::nullopt;  // a reset: no segment chosen
  }
}

// Each corner is a change of its own, so one press places and logs the picture up to four times. A
// corner whose field holds no number stays put while the others move.
void Tool::moveLeftRight(Control& sender) {
  if (const auto step = signedStep(sender))
    for (const Corner& c : m_Corners) updateTextField(*c.ra, std::string(c.name) + "_ra", *step);
}

void Tool::moveUpDown(Control& sender) {
  if (const auto step = signedStep(sender))
    for (const Corner& c : m_Corners) updateTextField(*c.dec, std::string(c.name) + "_dec", *step);
}

void Tool::rotateLeftRight(Control& sender) {
  const auto step = signedStep(sender);
  if (!step) return;
  // Not a true rotation: the upper edge moves by the step in both values and the lower edge by its
  // opposite. With 0.5, an upper corner at (10, 41) goes to (10.5, 41.5) and a lower one at (10,
  // 39) to (9.5, 38.5).
  for (const Corner& c : m_Corners) {
    const bool upper = c.name[0] == 'u';
    rotateTextField(*c.ra, std::string(c.name) + "_ra", *c.dec, std::string(c.name) + "_dec", upper ? *step : -*step);
  }
}

// The sender's address picks the corner, so a control that belongs to no corner changes nothing.
void Tool::setRASegment(Control& sender) {
  if (const auto step = signedStep(sender))
    for (const Corner& c : m_Corners)
      if (c.raSegment.get() == &sender) updateTextField(*c.ra, std::string(c.name) + "_ra", *step);
}

void Tool::setDecSegment(Control& sender) {
  if (const auto step = signedStep(sender))
    for (const Corner& c : m_Corners)
      if (c.decSegment.get() == &sender) updateTextField(*c.dec, std::string(c.name) + "_dec", *step);
}

void Tool::updateTextField(TextField& field, const std::string& name, double increment) {
  // The start value is the field's text, not the entry's, so a number just typed is stepped and
  // stored without Update.
  const std::optional<double> value = finiteNumber(field.text());
  if (!value) {
    OV_LOG_WARN("placement tool: %s holds no number (\"%s\"); not changed", name.c_str(), field.text().c_str());
    return;
  }
  // The sum is taken as it stands, with no wrapping: 359.800 + 0.5 is shown and stored as 360.300.
  const double changed = *value + increment;
  // The field changes even when there is no entry to write to, as updateTexture then returns
  // without doing anything.
  field.setText(format3(changed));
  updateTexture(m_CollectionName, name, changed);
  OV_LOG_INFO("Set %s: %f", name.c_str(), changed);
}

void Tool::rotateTextField(TextField& raField, const std::string& nameRA, TextField& decField,
                           const std::string& nameDec, double increment) {
  const std::optional<double> ra = finiteNumber(raField.text()), dec = finiteNumber(decField.text());
  // Both numbers or neither: moving only one of them would shift the corner in a direction that is
  // no part of the skew.
  if (!ra || !dec) {
    OV_LOG_WARN("placement tool: %s or %s holds no number; not changed", nameRA.c_str(), nameDec.c_str());
    return;
  }
  const double newRA = *ra + increment, newDec = *dec + increment;
  raField.setText(format3(newRA));
  decField.setText(format3(newDec));
  // Two writes, each placing the picture: after the first it stands at the new RA with the old
  // Dec, and the second completes the corner.
  updateTexture(m_CollectionName, nameRA, newRA);
  updateTexture(m_CollectionName, nameDec, newDec);
  OV_LOG_INFO("Set %s: %.2f, %s: %.2f", nameRA.c_str(), newRA, nameDec.c_str(), newDec);
}

void Tool::updateTexture(const std::string&, const std::string& cornerName, double value) {
  ov::Dict* entry = findEntry();
  if (!entry) return;
  (*entry)[cornerName] = format3(value);
  // Placed from the whole entry after the new value is in it, so the other seven corner values
  // come from the entry and not from the fields.
  replacePicture(*entry);
  dumpCorners(*entry);
}

std::string Tool::dumpCorners(const ov::Dict& corners) const {
  // The label exists only once the panel is built; before that the target name stands in the
  // header.
  std::string out = "\xF0\x9F\x8D\x95\xF0\x9F\x8D\x95\xF0\x9F\x8D\x95 Corner data for: " +
                    (m_CollectionObjectLabel ? m_CollectionObjectLabel->text() : m_TargetName) + "\n";
  for (const char* corner : kCornerNames)
    for (const char* suffix : {"_ra", "_dec"}) {
      const std::string key = std::string(corner) + suffix;
      // A missing corner still gets its two lines, with an empty value, so the dump has eight
      // pairs whatever the entry holds.
      const ov::Value* value = ov::find(corners, key);
      out += "<key>" + key + "</key>\n<real>" + (value ? value->toString() : std::string()) + "</real>\n";
    }
  out += "\n\n\n";
  // Passed as an argument and not as the format, so a percent sign in the picture's name is
  // printed as it is.
  OV_LOG_INFO("%s", out.c_str());
  return out;
}
