/*
 * Keeps the tree of scene nodes and answers where each one stands, how large it looks and which
 * lies under a cursor. Positions feed everything else: updatePositions lets each node place
 * itself, measureDistances turns the places into viewer distances, sortByDistance orders the draw
 * lists by those distances, and drawChildren walks the lists. A frame therefore needs the calls in
 * that order, or it draws with old distances. Parents own their children, while parent links and
 * draw lists are plain pointers into the same tree.
 */
#include "solar3d/CGLSystem.h"

#include <cmath>
#include <cstring>

#include "astro/OVAstroLib.h"
#include "core/OVPrefs.h"
#include "solar3d/CGLBodyMatrices.h"

namespace {

constexpr double kKilometresPerMile = 1.609344005794668;
// In scene units, so 1 km; it keeps the division in getAngularSize away from zero.
constexpr double kClosestViewingDistance = 0.000001;

// The Sun and Moon drawn large (flag 13), in Clear mode only where the edition
// keeps the flag, or whatever Clear mode says.
double largeSunAndMoonScale(double superSizeScale, bool ignoringClear = false) {
  const OVPrefs& prefs = OVPrefs::getObject();
  const bool large = ignoringClear ? prefs.isOnIgnoringClear(OVPrefFlag::LargeSunAndMoon)
                                   : prefs.isOnUnlessCleared(OVPrefFlag::LargeSunAndMoon);
  return large ? superSizeScale : 1;
}

}  // namespace

// The field must hold length + 1 bytes, because the terminator goes at index n, which can equal
// length. Null text leaves an empty string.
void CGLSystem::copyName(char* field, size_t length, const char* text) {
  const size_t n = text ? std::min(std::strlen(text), length) : 0;
  if (n) std::memcpy(field, text, n);
  field[n] = 0;
}

CGLSystem::CGLSystem() {
  matrixIdentity(m_ModelMatrix);
  matrixIdentityD(m_ModelMatrixD);
}

CGLSystem::CGLSystem(const char* name, double radius) : CGLSystem() {
  copyName(m_Name, kNameLength, name);
  m_DisplayRadius = radius;
}

CGLSystem::~CGLSystem() = default;

void CGLSystem::applyDescription(const CGLPlanetDescription& d) {
  m_Scale = d.scale;
  m_Radius = d.radius;
  // Already includes the scale, so code starting from m_DisplayRadius must not multiply by m_Scale
  // again.
  m_DisplayRadius = d.scale * d.radius;
  m_SuperSizeScale = d.superSizeScale;
  m_Flags = d.flags;
  m_AxisRA = d.axisra;
  m_AxisDec = d.axisdec;
  m_UUID = d.uuid;
  m_SystemScale = d.systemscale;
  m_BodyType = d.type;
  copyName(m_Name, kNameLength, d.name.c_str());
  copyName(m_DisplayName, kNameLength, d.displayname.c_str());
  copyName(m_ParentName, kParentNameLength, d.parent.c_str());
}

bool CGLSystem::hasParentName() const { return std::strcmp(m_ParentName, "<none>") != 0; }

// The child must not be null. The returned pointer survives later additions, since a growing
// vector moves the owning pointers and not the nodes. The child joins the draw list only at the
// next sortByDistance.
CGLSystem* CGLSystem::addChild(std::unique_ptr<CGLSystem> child) {
  child->m_Parent = this;
  m_Children.push_back(std::move(child));
  return m_Children.back().get();
}

CGLSystem* CGLSystem::findByName(const char* name) {
  if (!name || !*name) return nullptr;
  // Compares only the length of the searched name and is case-sensitive, so a short name can stop
  // at an earlier node that merely begins with it.
  if (std::strncmp(m_Name, name, std::strlen(name)) == 0) return this;
  for (const auto& child : m_Children)
    if (CGLSystem* found = child->findByName(name)) return found;
  return nullptr;
}

void CGLSystem::sortByDistance() {
  m_DrawList.clear();
  for (const auto& child : m_Children) {
    child->sortByDistance();
    m_DrawList.push_back(child.get());
  }
  // At most ten children: an insertion sort, farthest first.
  for (size_t i = 1; i < m_DrawList.size(); ++i) {
    CGLSystem* node = m_DrawList[i];
    size_t j = i;
    // Distances 3, 7, 5 become 7, 3, 5 and then 7, 5, 3. The strict comparison stops at equal
    // distances, so the loop ends without needless moves.
    for (; j > 0 && m_DrawList[j - 1]->m_DistanceToViewer < node->m_DistanceToViewer; --j)
      m_DrawList[j] = m_DrawList[j - 1];
    m_DrawList[j] = node;
  }
}

void CGLSystem::drawChildren(const Visual& visual, int eyeFrame, int flags, const CGLSystem* except) {
  for (CGLSystem* node : m_DrawList)
    if (node != except) node->draw(visual, eyeFrame, flags);
}

void CGLSystem::updatePositions(const Visual& visual) {
  updatePosition(visual);
  for (const auto& child : m_Children) child->updatePositions(visual);
}

void CGLSystem::measureDistances(const Vec3D& viewer) {
  m_DistanceToViewer = getDistanceFrom(viewer.x, viewer.y, viewer.z);
  for (const auto& child : m_Children) child->measureDistances(viewer);
}

void CGLSystem::setDrawState(DrawState state) {
  m_DrawState = state;
  // Only the shown state climbs the tree, so that a shown moon is reached through its parents. It
  // overwrites whatever state an ancestor had, so the order of calls on related nodes matters.
  if (state != kDrawStateShown) return;
  for (CGLSystem* p = m_Parent; p; p = p->m_Parent) p->m_DrawState = kDrawStateShown;
}

// Keeps the double and float positions and both matrices in step. The matrix restarts from
// identity with the translation in elements 12 to 14, so it carries no rotation or scale.
void CGLSystem::setPosition(double x, double y, double z) {
  m_PositionD = {x, y, z};
  m_Position[0] = static_cast<float>(x);
  m_Position[1] = static_cast<float>(y);
  m_Position[2] = static_cast<float>(z);
  matrixIdentityD(m_ModelMatrixD);
  m_ModelMatrixD.f[12] = x;
  m_ModelMatrixD.f[13] = y;
  m_ModelMatrixD.f[14] = z;
  matrixFromD(m_ModelMatrix, m_ModelMatrixD);
}

double CGLSystem::getDistanceFrom(double x, double y, double z) const {
  const double dx = m_PositionD.x - x, dy = m_PositionD.y - y, dz = m_PositionD.z - z;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

void CGLSystem::getAxisRotation(MATRIXD& out) const {  // offered
  CGLBodyMatrices::axisRotation(out, m_AxisRA, m_AxisDec);
}

const MATRIXD& CGLSystem::getAxisRotationOfDate() const {
  const double jd = getAstroJulianDate();
  // The cache is keyed on the axis angles as well as the date, so setAxis needs no invalidation of
  // its own. The returned reference is to the member, which a later remake overwrites.
  if (m_AxisOfDateMade && jd == m_AxisOfDateJD && m_AxisRA == m_AxisOfDateRA && m_AxisDec == m_AxisOfDateDec)
    return m_AxisOfDate;
  const bool ofDate = std::strcmp(m_Name, "earth") == 0 || std::strcmp(m_Name, "localatmosphere") == 0;
  if (ofDate)
    CGLBodyMatrices::axisRotation(m_AxisOfDate, m_AxisRA, m_AxisDec);
  else
    CGLBodyMatrices::axisRotationOfDate(m_AxisOfDate, m_AxisRA, m_AxisDec, jd);
  m_AxisOfDateJD = jd;
  m_AxisOfDateRA = m_AxisRA;
  m_AxisOfDateDec = m_AxisDec;
  m_AxisOfDateMade = true;
  return m_AxisOfDate;
}

void CGLSystem::setHelioRecord(const Vec3D& vector, double longitude, double latitude, double distance,
                               double rotation) {
  m_HelioVector = vector;
  m_HelioLongitude = longitude;
  m_HelioLatitude = latitude;
  m_HelioDistance = distance;
  m_HelioRotation = rotation;
}

// m_Radius is in millions of kilometres: 0.006378 gives 6378 km, or about 3963 miles.
// largeIgnoringClear matters only when scaled is true.
double CGLSystem::radiusInUnits(int unit, bool scaled, bool largeIgnoringClear) const {
  double r = 0;
  switch (unit) {
    case kRadiusMiles: r = m_Radius * 1000000.0 / kKilometresPerMile; break;
    case kRadiusKilometres: r = m_Radius * 1000000.0; break;
    case kRadiusSceneUnits: r = m_Radius; break;
    default: return 0;
  }
  if (scaled) r *= m_Scale * largeSunAndMoonScale(m_SuperSizeScale, largeIgnoringClear);
  return r;
}

double CGLSystem::getAngularSize(double x, double y, double z) const {
  const double d = std::max(getDistanceFrom(x, y, z), kClosestViewingDistance);
  // A display radius of 0.696 seen from 149.6 gives 2 * atan(0.00465), about 0.0093 radians or
  // half a degree.
  return 2 * std::atan(largeSunAndMoonScale(m_SuperSizeScale) * m_DisplayRadius / d);
}

double CGLSystem::getPixelSize(const Vec3D& from, double fovRadians, double screenSide) const {
  // Written as a negation so that a NaN field of view also answers 0.
  if (!(fovRadians > 0)) return 0;
  return getAngularSizeFrom(from) / fovRadians * screenSide;
}

ScreenLocation CGLSystem::getScreenLocation(const MATRIXD& pv, double viewportWidth, double viewportHeight) const {
  const double in[4] = {m_PositionD.x, m_PositionD.y, m_PositionD.z, 1};
  double clip[4];
  matrixTransformVectorD(clip, in, pv);
  ScreenLocation s;
  s.w = clip[3];
  if (clip[3] == 0) return s;
  // Maps -1..1 to the viewport, with y flipped: on 1000 by 800 points, (0.5, 0.5) lands at (750,
  // 200). A negative w is projected too, so callers must check s.w.
  s.x = (clip[0] / clip[3] + 1) / 2 * viewportWidth;
  s.y = (1 - (clip[1] / clip[3] + 1) / 2) * viewportHeight;
  s.depth = clip[2];
  return s;
}

CGLSystem* CGLSystem::getClosestObjectToScreenLocation(const MATRIXD& pv, double viewportWidth, double viewportHeight,
                                                       double screenHeight, double cursorX, double cursorY,
                                                       double maxDistance, const DrawnDiscs* discs) {
  // Caps the search as well: a body this far away or farther is not found even with a larger
  // maxDistance.
  double best = kNoPick;
  CGLSystem* found = nullptr;
  CGLSystem* onDisc = nullptr;  // the nearest body whose own disc covers the point
  double onDiscDistance = 0;
  CGLSystem* onDot = nullptr;  // else the body whose smallest dot covers it
  int onDotLevel = 0;
  double onDotCentre = 0;
  auto consider = [&](CGLSystem* node, int level) {
    const ScreenLocation s = node->getScreenLocation(pv, viewportWidth, viewportHeight);
    if (!(s.w > 0)) return;  // behind the viewer or in its plane
    // s.y runs down from the top and cursorY up from the bottom, so one is flipped before they are
    // compared.
    const double d = std::hypot(s.x - cursorX, (screenHeight - s.y) - cursorY);
    if (d < best) {
      best = d;
      found = node;
    }
    if (!discs) return;
    const double far = node->getDistanceFrom(discs->viewer.x, discs->viewer.y, discs->viewer.z);
    const double r = node->getRadiusInUnits(kRadiusSceneUnits, true);
    if (!(far > r)) return;  // the viewer is inside it
    // The outline of a sphere is seen at half-angle asin(r / far). With r / far = 0.6 the tangent
    // is 0.75, so a focal length of 400 gives a disc of 300 points. The cap at 0.999 stops the
    // tangent growing without limit close to the surface.
    const double disc = discs->focal * std::tan(std::asin(std::min(r / far, 0.999)));
    if (d <= disc) {
      if (!onDisc || far < onDiscDistance) {
        onDisc = node;
        onDiscDistance = far;
      }
    } else if (d <= discs->smallestRadius) {
      if (!onDot || level < onDotLevel || (level == onDotLevel && d < onDotCentre)) {
        onDot = node;
        onDotLevel = level;
        onDotCentre = d;
      }
    }
  };
  for (const auto& child : m_Children) {
    const bool standingOn = child->m_DrawState == kDrawStateObserverOn;
    if (!standingOn) consider(child.get(), 0);
    // Moons of a planet in another state are skipped, though the planet itself has already been
    // considered.
    if (child->m_DrawState != kDrawStateShown && !standingOn) continue;
    for (const auto& moon : child->m_Children) consider(moon.get(), 1);
  }
  if (onDisc) return onDisc;
  if (onDot) return onDot;
  return best < maxDistance ? found : nullptr;
}
