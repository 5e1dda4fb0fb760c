#pragma once
// The names of the preference flags. A flag's number is its bit in the stored
// flag block (OVPrefSettings) and the "flag" of a flag-change notification, so
// the number of a name never changes. Code names a flag; a number read from
// outside becomes a flag only through OVPrefFlags::fromNumber.

#include <cstdint>
#include <optional>

enum class OVPrefFlag : int16_t {
  Unread1 = 1,                 // kept and defaulted on; nothing reads it
  ShareLocationAsBeacon = 10,  // share the location as a user beacon
  PlanetNames = 11,
  SkyLight = 12,  // sky light in the 3-D scene
  LargeSunAndMoon = 13,
  WhatsUpPlanetNames = 14,  // planet names in the What's Up chart
  NakedEyePlanetsOnly = 15,
  Unread19 = 19,  // kept and defaulted on; nothing reads it
  MeteorShowers = 20,
  Pluto = 21,
  Comets = 22,        // the comet row of the settings: comets shown
  EnhancedMoon = 23,  // enhanced Moon surface
  LunarFeatureLabels = 24,
  LatinLunarSeaNames = 25,
  StarNames = 30,
  DeepStars = 36,  // deep (faint) stars
  ConstellationNames = 40,
  ConstellationBorders = 41,
  Asterisms = 42,
  ConstellationFigures = 43,
  ConstellationOutlines = 44,
  DeepSky = 50,  // deep-sky objects
  DeepSkyNames = 51,
  DeepSkyCatalogueNumbers = 52,
  EnhancedMilkyWay = 53,
  OtherObjects = 54,
  EnhancedDeepSkyImages = 55,
  NGCObjects = 56,
  DeepSkyLegend = 58,
  Ecliptic = 60,
  CelestialEquator = 61,
  SkyGrid = 62,
  Meridian = 63,
  Horizon = 64,
  CelestialGrid = 65,
  Slew = 70,                 // animated aiming
  Unread71 = 71,             // kept, defaulted on, barred in spaceflight; nothing reads it
  RestoreLookAngle = 72,     // restore the last look angle at start
  LensFlareFollowsSun = 73,  // lens-flare brightness follows the Sun's elevation
  NightVision = 74,          // red theme
  TranslucentWindows = 75,   // translucent window backgrounds
  Unread76 = 76,             // kept, defaulted on, barred in spaceflight; nothing reads it
  MetricUnits = 77,
  HideDeepSkyNamesWhileMoving = 78,  // "Fastscroll"
  SoundEffects = 79,
  Ground = 81,
  Crosshair = 82,
  AutoZoomDuringSlews = 83,
  LensFlare = 84,
  Magnifier = 85,              // fine-pick mode
  LensFlareStyleChooser = 87,  // the settings row that opens the lens-flare styles; never switched
  VRSplitView = 89,
  SocialLogin = 91,
  CompassAiming = 92,
  CityChooser = 94,     // the settings row that opens the city list; never switched
  LatLongChooser = 95,  // the settings row that opens the location screen; never switched
  UseDevicePosition = 96,
  ChartMode = 97,
  QuickPickOnTap = 99,
  Unread101 = 101,  // on in edition 3 only; nothing reads it
  DebugTitle = 102,
  FixedLocation = 110,  // the away place
  PerpetualTimeMotion = 112,
  TimeStrip = 113,
  DateTimeChooser = 114,  // the settings row that opens the date and time; never switched
  ObservatoryNews = 120,
  Unread121 = 121,  // barred in spaceflight; nothing reads it
  CentreOnTelescopeArrayTargets = 122,
  Unread123 = 123,  // kept and defaulted on; nothing reads it
  CompactTimeWidget = 124,
  MainMenuMinimised = 125,
  Clear = 126,  // Clear mode
  ShyMode = 127,
  ObservatoryDisplayFirst = 128,
  ToolbarMenus = 129,
  FavouritesMenu = 130,
  PresentationMode = 131,
  TranslucentMenus = 132,
  CompassDial = 133,
  FadeTime = 134,  // a value (OVPrefs::getDoubleValue), not a switch
  SensitivePick = 135,
  AugmentedReality = 136,
  LargeScreenInterface = 137,
  ZenithAndNadirMarkers = 138,
  FloatingWindowsCleared = 139,
  SwipeMomentumDecays = 140,  // vertical momentum of swipes decays by 0.98 a frame
  RoadsterMarker = 141,
  Airglow = 142,
  StarTags = 143,
  CompassHeadingOnly = 144,
  EnhancedStarColours = 145,
};

namespace OVPrefFlags {

// The highest number the stored block holds.
inline constexpr int kMaxNumber = 1919;

// The number the flag is stored under.
constexpr int number(OVPrefFlag f) { return static_cast<int>(f); }

// The flag stored under n; nothing for a number outside the stored block
// (0..kMaxNumber). Numbers without a name above are flags all the same: the
// settings rows and stored files may hold them.
constexpr std::optional<OVPrefFlag> fromNumber(int n) {
  if (n < 0 || n > kMaxNumber) return std::nullopt;
  return static_cast<OVPrefFlag>(n);
}

}  // namespace OVPrefFlags
