#include "astro/OVAstroLib.h"
#include "online/OVInfoViewController.h"

#include <cmath>
#include <cstdio>

#include "astro/OVUtilsAngle.h"
#include "core/Date_str.h"
#include "core/OVNotificationName.h"
#include "core/OVPrefs.h"
#include "core/OVState.h"
#include "info/OVInfoStyle.h"
#include "online/OVCommManager.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/DateTime.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Singleton.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/kit/Button.h"
#include "platform/kit/Label.h"
#include "platform/kit/ScrollView.h"

// The build's constants (cmake/BuildInfo.cmake); a build without them says so.
#ifndef OV_VERSION
#define OV_VERSION "0.0.0"
#endif
#ifndef OV_BUILD_NUMBER
#define OV_BUILD_NUMBER "0"
#endif
#ifndef OV_BUILD_EPOCH
#define OV_BUILD_EPOCH 0
#endif

namespace {

const char* const kCaptions[] = {"Location",      "Altitude",       "Date",        "Time",     "Julian Date",
                                 "Sidereal Time", "Universal Time", "Solar image", "Cloud map"};

std::string format(const char* pattern, double a, double b) {
  char buf[64];
  std::snprintf(buf, sizeof buf, pattern, a, b);
  return buf;
}

std::string shortTime(double t) {
  return ov::DateTime::format(t, ov::DateTime::localeUses24HourClock() ? "%H:%M" : "%I:%M %p");
}

}  // namespace

std::shared_ptr<OVInfoViewController> OVInfoViewController::getObject() {
  return ov::Singleton<OVInfoViewController>::getShared();
}

void OVInfoViewController::resetForTesting() { ov::Singleton<OVInfoViewController>::reset(); }

OVInfoViewController::OVInfoViewController() {
  setTitle(ov::localized("About"));
  m_Observer.observe({OVNotificationName::orientationChanged},
                     [this](const ov::Notification&) { adjustToOrientation(); });
}

std::string OVInfoViewController::altitudeText(float metres) {
  return format("%.1f ft (%.1f m)", metres * 3.28084, metres);
}

std::string OVInfoViewController::versionText() {
  return std::string(OV_VERSION) + ", build " + OV_BUILD_NUMBER + "(R), " + kOVReleaseCodeName;
}

std::string OVInfoViewController::buildDateText() {
  const double t = static_cast<double>(OV_BUILD_EPOCH);
  if (t <= 0) return ov::localized("unknown build date");
  return ov::DateTime::format(t, "%b %d %Y, %H:%M:%S", true);
}

OVInfoViewController::Row& OVInfoViewController::row(const std::string& caption) {
  for (auto& r : m_Rows)
    if (r.caption == caption) return r;
  return m_Rows.front();
}

std::string OVInfoViewController::value(const std::string& caption) const {  // offered
  for (const auto& r : m_Rows)
    if (r.caption == caption) return r.value->text();
  return {};
}

void OVInfoViewController::loadView() {
  float w = 0, h = 0;
  getScreenSize(w, h);
  // Laid out for a window 320 points wide; the rows grow with a wider view.
  const float width = 320;
  const ov::kit::Color background = OVInfoStyle::ui(34, ov::kit::Color::rgba(0.05f, 0.06f, 0.1f));
  const ov::kit::Color caption = OVInfoStyle::ui(21, ov::kit::Color::rgba(0.6f, 0.75f, 1));
  const ov::kit::Color text = OVInfoStyle::ui(3, ov::kit::Color::white(0.95f));
  m_View = ov::kit::View::make(ov::kit::Rect{0, 0, width, h});
  m_View->setBackgroundColor(background);
  m_View->setAutoresizingMask(ov::kit::FlexibleSize);
  m_ScrollView = ov::kit::View::make<ov::kit::ScrollView>(m_View->bounds());
  m_ScrollView->setAutoresizingMask(ov::kit::FlexibleSize);
  m_View->addSubview(m_ScrollView);

  float y = 14;
  auto label = [&](ov::kit::Rect frame, ov::kit::Color color, const ov::kit::Font& font) {
    auto l = ov::kit::View::make<ov::kit::Label>(frame);
    l->setTextColor(color);
    l->setFont(font);
    m_ScrollView->addSubview(l);
    return l;
  };
  for (const char* c : kCaptions) {
    Row r{c, label({12, y, 112, 24}, caption, ov::kit::Font::system(14)),
          label({124, y, width - 130, 24}, text, ov::kit::Font::system(13))};
    r.value->setAutoresizingMask(ov::kit::FlexibleWidth);
    r.title->setText(ov::localized(c));
    m_Rows.push_back(r);
    y += 28;
  }
  auto separator = ov::kit::View::make(ov::kit::Rect{12, y + 6, width - 24, 1});
  separator->setBackgroundColor(text);
  m_ScrollView->addSubview(separator);
  y += 20;
  m_AppName = label({12, y, width - 24, 30}, text, ov::kit::Font::boldSystem(22));
  m_AppName->setAlignment(ov::kit::TextAlignment::Center);
  y += 34;
  m_Version = label({12, y, width - 24, 22}, text, ov::kit::Font::system(14));
  m_Version->setAlignment(ov::kit::TextAlignment::Center);
  y += 24;
  m_BuildDate = label({12, y, width - 24, 22}, text, ov::kit::Font::system(13));
  m_BuildDate->setAlignment(ov::kit::TextAlignment::Center);
  m_BuildDate->setText(buildDateText());
  y += 40;
  m_EmailAFriendButton = ov::kit::View::make<ov::kit::Button>(ov::kit::Rect{(width - 280) / 2, y, 280, 40});
  m_EmailAFriendButton->setTitleColor(text);
  m_EmailAFriendButton->setBackgroundColor(OVInfoStyle::theme(3, -1));
  m_EmailAFriendButton->setCornerRadius(8);
  m_EmailAFriendButton->addTarget(ov::kit::ControlEvent::TouchUpInside,
                                  [this](ov::kit::Control&) { showEmailAFriend(); });
  m_EmailAFriendButton->setAutoresizingMask(ov::kit::FlexibleLeftMargin | ov::kit::FlexibleRightMargin);
  for (auto* l : {m_AppName.get(), m_Version.get(), m_BuildDate.get()}) l->setAutoresizingMask(ov::kit::FlexibleWidth);
  separator->setAutoresizingMask(ov::kit::FlexibleWidth);
  m_ScrollView->addSubview(m_EmailAFriendButton);
  m_ScrollView->setContentSize({width, y + 60});
}

void OVInfoViewController::viewWillAppear(bool) {
  view();
  OVPrefs& prefs = OVPrefs::getObject();
  // The sky's date when the user set one, else now.
  const double date =
      prefs.getTimeState() == OVTimeStateSetTime ? getSkyDate().seconds : ov::Clock::current().wallTime();

  float lat = 0, longt = 0;
  std::string city;
  prefs.getLatLong(OVLocationCurrent, lat, longt, &city);
  const std::string position = OVUtilsAngle::latLongString(lat, longt);
  std::string source;
  if (prefs.isOn(OVPrefFlag::UseDevicePosition))
    source = ov::localized("GPS");
  else if (prefs.isOn(OVPrefFlag::FixedLocation))
    source = ov::localized("Fixed");
  if (!city.empty())
    row("Location").value->setText(position + " (" + city + ")");
  else if (!source.empty())
    row("Location").value->setText(position + " (" + source + ")");
  else
    row("Location").value->setText(position);
  row("Altitude").value->setText(altitudeText(prefs.getAltitude()));
  row("Date").value->setText(ov::DateTime::format(date, "%b %d, %Y"));
  row("Time").value->setText(shortTime(date));
  row("Julian Date").value->setText(format("%.3f", getAstroJulianDate(), 0));

  const double hours = getSkyLST() * 24 / 6.2831854820251465;
  const int h = static_cast<int>(hours);
  {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%d:%02d", h, static_cast<int>((hours - h) * 60));
    row("Sidereal Time").value->setText(buf);
  }
  Date_str record;
  getSkyDateStr(record);
  {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%d:%02d", record.hour, record.min);
    row("Universal Time").value->setText(buf);
  }
  const ov::UserDefaults& defaults = ov::UserDefaults::standard();
  auto updated = [&](const char* key) -> std::optional<double> {
    auto v = defaults.get(key);
    if (v && v->date()) return v->date()->seconds;
    return std::nullopt;
  };
  const auto soho = updated("last_soho_update");
  row("Solar image").value->setText(soho ? ov::DateTime::format(*soho, "%x") + " " + shortTime(*soho) : "");
  const auto cloud = updated("last_cloud_update");
  row("Cloud map")
      .value->setText(cloud ? ov::DateTime::format(*cloud, "%x") + " " + shortTime(*cloud)
                            : ov::localized("Unable to update clouds"));
  adjustToOrientation();
  m_AppName->setText(getAppName());
  const int edition = getAppType();
  const std::string tell = ov::localized("Tell a friend about") + " " + getAppName();
  if (edition == 3 || edition == 6) {
    m_EmailAFriendButton->setTitle(tell);
    m_EmailAFriendButton->setTitle(tell, ov::kit::StateHighlighted);
  } else {
    m_EmailAFriendButton->setTitle(ov::localized("Tell a friend"));
  }
  m_Version->setText(versionText());
}

void OVInfoViewController::adjustToOrientation() {
  // A phone turned on its side scrolls the page sideways as wide as the screen.
  if (isIPad() || !m_ScrollView) return;
  float w = 0, h = 0;
  getScreenSize(w, h);
  const ov::kit::Size content = m_ScrollView->contentSize();
  const bool landscape = getOrientation() == OVOrientationLandscape;
  m_ScrollView->setContentSize({landscape ? std::max(w, h) : std::min(w, h), content.height});
}

void OVInfoViewController::showEmailAFriend() { OVCommManager::getObject().tellAFriend(this); }
