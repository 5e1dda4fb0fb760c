#include "info/OVMiniWhatsUpModels.h"

#include <cstdlib>
#include <cmath>

#include "core/OVNotificationName.h"
#include "info/OVViewpointManagerBridge.h"
#include "info/OVWhatsUpObjectsBridge.h"

namespace {
bool g_SouthernView = false;

uint64_t nextID() {
  static uint64_t id = 0;
  return ++id;
}
}  // namespace

bool isSouthernView() { return g_SouthernView; }
void setSouthernView(bool on) { g_SouthernView = on; }

// ------------------------------------------------------------------ UserData

ov::kit::Point UserData::windowPoint(double az, double el, double dy) const {
  const double s = isSouthernView() ? 3.14159 : 0;
  const double x = std::fmod((az + s) * (windowWidth / 360) * 57.3, windowWidth);
  const double y = windowHeight - 57.29 * el * (windowHeight / 120) - 30 * (windowHeight / 120) + dy;
  return {static_cast<float>(x), static_cast<float>(y)};
}

ov::kit::Point UserData::sidePoint(WindowSide side, double offset, double el) const {
  const ov::kit::Point p = windowPoint(0, el, 0);
  switch (side) {
    case WindowSide::left: return {static_cast<float>(offset), p.y};
    case WindowSide::right: return {static_cast<float>(windowWidth + offset), p.y};
    case WindowSide::bottom: return {p.x, static_cast<float>(windowHeight + offset)};
    case WindowSide::top: return {p.x, static_cast<float>(offset)};
  }
  return p;
}

// ------------------------------------------------------------------ LookAngleModel

LookAngleModel::LookAngleModel() { start(); }

void LookAngleModel::start() {
  if (m_Started) return;
  m_Started = true;
  m_Observer.observe({OVNotificationName::timeChanged}, [this](const ov::Notification&) { updateLookangle(); });
}

void LookAngleModel::stop() {
  m_Observer.reset();
  m_Started = false;
  counter = 0;
}

void LookAngleModel::setWindowSize(double height, double width) {  // offered
  WindowHeight = height;
  WindowWidth = width;
  announceChange();
}

void LookAngleModel::updateLookangle() {
  const OVViewpointManagerBridge& bridge = OVViewpointManagerBridge::getObject();
  const double w = WindowWidth, h = WindowHeight;
  FOVRadians = bridge.getFOV();
  bridge.getLookangle(Azimuth, Elevation, RA, Decl);
  if (bridge.isLatitudeNorth()) {
    setSouthernView(false);
    AZScaledToWindow = Azimuth * 57.3 / 360 * w - 0.5 * w;
  } else {
    setSouthernView(true);
    double a = Azimuth * 57.3 / 360 * w;
    if (0.5 * w < a) a -= w;
    AZScaledToWindow = a;
  }
  ElScaledToWindow = 0.5 * h - 30 * (h / 120) - 57.29 * Elevation * (h / 120);
  ++counter;
  FOVScaledDiameterToWindow = FOVRadians * 57.29 / 360 * w;
  if (FOVScaledDiameterToWindow <= 10) FOVScaledDiameterToWindow = 10;
  announceChange();
}

// ------------------------------------------------------------------ SolarSystem

SolarSystem::SolarSystem() {
  const std::vector<OVWhatsUpBody>& records = OVWhatsUpObjectsBridge::getObject().getSolarSystemObjects();
  m_Keys.reserve(records.size());
  m_Objects.reserve(records.size());
  for (const OVWhatsUpBody& r : records) {
    solarSystemObject o;
    o.name = r.name;
    o.image = r.image;
    o.scale = std::strtof(r.miniwhatsupscale.c_str(), nullptr);
    o.id = nextID();
    m_Keys.push_back(r.searchname);
    m_Objects.push_back(std::move(o));
  }
  refresh();
}

void SolarSystem::refresh() {
  const OVWhatsUpObjectsBridge& bridge = OVWhatsUpObjectsBridge::getObject();
  for (size_t i = 0; i < m_Objects.size(); ++i) {
    double az = 0, el = -M_PI / 2;  // a body the engine does not know stays out of the window
    bridge.getSolarSystemEquLocation(m_Keys[i], az, el);
    m_Objects[i].az = az;
    m_Objects[i].el = el;
  }
  announceChange();
}

// ------------------------------------------------------------------ Constellations

Constellations::Constellations() {  // offered
  OVWhatsUpObjectsBridge& bridge = OVWhatsUpObjectsBridge::getObject();
  if (OVWhatsUpConstellations* table = bridge.getConstellations()) {
    for (const OVWhatsUpConstellation& c : table->entries()) {
      ConstellationObject o;
      o.name = c.name;
      bridge.getEquLocation(c.nameRADate, c.nameDecDate, o.az, o.el);
      o.id = nextID();
      m_Constellations.push_back(std::move(o));
    }
  }
  announceChange();
}
