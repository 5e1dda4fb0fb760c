/*
 * Reads the shower table into records and sky positions, draws an icon and a name for each, and
 * finds the one nearest to a cursor. Records, positions and labels share one index, which is also
 * what the pick methods take and return. Drawing and picking both go through screenPoint, so only
 * a shower that passes the drawing test can be picked. The object registers with the pick manager
 * as soon as that is ready and leaves it on destruction. Labels wait for the first draw because
 * they need the GL context.
 */
#include "layers/CGLMeteorShowers.h"

#include <cmath>

#include "astro/OVAstroLib.h"
#include "astro/OVAstroTransforms.h"
#include "core/OVNotificationName.h"
#include "core/OVPrefs.h"
#include "core/OVState.h"
#include "core/OVThemeManager.h"
#include "gfx/CGLDebugGroup.h"
#include "gfx/CGLSkyLabel.h"
#include "gfx/CGLTexture2D.h"
#include "gfx/MATRIX.h"
#include "platform/foundation/DateTime.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Singleton.h"
#include "skyview/Visual.h"

CGLMeteorShowers& CGLMeteorShowers::getObject() {
  // The function runs only when the instance is made. A missing table is logged and gives an
  // object without showers, not a failure.
  return ov::Singleton<CGLMeteorShowers>::get([] {
    const std::string path = ov::Paths::resourcePath(kTableName);
    std::optional<ov::Value> table;
    if (!path.empty()) table = ov::PropertyList::readFile(path);
    if (!table) OV_LOG_WARN("Meteor showers: no table \"%s\"", kTableName);
    return std::make_unique<CGLMeteorShowers>(table);
  });
}

bool CGLMeteorShowers::exists() { return ov::Singleton<CGLMeteorShowers>::existing() != nullptr; }  // offered

void CGLMeteorShowers::resetForTesting() { ov::Singleton<CGLMeteorShowers>::reset(); }

std::string CGLMeteorShowers::peakDateString(double unixSeconds) {
  const ov::CalendarFields f = ov::DateTime::gmtFields(unixSeconds);
  // Gives text such as "~Aug 2"; the day comes from the GMT fields and has no leading zero.
  return "~" + ov::DateTime::format(unixSeconds, "%b", true) + " " + std::to_string(f.day);
}

CGLMeteorShowers::CGLMeteorShowers(const std::optional<ov::Value>& table) {
  // Observing comes first and the ready test second, so registration happens whether the pick
  // manager becomes ready before or after this object is made.
  m_Observer.observe({OVNotificationName::pickManagerReady},
                     [this](const ov::Notification&) { registerWithPickDataManager(); });
  if (OVPickDataManager::isReady()) registerWithPickDataManager();
  OVPrefs::getObject().getColor(kColorNumber, m_Red, m_Green, m_Blue, m_Alpha);
  const ov::Array* records = table ? table->array() : nullptr;
  if (!records) return;
  for (const ov::Value& value : *records) {
    // Checked before the position slot is used, which keeps the index within kMaxShowers.
    if (m_Array.size() == kMaxShowers) {
      OV_LOG_WARN("Meteor showers: \"%s\" holds %zu records; the first %zu are shown", kTableName, records->size(),
                  kMaxShowers);
      break;
    }
    const ov::Dict* dict = value.dict();
    // A value that is not a dictionary is skipped without using up an index, so records and
    // positions stay in step.
    if (!dict) continue;
    ObjectRecord record = *dict;
    // A missing coordinate counts as 0, so the shower is still kept and shown at that angle.
    const double ra = ov::getDouble(record, "raRads").value_or(0), dec = ov::getDouble(record, "decRads").value_or(0);
    // The current size is the index the record gets from push_back below; the two must not be
    // separated by another push.
    std::array<double, 3>& p = m_XYZArray[m_Array.size()];
    sphericalToXYZ(p[0], p[1], p[2], ra, dec, kSkySphereRadius);
    // The text is added to this object's copy of the record, and only when "bestdate" holds a real
    // date; otherwise the key is not set here.
    if (const ov::Value* best = ov::find(record, "bestdate"); best && best->date())
      record["peakdatestring"] = peakDateString(best->date()->seconds);
    m_Array.push_back(std::move(record));
  }
}

CGLMeteorShowers::~CGLMeteorShowers() {
  // Dropped before unregistering, so a late ready notification cannot register an object that is
  // going away.
  m_Observer.reset();
  if (OVPickDataManager* registry = OVPickDataManager::getObject(false)) registry->unregisterPickDelegate(this);
}

const ObjectRecord* CGLMeteorShowers::getDictForIndex(int index) const {
  if (index < 0 || static_cast<size_t>(index) >= m_Array.size()) return nullptr;
  return &m_Array[static_cast<size_t>(index)];
}

bool CGLMeteorShowers::getObject(int index, double& x, double& y, double& z) const {
  // Serves as the range check for the position array too, as both use the same index. On false, x,
  // y and z are left untouched.
  if (!getDictForIndex(index)) return false;
  const std::array<double, 3>& p = m_XYZArray[static_cast<size_t>(index)];
  x = p[0];
  y = p[1];
  z = p[2];
  return true;
}

bool CGLMeteorShowers::screenPoint(const Visual& visual, size_t index, float& x, float& y) const {
  // The index is not checked; both callers loop over m_Array.
  const std::array<double, 3>& p = m_XYZArray[index];
  float depth = 0;
  projectToScreen(visual.celestialModelview, visual.projection, static_cast<float>(p[0]), static_cast<float>(p[1]),
                  static_cast<float>(p[2]), x, y, depth);
  float width = 0, height = 0;
  getViewportSize(width, height);
  // Tests that the point has positive depth and lies strictly between the bottom and top edges. x
  // is not tested, and x and y are written even when the result is false.
  return depth > 0 && y > 0 && y < height;
}

void CGLMeteorShowers::draw(const Visual& visual) {
  // Reset before the early return, so an empty table reports 0 drawn.
  m_LastDrawCount = 0;
  if (m_Array.empty()) return;
  // Labels and the icon are made at the first draw, with the GL context current.
  if (m_NameLabels.empty()) {
    m_Font = OVThemeManager::getObject().getFont("MediumSmallRegular");
    m_Icon = CGLTexture2D::initWithImageFile(kIconImage, 0);
    if (!m_Icon) OV_LOG_WARN("Meteor showers: no icon \"%s\"", kIconImage);
    for (const ObjectRecord& record : m_Array) {
      auto label = std::make_unique<CGLSkyLabel>(ov::getString(record, "displayname").value_or(""), m_Font);
      if (m_Font) label->setColor(m_Red, m_Green, m_Blue, m_Alpha);
      if (m_Icon) label->setIcon(m_Icon, m_Red, m_Green, m_Blue);
      m_NameLabels.push_back(std::move(label));
    }
  }
  CGLDebugGroup group("Drawing meteor showers");
  for (size_t i = 0; i < m_Array.size(); ++i) {
    float x = 0, y = 0;
    if (!screenPoint(visual, i, x, y)) continue;
    m_NameLabels[i]->drawIcon(x, y);
    // The name starts 10 units right of the icon's point. Without a font the icon is drawn alone.
    if (m_Font) m_NameLabels[i]->drawAtPoint(m_Font.get(), true, 0, x + 10, y, 1, 1);
    ++m_LastDrawCount;
  }
}

std::optional<SkyObject> CGLMeteorShowers::getClosestObjectToScreenLocation(const Visual& visual, double,
                                                                            BottomLeftPoint cursor, double) {
  const double cursorX = cursor.x, cursorY = cursor.y;
  // Cleared before the flag test, so a hidden layer or a miss leaves -1 and not the previous pick.
  m_LastPick = -1;
  if (!OVPrefs::getObject().isOn(OVPrefFlag::MeteorShowers)) return std::nullopt;
  double best = 1000;
  int bestIndex = -1;
  for (size_t i = 0; i < m_Array.size(); ++i) {
    float x = 0, y = 0;
    if (!screenPoint(visual, i, x, y)) continue;
    const double d = std::hypot(x - cursorX, y - cursorY);
    // The strict comparison keeps the earlier record on a tie: distances 30, 12 and 12 choose the
    // second.
    if (d < best) {
      best = d;
      bestIndex = static_cast<int>(i);
    }
  }
  // The nearest shower counts only if it is closer than kPickRange; the starting value of 1000
  // merely bounds the search.
  if (bestIndex < 0 || !(best < kPickRange)) return std::nullopt;
  m_LastPick = bestIndex;
  SkyObject shower = SkyObject::fromRecord(m_Array[static_cast<size_t>(bestIndex)]);
  OV_LOG_INFO("MeteorShower: %s", shower.names.name.value_or("").c_str());
  return shower;
}
