#pragma once
// The preference flags: their names, and one table row for each that says
// all there is to know about it (its defaults, what Clear mode and
// spaceflight do to it, whether it lasts past a quit, and the settings row
// that shows it). A flag's number is its bit in the stored flag block
// (OVPrefSettings) and the "flag" of a flag-change notification, so the
// number of a name never changes. Code names a flag; a number read from
// outside becomes a flag only through OVPrefFlags::fromNumber.
//
// A new flag is a name here and a row in kTable; OVPrefs reads the row.

#include <array>
#include <cstdint>
#include <optional>
#include <span>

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

// ------------------------------------------------------------------ the table

// A set of editions (1..6, see OVState.h), one bit each.
using OVEditionSet = uint8_t;
// The bit of edition n; none for a number that is no edition.
constexpr OVEditionSet OVEditionBit(int n) { return n >= 1 && n <= 7 ? static_cast<OVEditionSet>(1u << n) : 0; }
inline constexpr OVEditionSet kNoEdition = 0;
// The editions whose fresh store turns on the main flags.
inline constexpr OVEditionSet kMainEditions = OVEditionBit(2) | OVEditionBit(3) | OVEditionBit(5) | OVEditionBit(6);
// The editions whose Clear mode keeps the full list, and those keeping the
// short list as well (edition 1 keeps only the short list; 4 and 5 keep none).
inline constexpr OVEditionSet kFullKeepEditions = OVEditionBit(2) | OVEditionBit(3) | OVEditionBit(6);
inline constexpr OVEditionSet kKeepEditions = kFullKeepEditions | OVEditionBit(1);

// What a plain read (OVPrefs::isOn) of a flag makes of Clear mode: the
// flag counts as off (unless the edition keeps it in Clear mode), or the read
// takes no notice.
enum class OVClearRead : uint8_t { ClearHides, ClearIgnored };

// Spaceflight turns the flag off (OVPrefs::isOn answers no there).
enum class OVSpaceflightRule : uint8_t { Allowed, Barred };

// How a start treats the stored bit: kept as the user left it, turned off
// (it lasts one session), turned on, or set by the device (on for tablets,
// off on phones below screen scale 3, kept on other phones).
enum class OVFlagStart : uint8_t { Stored, OffAtStart, OnAtStart, ByDevice };

// The settings row that shows a flag: its name in its screen, English title
// and one-line description (both localised when shown), and whether it is
// marked as a row for the Earth only. No command: no row shows it.
struct OVSettingsRowText {
  const char* command = nullptr;
  const char* title = "";
  const char* description = "";
  bool earthOnly = false;
};

struct OVPrefFlagRow {
  OVPrefFlag flag;
  OVEditionSet onAtFirstStart = kNoEdition;  // editions whose fresh store turns it on
  OVEditionSet keptInClear = kNoEdition;     // editions whose Clear mode leaves it as stored
  OVClearRead read = OVClearRead::ClearHides;
  OVSpaceflightRule spaceflight = OVSpaceflightRule::Allowed;
  OVFlagStart start = OVFlagStart::Stored;
  OVSettingsRowText row = {};
};

namespace OVPrefFlags {

namespace table {
using enum OVPrefFlag;
using enum OVClearRead;
using enum OVSpaceflightRule;
using enum OVFlagStart;
inline constexpr OVEditionSet kMain = kMainEditions, kKeep = kKeepEditions, kFullKeep = kFullKeepEditions;
inline constexpr bool Earth = true;
// clang-format off
inline constexpr OVPrefFlagRow kRows[] = {
  {.flag = Unread1, .onAtFirstStart = kMain},
  {.flag = ShareLocationAsBeacon},
  {.flag = PlanetNames, .onAtFirstStart = kMain, .keptInClear = kKeep, .read = ClearIgnored, .row = {"pnames", "Names"}},
  {.flag = SkyLight, .read = ClearIgnored, .row = {"skylight", "Sky Light", "•Sky illumination from the sun"}},
  {.flag = LargeSunAndMoon, .onAtFirstStart = kMain, .keptInClear = kKeep, .read = ClearIgnored,
   .row = {"largeimages", "Large Sun/Moon Images", "•Makes sun/moon 5x normal size"}},
  {.flag = WhatsUpPlanetNames, .onAtFirstStart = kMain, .keptInClear = kKeep, .read = ClearIgnored},
  {.flag = NakedEyePlanetsOnly, .read = ClearIgnored,
   .row = {"nekkidplanets", "Show Only Naked-eye Planets", "•Removes Neptune, Uranus and Pluto"}},
  {.flag = Unread19, .onAtFirstStart = kMain, .keptInClear = kFullKeep},
  {.flag = MeteorShowers, .row = {"meteorshowers", "Meteor Showers", "•Shows radiants of the major showers"}},
  {.flag = Pluto, .onAtFirstStart = kMain, .keptInClear = kKeep, .read = ClearIgnored},
  {.flag = Comets, .read = ClearIgnored, .row = {"comets"}},  // titled with the comet's name
  {.flag = EnhancedMoon, .row = {"enhancedmoon", "Enhanced Moon", "•Brightens moon"}},
  {.flag = LunarFeatureLabels, .onAtFirstStart = kMain,
   .row = {"lunarfeatures", "Lunar Features", "•Shows names of lunar features"}},
  {.flag = LatinLunarSeaNames,
   .row = {"lunarfeaturesinlatin", "Use Latin for Lunar Features", "•Shows features in the traditional Latin"}},
  {.flag = StarNames, .row = {"starnames", "Star Names", "•Historical names for the brightest stars"}},
  {.flag = DeepStars, .onAtFirstStart = kMain, .keptInClear = kFullKeep},
  {.flag = ConstellationNames, .onAtFirstStart = kMain, .keptInClear = kKeep,
   .row = {"cnames", "Names", "•Show the common names"}},
  {.flag = ConstellationBorders, .row = {"cborders", "Borders", "•Show the standard borders"}},
  {.flag = Asterisms, .onAtFirstStart = kMain, .keptInClear = kKeep,
   .row = {"asterisms", "Asterisms", "•Kinda-sorta like constellations"}},
  {.flag = ConstellationFigures, .onAtFirstStart = kMain, .keptInClear = kKeep,
   .row = {"artwork", "Figures", "•Displays the mythical figures"}},
  {.flag = ConstellationOutlines, .onAtFirstStart = kMain, .keptInClear = kKeep,
   .row = {"coutlines", "Outlines", "•Toggles stick-figure outlines"}},
  {.flag = DeepSky, .onAtFirstStart = kMain, .row = {"dso", "Deep-Sky Objects", "•Galaxies, Nebula and Clusters"}},
  {.flag = DeepSkyNames, .onAtFirstStart = kMain,
   .row = {"dsonames", "Proper Names", "•Turns on the proper names for the above"}},
  {.flag = DeepSkyCatalogueNumbers, .onAtFirstStart = kMain,
   .row = {"dsocatids", "Identifiers", "•Turns on IDs for the above"}},
  {.flag = EnhancedMilkyWay, .onAtFirstStart = kMain, .keptInClear = kKeep, .read = ClearIgnored,
   .row = {"emilkyway", "Enhanced Milky-Way", "•Brightens up the Milky-Way"}},
  {.flag = OtherObjects},
  {.flag = EnhancedDeepSkyImages, .onAtFirstStart = kMain,
   .row = {"dsoenhancedimages", "Enhanced Images", "•Enhanced Images"}},
  {.flag = NGCObjects, .row = {"NGCCatalog", "NGC objects", "•Displays the entire NGC"}},
  {.flag = DeepSkyLegend, .read = ClearIgnored, .row = {"dsolegend", "Object Legend", "•Shows the meaning of the glyphs"}},
  {.flag = Ecliptic, .spaceflight = Barred, .row = {"ecliptic", "Ecliptic", "•Shows the plane of the solar system"}},
  {.flag = CelestialEquator, .onAtFirstStart = kMain,
   .row = {"ceq", "Celestial Equator", "•Splits the northern and southern skies"}},
  {.flag = SkyGrid, .onAtFirstStart = kMain, .read = ClearIgnored, .spaceflight = Barred,
   .row = {"skygrid", "Sky Grid", "•Overlays a simple AzEl grid", Earth}},
  {.flag = Meridian, .read = ClearIgnored, .spaceflight = Barred,
   .row = {"meridian", "Meridian", "•Separates the eastern and western skies", Earth}},
  {.flag = Horizon, .onAtFirstStart = kMain, .read = ClearIgnored,
   .row = {"horizon", "Horizon", "•Displays your local horizon", Earth}},
  {.flag = CelestialGrid, .row = {"celestial_grid", "Celestial Grid", "•Overlays a celestial grid"}},
  {.flag = Slew, .onAtFirstStart = kMain, .keptInClear = kKeep, .read = ClearIgnored,
   .row = {"slew", "Slew When Centering Objects", "•Moves the sky when aiming"}},
  {.flag = Unread71, .onAtFirstStart = kMain, .keptInClear = kKeep, .spaceflight = Barred},
  {.flag = RestoreLookAngle, .onAtFirstStart = kMain, .keptInClear = kKeep,
   .row = {"restore_az_el", "Restore Last Position", "•Restores your last az/el at startup"}},
  {.flag = LensFlareFollowsSun, .spaceflight = Barred},
  {.flag = NightVision, .read = ClearIgnored,
   .row = {"nightvision", "Night Vision", "•Uses red interface to aid vision in the dark"}},
  {.flag = TranslucentWindows, .read = ClearIgnored},
  {.flag = Unread76, .onAtFirstStart = kMain, .keptInClear = kKeep, .spaceflight = Barred},
  {.flag = MetricUnits},
  {.flag = HideDeepSkyNamesWhileMoving, .onAtFirstStart = kMain, .keptInClear = kKeep, .read = ClearIgnored,
   .row = {"fastscroll", "Fastscroll", "•Turns off some details for faster scrolling"}},
  {.flag = SoundEffects, .onAtFirstStart = kMain, .keptInClear = kKeep,
   .row = {"sfx", "Sound-FX", "•Turns on annoying sound-effects"}},
  {.flag = Ground, .onAtFirstStart = kMain, .keptInClear = kKeep,
   .row = {"ground", "Ground", "•Turns on a generic ground image", Earth}},
  {.flag = Crosshair, .row = {"centered_crosshairs", "Screen Center", "•Highlights the center of the screen"}},
  {.flag = AutoZoomDuringSlews, .onAtFirstStart = kMain, .keptInClear = kKeep,
   .row = {"autozoom", "Auto-zoom While Slewing", "•Zooms into a target after a slew"}},
  {.flag = LensFlare, .onAtFirstStart = kMain, .keptInClear = kFullKeep, .read = ClearIgnored,
   .row = {"lensflare", "Lens-flare", "•Turns on lens-flare for the sun"}},
  {.flag = Magnifier},
  {.flag = LensFlareStyleChooser, .row = {"lensflare_selector", "Lens-flare Style", "•Select from different lens-flares"}},
  {.flag = VRSplitView, .read = ClearIgnored, .start = OffAtStart},
  {.flag = SocialLogin},
  {.flag = CompassAiming, .onAtFirstStart = kMain, .keptInClear = kFullKeep, .read = ClearIgnored, .spaceflight = Barred},
  {.flag = CityChooser, .row = {"select_city", "Select Nearest City"}},
  {.flag = LatLongChooser, .row = {"set_lat_long", "Set Lat/Long"}},
  {.flag = UseDevicePosition, .onAtFirstStart = kMain, .keptInClear = kKeep, .read = ClearIgnored},
  {.flag = ChartMode, .row = {"chart_mode", "Chart Mode", "•Turns on chart mode"}},
  {.flag = QuickPickOnTap, .start = OnAtStart},
  {.flag = Unread101, .onAtFirstStart = OVEditionBit(3)},
  {.flag = DebugTitle},
  {.flag = FixedLocation, .read = ClearIgnored},
  {.flag = PerpetualTimeMotion, .row = {"perpmotion", "Perpetual Motion", "•Time spins until stopped"}},
  {.flag = TimeStrip, .onAtFirstStart = kMain, .read = ClearIgnored},
  {.flag = DateTimeChooser, .row = {"setTime", "Set Date/Time", "•Sets the date and time"}},
  {.flag = ObservatoryNews, .row = {"shownews", "Latest News from Vexo", "•Courtesy of Vexo Observatory"}},
  {.flag = Unread121, .spaceflight = Barred},
  {.flag = CentreOnTelescopeArrayTargets},
  {.flag = Unread123, .onAtFirstStart = kMain, .keptInClear = kKeep},
  {.flag = CompactTimeWidget},
  {.flag = MainMenuMinimised, .read = ClearIgnored},
  {.flag = Clear, .keptInClear = kFullKeep, .read = ClearIgnored},
  {.flag = ShyMode, .keptInClear = kFullKeep, .read = ClearIgnored},
  {.flag = ObservatoryDisplayFirst, .read = ClearIgnored,
   .row = {"observatory_first", "Observatory First", "•Show Observatory at launch"}},
  {.flag = ToolbarMenus, .read = ClearIgnored},
  {.flag = FavouritesMenu, .row = {"show_favorites", "Favorites Menu", "•Shows small Favorites menu for quick access"}},
  {.flag = PresentationMode, .read = ClearIgnored,
   .row = {"presentation_mode", "Presentation Mode", "•Highlights your touch points on the screen"}},
  {.flag = TranslucentMenus, .read = ClearIgnored,
   .row = {"translucency", "Translucency", "•Translucent dialogs and popups"}},
  {.flag = CompassDial, .onAtFirstStart = kMain, .read = ClearIgnored, .spaceflight = Barred,
   .row = {"compassdial", "Compass Dial", "•Shows a traditional compass dial", Earth}},
  {.flag = FadeTime},
  {.flag = SensitivePick, .keptInClear = kFullKeep, .read = ClearIgnored,
   .row = {"sensitiveFastPick", "High-sensitivity pick", "•quicker fast-pick, but more error prone"}},
  {.flag = AugmentedReality, .read = ClearIgnored,
   .row = {"augmented_reality", "Augmented Reality", "•adds AR with VR headsets", Earth}},
  {.flag = LargeScreenInterface, .read = ClearIgnored, .start = ByDevice},
  {.flag = ZenithAndNadirMarkers, .read = ClearIgnored,
   .row = {"zenithnadir", "Zenith/Nadir", "•Shows the Zenith and Nadir"}},
  {.flag = FloatingWindowsCleared, .read = ClearIgnored, .start = OffAtStart},
  {.flag = SwipeMomentumDecays},
  {.flag = RoadsterMarker, .read = ClearIgnored, .start = OffAtStart},
  {.flag = Airglow, .onAtFirstStart = kMain, .keptInClear = kFullKeep,
   .row = {"airglow", "Airglow", "•Shows a light airglow at the horizon", Earth}},
  {.flag = StarTags},
  {.flag = CompassHeadingOnly, .read = ClearIgnored,
   .row = {"compassHeadingOnly", "Compass Only Tracks Heading", "•Direction uses compass, elevation is manual", Earth}},
  {.flag = EnhancedStarColours},
};
// clang-format on

// The row of each number up to the highest named one (-1: none).
inline constexpr int kLastNamed = 145;
inline constexpr std::array<int16_t, kLastNamed + 1> kRowOf = [] {
  std::array<int16_t, kLastNamed + 1> rowOf{};
  for (auto& r : rowOf) r = -1;
  for (size_t i = 0; i < std::size(kRows); ++i)
    rowOf[static_cast<size_t>(number(kRows[i].flag))] = static_cast<int16_t>(i);
  return rowOf;
}();

// Rows in the order of their numbers, each number once.
constexpr bool rowsAreOrdered() {
  for (size_t i = 1; i < std::size(kRows); ++i)
    if (number(kRows[i - 1].flag) >= number(kRows[i].flag)) return false;
  return number(kRows[std::size(kRows) - 1].flag) == kLastNamed;
}
static_assert(rowsAreOrdered(), "the table's rows go by number, one row a flag, the last one the highest name");
}  // namespace table

// Every row of the table, in the order of the numbers.
inline constexpr std::span<const OVPrefFlagRow> rows() { return table::kRows; }

// The row of a flag; a number without a name has the neutral row (off at
// every first start, hidden by Clear, allowed in spaceflight, stored, no
// settings row).
constexpr OVPrefFlagRow row(OVPrefFlag f) {
  const int n = number(f);
  if (n >= 0 && n <= table::kLastNamed && table::kRowOf[static_cast<size_t>(n)] >= 0)
    return table::kRows[static_cast<size_t>(table::kRowOf[static_cast<size_t>(n)])];
  return OVPrefFlagRow{.flag = f};
}

}  // namespace OVPrefFlags
