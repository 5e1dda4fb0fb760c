// The sky layers' own rules as the program registers them: with a recording
// layer in every place (the places keep the program's rules), which layers
// each view of the running program draws, and in which order, for the flags,
// frames of reference and modes a user sets.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <regex>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "ShellHarness.h"
#include "app/OVManagerMakers.h"
#include "core/OVPrefs.h"
#include "gfx/OVFrameRequest.h"
#include "platform/foundation/NotificationCenter.h"
#include "skyview/OVViewpointManager.h"
#include "skyview/OVViewpointNew.h"
#include "support/TestSupport.h"

namespace {

// Records "name" for a draw in the main view and "name/D" in a view of display type D.
class NamedLayer : public OVSkyLayer {
 public:
  NamedLayer(std::string name, std::vector<std::string>& draws) : m_Name(std::move(name)), m_Draws(draws) {}
  void draw(const Visual&, const OVSkyPass& pass) override {
    m_Draws.push_back(pass.displayType == 1 ? m_Name : m_Name + "/" + std::to_string(pass.displayType));
  }

 private:
  std::string m_Name;
  std::vector<std::string>& m_Draws;
};

}  // namespace

// The program's start registers every layer at its call order, and every
// layer of src/layers that registers from its own object file (a registrar
// in its .cpp) is there too: the program links those objects whole, or their
// registrars are dropped.
TEST(SkyLayerRules, TheProgramRegistersEveryLayerOnceAtItsCallOrder) {
  using S = OVSkyLayerSlot;
  OVSkyLayers::resetForTesting();
  registerSkyLayers();
  std::map<S, std::pair<std::string, bool>> registered;
  for (const auto& [slot, entry] : OVSkyLayers::entries()) {
    EXPECT_TRUE(entry.make) << entry.name;
    registered[slot] = {entry.name, entry.madeAtStart};
  }
  const std::tuple<S, std::string, bool> places[] = {{S::StarEngine, "star engine", true},
                                                     {S::DeepSky, "deep sky", false},
                                                     {S::Markers, "markers", true},
                                                     {S::SolarSystem, "solar system", true},
                                                     {S::ShadowMap, "shadow map", true},
                                                     {S::Comets, "comets", false},
                                                     {S::TraceMarker, "trace marker", false},
                                                     {S::TelescopeArray, "telescope array", false},
                                                     {S::PickHighlight, "pick highlight", false},
                                                     {S::Ground, "ground", false},
                                                     {S::Airglow, "airglow", false},
                                                     {S::NightVision, "night vision", false}};
  for (const auto& [slot, name, madeAtStart] : places)
    EXPECT_EQ(registered[slot], std::pair(name, madeAtStart)) << name;

  // One registrar a call order, and as many registered as src/layers declares.
  const std::vector<S> own = OVSkyLayers::builtInSlots();
  EXPECT_EQ(std::adjacent_find(own.begin(), own.end()), own.end()) << "two registrars at one call order";
  for (S slot : own) EXPECT_TRUE(registered.count(slot)) << static_cast<int>(slot);
  const std::regex declaration(R"(OVSkyLayers::Registrar\s+\w+\s*\()");
  size_t declared = 0;
  const std::filesystem::path layers = std::filesystem::path(OV_RESOURCES_DIR).parent_path() / "src" / "layers";
  for (const auto& file : std::filesystem::directory_iterator(layers)) {
    if (file.path().extension() != ".cpp") continue;
    std::ifstream in(file.path());
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    declared += std::distance(std::sregex_iterator(text.begin(), text.end(), declaration), std::sregex_iterator());
  }
  EXPECT_GE(declared, 6u);
  EXPECT_EQ(own.size(), declared) << "a registrar of src/layers was not linked";
  OVSkyLayers::resetForTesting();
}

TEST(SkyLayerRules, EachViewDrawsTheLayersTheirOwnRulesLetIn) {
  using S = OVSkyLayerSlot;
  const std::pair<S, const char*> places[] = {
      {S::StarEngine, "star"},    {S::DeepSky, "deep"},  {S::Markers, "markers"},   {S::SolarSystem, "solar"},
      {S::ShadowMap, "shadow"},   {S::Comets, "comets"}, {S::TraceMarker, "trace"}, {S::TelescopeArray, "array"},
      {S::PickHighlight, "pick"}, {S::Ground, "ground"}, {S::Airglow, "airglow"},   {S::NightVision, "night"}};
  struct Case {
    const char* what;
    std::vector<OVPrefFlag> flagsOn;
    bool spaceflight;
    bool pictureInPicture;
    const char* draws;
  };
  using enum OVPrefFlag;
  const Case cases[] = {
      {"planetarium", {}, false, false, "star deep markers solar shadow comets array pick"},
      {"trace marker", {RoadsterMarker}, false, false, "star deep markers solar shadow comets trace array pick"},
      {"ground", {Ground}, false, false, "star deep markers solar shadow comets array pick ground"},
      {"ground and airglow",
       {Ground, Airglow},
       false,
       false,
       "star deep markers solar shadow comets array pick ground airglow"},
      {"no airglow without the ground", {Airglow}, false, false, "star deep markers solar shadow comets array pick"},
      {"chart mode has no ground",
       {ChartMode, Ground, Airglow},
       false,
       false,
       "star deep markers solar shadow comets array pick"},
      {"night vision",
       {NightVision, Ground},
       false,
       false,
       "star deep markers solar shadow comets array pick ground night"},
      {"spaceflight", {Ground, RoadsterMarker, Airglow}, true, false, "star deep markers solar shadow pick"},
      {"the picture-in-picture has no pick highlight",
       {},
       false,
       true,
       "star deep markers solar shadow comets array pick star/4 deep/4 markers/4 solar/4 shadow/4 comets/4 array/4"},
  };
  for (const auto& [w, h, phone] : {std::tuple{1024, 768, false}, std::tuple{375, 667, true}}) {
    SCOPED_TRACE(phone ? "phone" : "1024x768");
    std::vector<std::string> draws;
    ShellHarness shell(w, h, {}, phone);
    for (const auto& [slot, name] : places) shell.setLayer(slot, std::make_shared<NamedLayer>(name, draws));
    ASSERT_TRUE(shell.start());
    OVPrefs& prefs = OVPrefs::getObject();
    OVViewpointManager& viewpoints = OVViewpointManager::getObject();
    bool pipShown = false;
    for (const Case& c : cases) {
      for (OVPrefFlag flag : {RoadsterMarker, Ground, Airglow, NightVision, ChartMode}) prefs.turnOff(flag);
      for (OVPrefFlag flag : c.flagsOn) prefs.turnOn(flag);
      viewpoints.setViewpointIdiom(OVViewpointManager::kMainViewpointID,
                                   c.spaceflight ? OVViewpointNew::kFreeflight : OVViewpointNew::kBound);
      if (c.pictureInPicture != pipShown) {
        ov::NotificationCenter::defaultCenter().post("showPPIP");
        pipShown = c.pictureInPicture;
      }
      shell.frames(2);
      draws.clear();
      OVFrameRequest::ask();
      shell.frames(1);
      EXPECT_EQ(draws, ovtest::words(c.draws)) << c.what;
    }
  }
}
