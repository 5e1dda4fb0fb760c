/*
 * Shows the facts of one object as rows of title and value labels that fade in one after another.
 * waterfall() has fillFan() clear the rows and choose a fill method by data type, then it lays the
 * rows out and starts their fades. The fill methods write through shared label arrays, and
 * m_TapForMoreLabel marks the value that is to be dimmed. startScroll() adds a repeating timer
 * that rotates the filled rows, and killTimers() ends it.
 */
#include "info/OVDataFan.h"

#include <cstdio>

#include "core/OVPrefs.h"
#include "core/OVState.h"
#include "core/OVThemeManager.h"
#include "core/OVUtilsUI.h"
#include "info/OVInfoPosition.h"
#include "info/OVInfoStyle.h"
#include "info/OVInfoTexts.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/PropertyList.h"
#include "platform/kit/Animator.h"

using ov::kit::Rect;

namespace {

std::string str(const SkyText& t) { return t.value_or(""); }
// A text that is present but empty counts as missing, so b is used then too.
std::string firstOf(const SkyText& a, const SkyText& b) { return a && !a->empty() ? *a : str(b); }
// The rise and set text of the object, computed for the sky date.
std::string riseSet(const SkyObject& o) { return OVInfoPosition::riseSetText(OVInfoPosition::riseSet(o)); }

// "RA/Dec J2000 " or "RA/Dec of date ".
std::string frameTitle(const SkyObject& o) {
  return "RA/Dec " + ov::localized(OVInfoPosition::frameName(o.placeIsOfDate)) + " ";
}

// The facts the fan shows an object of the data type with.
OVDataType fanKind(int dataType) {
  // Must agree with the switch in fillFan(): a constellation is filled by the deep-sky method and
  // a moon by the planet method, so each needs the facts that method reads.
  switch (dataType) {
    case OVDataTypeConstellation: return OVDataTypeDSO;
    case OVDataTypeMoonOfPlanet: return OVDataTypePlanet;
    default: return static_cast<OVDataType>(dataType);
  }
}

// The strength of the dimmed texts (the titles, "Tap here for more..."):
// half by day; night vision's red reads at 4.5:1 only at full strength.
float dimmed() { return OVPrefs::getObject().isOn(OVPrefFlag::NightVision) ? 1.0f : 0.5f; }

}  // namespace

// Makes all the label pairs at the same top position with alpha 0; waterfall() later spreads them
// down the fan and shows them. For a frame 320 wide the value column starts 110 points in and is
// 170 wide.
OVDataFan::OVDataFan(ov::kit::View& parent, Rect frame, int colorID, float fontSize, int textWidth)
    : m_ParentView(parent), m_Frame(frame), m_TextWidth(textWidth) {
  const ov::kit::Color base = OVInfoStyle::ui(colorID, ov::kit::Color::rgba(0.7f, 0.8f, 1));
  const std::optional<OVColor> three = OVPrefs::getObject().getColor(3);
  m_EnhancedColor =
      OVThemeManager::toKit(OVUtilsUI::enhanceColor(three.value_or(OVColor::rgba(0.5f, 0.65f, 1, 1)), 1.5f));
  const ov::kit::Font font = ov::kit::Font::system(fontSize);
  m_LineHeight = font.lineHeight();
  m_TitleX = frame.x;
  m_ValueX = frame.x + 110;
  m_ValueWidth = frame.width - 150;
  m_Top = frame.y;
  const Rect titleFrame{m_TitleX, m_Top, m_TitleWidth, m_LineHeight};
  const Rect valueFrame{m_ValueX, m_Top, m_ValueWidth, m_LineHeight};
  for (int i = 0; i < kRows; ++i) {
    auto make = [&](Rect r, ov::kit::TextAlignment a) {
      auto l = ov::kit::View::make<ov::kit::Label>(r);
      l->setFont(font);
      l->setTextColor(base);
      l->setAlignment(a);
      l->setAdjustsFontSizeToFitWidth(true, 0.5f);
      l->setAlpha(0);
      return l;
    };
    m_TitleLabelArray[i] = make(titleFrame, ov::kit::TextAlignment::Right);
    m_TitleLabelArray[i]->setUserInteractionEnabled(false);
    m_DataLabelArray[i] = make(valueFrame, ov::kit::TextAlignment::Left);
    m_DataLabelArray[i]->setUserInteractionEnabled(false);
    // Row 0 shows only its value (the name).
    if (i > 0) parent.addSubview(m_TitleLabelArray[i]);
    parent.addSubview(m_DataLabelArray[i]);
  }
  m_TitleLabelArray[0]->setFrame(frame);
  m_ObjectCalloutLabel = ov::kit::View::make<ov::kit::Label>(frame);
  m_ObjectCalloutLabel->setAlpha(0);
  m_ObjectCalloutLabel->setUserInteractionEnabled(false);
  parent.addSubview(m_ObjectCalloutLabel);
}

// The timer's callback holds a bare this, so the timer must not outlast the fan.
OVDataFan::~OVDataFan() { killTimers(); }

void OVDataFan::setRow(int row, const std::string& title, const std::string& value) {
  // A row outside the arrays is ignored, so a fill method that counts too far writes nothing.
  if (row < 0 || row >= kRows) return;
  m_TitleLabelArray[row]->setText(title);
  m_DataLabelArray[row]->setText(value);
}

void OVDataFan::moreRow(int row, unsigned flags) {
  if (row < 0 || row >= kRows) return;
  if (flags & kTapForMore) {
    setRow(row, "", ov::localized("Tap here for more..."));
    m_DataLabelArray[row]->setAlpha(dimmed());
    // waterfall() compares against this pointer to find the value it shows dimmed.
    m_TapForMoreLabel = m_DataLabelArray[row].get();
  } else {
    m_TapForMoreLabel = nullptr;
  }
}

void OVDataFan::fillFan(int dataType, const SkyObject& object, unsigned flags) {
  // Every row starts empty: nothing of the previous object stays.
  for (int i = 0; i < kRows; ++i) setRow(i, "", "");
  // Reset here because some paths, such as a meteor shower or Earth, never reach moreRow() and
  // would keep the previous object's mark.
  m_TapForMoreLabel = nullptr;
  if (m_DSOIconView) m_DSOIconView->setHidden(true);
  // Converted once for the chosen method; the fill methods put finished strings in the labels, so
  // this local may end with the call.
  const SkyObject o = object.as(fanKind(dataType));
  switch (dataType) {
    case OVDataTypeDSO:
    case OVDataTypeConstellation: fillWithDSOData(o, flags); break;
    case OVDataTypeStar: fillWithStarData(o, flags); break;
    case OVDataTypePlanet:
    case OVDataTypeMoonOfPlanet: fillWithPlanetData(o, flags); break;
    case OVDataTypeMeteorShower: fillWithMeteorShower(o, flags); break;
    case OVDataTypeExoplanet: fillWithExoplanetData(o, flags); break;
    case OVDataTypeSolarSystemObject: fillWithCometData(o, flags); break;
    // Other types leave the fan blank, as the rows are already cleared.
    default: break;
  }
}

void OVDataFan::fillWithDSOData(const SkyObject& o, unsigned flags) {
  const bool tablet = isIPad();
  const DeepSkyFacts& f = o.factsOr<DeepSkyFacts>();
  // A running counter closes the gaps of skipped rows. On a tablet with the distance shown,
  // "Const. " is row 6 and the last line row 7; on a phone they are rows 4 and 5.
  int row = 0;
  setRow(row++, "", firstOf(o.names.combo, o.names.name));
  setRow(row++, ov::localized("Type "), str(f.displayType));
  setRow(row++, "Magnitude ", OVInfoTexts::dsoMagnitude(o, 1));
  setRow(row++, "Rise/Set ", riseSet(o));
  // The frame goes with the title, so the position keeps the value column's width.
  if (tablet) setRow(row++, frameTitle(o), OVInfoPosition::raDecText(o, false));
  if (tablet && !(flags & kNoDistance)) setRow(row++, "Distance ", OVInfoTexts::dsoDistance(o, 20));
  setRow(row++, "Const. ", str(f.constellation));
  moreRow(row, flags);
  placeDSOIcon(str(f.classCode));
}

void OVDataFan::fillWithStarData(const SkyObject& o, unsigned flags) {
  const StarFacts& f = o.factsOr<StarFacts>();
  std::string name = firstOf(o.names.proper, o.names.name);
  // The text "none" stands for a missing name here, so the top row stays blank.
  if (name == "none") name.clear();
  m_DataLabelArray[0]->setText(name);
  // Our star data has no Skymap numbers: without an SAO number the HD number
  // stands in; a star with neither has no identifier row.
  int row = 1;
  if (OVInfoTexts::hasIdentifier(f.sao))
    setRow(row++, ov::localized("SAO id "), "SAO " + str(f.sao));
  else if (OVInfoTexts::hasIdentifier(f.hd))
    setRow(row++, ov::localized("HD id "), "HD " + str(f.hd));
  setRow(row++, ov::localized("Magnitude "), str(f.magnitude));
  setRow(row++, "Rise/Set ", riseSet(o));
  setRow(row++, frameTitle(o), OVInfoPosition::raDecText(o, false));
  setRow(row++, ov::localized("Distance "), str(f.distanceText));
  const std::string full = OVInfoTexts::starClass(f);
  setRow(row++, "Class ", full.empty() ? ov::localized("unknown") : full);
  moreRow(row, flags);
}

void OVDataFan::fillWithPlanetData(const SkyObject& o, unsigned flags) {
  const BodyFacts& f = o.factsOr<BodyFacts>();
  const std::string name = str(o.names.display);
  // Earth gets no rows at all, not even its name.
  if (name == "Earth") return;
  setRow(0, "", name);
  setRow(1, "Rise/Set ", str(f.riseSet));
  setRow(2, "RA/Dec " + ov::localized("of date") + " ", str(f.raDec));
  // The text in millions of miles is preferred; plain miles serve when it's missing or empty.
  setRow(3, "Distance ", firstOf(f.millionMiles.text, f.miles.text));
  if (name == "Moon") {
    char buf[64];
    // Miles divided by the speed of light in miles per second: 238,900 miles give "1.282" seconds.
    // A missing distance counts as 0 and reads "0.000".
    std::snprintf(buf, sizeof buf, "%.3f %s", f.miles.number.value_or(0) / 186282.41, ov::localized("seconds").c_str());
    setRow(4, ov::localized("Light Time "), buf);
  } else {
    setRow(4, ov::localized("Light Time "), str(f.lightTime));
  }
  moreRow(5, flags);
}

void OVDataFan::fillWithMeteorShower(const SkyObject& o, unsigned) {
  const GeneralFacts& f = o.factsOr<GeneralFacts>();
  setRow(0, "", firstOf(o.names.display, o.names.name));
  setRow(1, "Location", str(f.constellation));
  setRow(2, "Rise/Set ", riseSet(o));
  setRow(3, "Peak Date", str(f.peakDate));
  setRow(4, "Peak Rate", OVInfoTexts::peakRate(f));
  setRow(5, "Source", str(f.source));
}

void OVDataFan::fillWithCometData(const SkyObject& o, unsigned flags) {
  const BodyFacts& f = o.factsOr<BodyFacts>();
  setRow(0, "", firstOf(o.names.combo, o.names.name));
  setRow(1, "Rise/Set ", riseSet(o));
  setRow(2, "RA/Dec ", str(f.raDec));
  setRow(3, "Az/Ele ", str(f.azimuthElevation));
  setRow(4, "Distance/Earth ", str(f.distanceToEarth));
  setRow(5, "Distance/Sun ", str(f.distanceToSun));
  moreRow(6, flags);
}

void OVDataFan::fillWithExoplanetData(const SkyObject& o, unsigned flags) {
  const ExoplanetFacts& f = o.factsOr<ExoplanetFacts>();
  setRow(0, "", str(o.names.name));
  setRow(1, "Rise/Set ", str(f.riseSet));
  const std::string status = str(f.status);
  // An empty status is shown as confirmed.
  setRow(2, "Status ", status.empty() ? "confirmed" : status);
  setRow(3, "Star/Radius ", str(f.starRadius));
  setRow(4, "Planet/Radius ", str(f.planetRadius));
  setRow(5, "Planet/Dist ", str(f.planetDistance));
  setRow(6, "Planet/Year ", str(f.planetPeriod));
  setRow(7, ov::localized("Tran. Length "), str(f.transitDuration));
  setRow(8, ov::localized("Tran. Depth "), str(f.transitDepth));
  // This needs the tenth row; moreRow() would drop it if kRows were smaller.
  moreRow(9, flags);
}

// Writes rows 0 to 2 and perhaps 3, and clears none, so a caller must empty the others first.
// fillFan() sends constellations to fillWithDSOData() instead.
void OVDataFan::fillWithConstData(const SkyObject& o, unsigned flags) {  // offered
  setRow(0, "", firstOf(o.names.combo, o.names.name));
  setRow(1, "Rise/Set ", riseSet(o));
  setRow(2, "RA/Dec ", str(o.factsOr<ConstellationFacts>().raDec));
  moreRow(3, flags);
}

void OVDataFan::placeDSOIcon(const std::string& classCode) {
  // Read once, on the first call. A missing or unreadable file is remembered as well, and no later
  // call finds an icon.
  static const std::optional<ov::Value> config = [] {
    const std::string path = ov::Paths::resourcePath("dso_config", "plist");
    return path.empty() ? std::nullopt : ov::PropertyList::readFile(path);
  }();
  const ov::Dict* table = config ? config->dict() : nullptr;
  const ov::Value* entry = table ? ov::find(*table, classCode) : nullptr;
  const ov::Dict* e = entry ? entry->dict() : nullptr;
  const auto file = e ? ov::getString(*e, "filename") : std::nullopt;
  auto bitmap = file ? ov::kit::Bitmap::named(*file) : nullptr;
  // A missing table, entry, file name or bitmap all end here; the icon stays hidden because
  // fillFan() hid it before.
  if (!bitmap) return;
  // The view is made for the first icon and then reused, so later objects only change its image.
  if (!m_DSOIconView) {
    m_DSOIconView = ov::kit::View::make<ov::kit::ImageView>(nullptr, Rect{100 - 22, 0, 22, 22});
    m_DSOIconView->setTemplate(true);
    m_DSOIconView->setTintColor(OVInfoStyle::theme(28));
    m_DSOIconView->setUserInteractionEnabled(false);
    m_ParentView.addSubview(m_DSOIconView);
  }
  m_DSOIconView->setImage(bitmap);
  m_DSOIconView->setHidden(false);
}

void OVDataFan::waterfall(int dataType, const SkyObject& object, float delay, float duration, unsigned flags) {
  // Zero asks for the default, so a caller can't get an instant fade or rows that start together
  // by passing 0.
  if (duration == 0) duration = 0.15f;
  if (delay == 0) delay = 0.2f;
  fillFan(dataType, object, flags);
  m_TopRow = 0;
  const float x = m_TitleX, y = m_Top;
  for (int i = 0; i < kRows; ++i) {
    // Row i lies i line heights below the top: with a line height of 20, row 3 is 60 points down.
    // Setting every frame again also undoes the order a scroll left behind.
    m_DataLabelArray[i]->setFrame({m_ValueX, y + i * m_LineHeight, m_ValueWidth, m_LineHeight});
    m_TitleLabelArray[i]->setFrame({x, y + i * m_LineHeight, m_TitleWidth, m_LineHeight});
    // Back to invisible, so that a fan already on show fades in anew.
    m_DataLabelArray[i]->setAlpha(0);
    m_TitleLabelArray[i]->setAlpha(0);
    m_DataLabelArray[i]->setTextColor(m_EnhancedColor);
    m_TitleLabelArray[i]->setTextColor(m_EnhancedColor);
  }
  m_TitleLabelArray[0]->setFrame({x, y, 200, m_LineHeight});
  for (int i = 0; i < kRows; ++i) {
    auto* t = m_TitleLabelArray[i].get();
    auto* v = m_DataLabelArray[i].get();
    const float titleAlpha = dimmed(), valueAlpha = v == m_TapForMoreLabel ? titleAlpha : 1.0f;
    // Each row waits i times the delay. With the defaults row 3 starts after 0.6 seconds and is
    // fully shown at 0.75.
    ov::kit::animate(duration, i * delay, ov::kit::Curve::Linear, [t, v, titleAlpha, valueAlpha] {
      t->setAlpha(titleAlpha);
      v->setAlpha(valueAlpha);
    });
  }
}

// Changes only the stored measures; the labels move at the next waterfall() or scroll step. A
// width of 320 gives titles 125 wide and values that start 135 in, which leaves 10 points between
// the columns.
void OVDataFan::initFrames(Rect frame) {  // offered
  m_Frame = frame;
  m_TitleX = frame.x;
  m_TitleWidth = frame.width / 2 - 35;
  m_ValueX = frame.x + frame.width / 2 - 25;
  m_ValueWidth = frame.width / 2 + 35;
  m_Top = frame.y + 10;
}

int OVDataFan::rowsWithValue() const {  // offered
  int n = 0;
  // A row with a title but no value isn't counted, which matches the rows scrollUp() skips.
  for (const auto& v : m_DataLabelArray) n += v->text().empty() ? 0 : 1;
  return n;
}

int OVDataFan::rowsInUse() const {
  // Looks from the bottom for the last row with a title or a value, so blank rows above it count:
  // text in rows 0 and 4 alone gives 5.
  for (int i = kRows; i > 0; --i)
    if (!m_TitleLabelArray[i - 1]->text().empty() || !m_DataLabelArray[i - 1]->text().empty()) return i;
  return 0;
}

void OVDataFan::killTimers() {
  if (m_ScrollTimer) m_ScrollTimer->invalidate();
  m_ScrollTimer.reset();
}

void OVDataFan::startScroll(float interval, const SkyObject& object) {  // offered
  // Stops an earlier timer first, so that two never rotate the rows together.
  killTimers();
  // An object without a list type is passed as type 0.
  waterfall(static_cast<int>(object.listType.value_or(0)), object, 0.15f, 0.2f, 0);
  // Ten title labels always exist.
  m_TopRow = 1;
  // Set after waterfall(), which puts m_TopRow back to 0. The first step thus lifts row 1 to the
  // top and fades row 0.
  m_LastTopRow = 0;
  // An interval of zero or less shows the rows without scrolling.
  if (interval > 0)
    m_ScrollTimer = ov::RunLoop::main().scheduleTimer(interval, true, [this](ov::Timer&) { scrollUp(); });
}

void OVDataFan::scrollUp() {  // offered
  const int filled = rowsWithValue();
  // Three filled rows or fewer don't scroll, and the timer ends for good.
  if (filled <= 3) {
    killTimers();
    return;
  }
  // Goes back to row 0 at the end of the filled rows: with rows 0 to 6 filled, the step after row
  // 6 finds row 7 empty and starts over.
  if (m_TopRow < 0 || m_TopRow >= kRows || m_DataLabelArray[m_TopRow]->text().empty()) m_TopRow = 0;
  const int top = m_TopRow, leaving = m_LastTopRow;
  // The wait grows with the content: five filled rows hold still for 1 second, then move for 0.6.
  ov::kit::animate(0.6, 0.2 * filled, ov::kit::Curve::EaseInOut, [this, top, leaving] {
    int line = 0;
    for (int k = 0; k < kRows; ++k) {
      const int i = (top + k) % kRows;
      // Skipped before line is advanced, so an empty row leaves no gap in the rotated fan.
      if (m_DataLabelArray[i]->text().empty()) continue;
      const float y = m_Top + line++ * m_LineHeight;
      m_TitleLabelArray[i]->setFrame({m_TitleX, y, m_TitleWidth, m_LineHeight});
      m_DataLabelArray[i]->setFrame({m_ValueX, y, m_ValueWidth, m_LineHeight});
      // The row that was on top fades as it wraps to the bottom.
      m_TitleLabelArray[i]->setAlpha(i == leaving ? 0.0f : 0.4f);
      m_DataLabelArray[i]->setAlpha(i == leaving ? 0.0f : 0.85f);
    }
  });
  // The row now on top is the one the next step fades, so it's stored before m_TopRow moves on.
  m_LastTopRow = m_TopRow;
  m_TopRow = (m_TopRow + 1) % kRows;
}

void OVDataFan::showObjectCalloutLabel(const std::string& text, ov::kit::Point origin, int offset) {  // offered
  ov::kit::Label& label = *m_ObjectCalloutLabel;
  label.setAlpha(1);
  label.setText(text);
  // Measured against a very large width so that the text isn't wrapped and its full single-line
  // width comes back.
  const float fitted = label.textSize(100000).width;
  float screenW = 0, screenH = 0;
  getScreenSize(screenW, screenH);
  Rect f = label.frame();
  // Text that would pass the right edge goes to the left of the point. On a screen 320 wide with
  // offset 10, a text 100 wide at 250 would reach 350, so it starts at 140; at 100 it starts at
  // 110.
  f.x = origin.x + fitted > screenW ? origin.x - fitted - offset : origin.x + offset;
  f.y = origin.y - offset;
  label.setFrame(f);
}
