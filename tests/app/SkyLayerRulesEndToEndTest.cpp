// The sky layers' own rules as the program registers them: with a recording
// layer in every place (the places keep the program's rules), which layers
// each view of the running program draws, and in which order, for the flags,
// frames of reference and modes a user sets.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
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
// layer registers from its own object file (a registrar in its .cpp, in
// src/layers or in the library whose data it draws): the program links those
// objects themselves, or their registrars are dropped.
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

  // One registrar a call order, every layer registered by one, and as many
  // registered as the folders that hold layers declare.
  const std::vector<S> own = OVSkyLayers::builtInSlots();
  EXPECT_EQ(std::adjacent_find(own.begin(), own.end()), own.end()) << "two registrars at one call order";
  for (S slot : own) EXPECT_TRUE(registered.count(slot)) << static_cast<int>(slot);
  for (const auto& [slot, layer] : registered)
    EXPECT_TRUE(std::binary_search(own.begin(), own.end(), slot)) << layer.first << " has no registrar";
  // The registrars the sources declare, by name.
  const std::regex declaration(R"(OVSkyLayers::Registrar\s+(\w+)\s*\()");
  std::map<std::string, size_t> names;
  size_t declared = 0;
  const std::filesystem::path src = std::filesystem::path(OV_RESOURCES_DIR).parent_path() / "src";
  for (const char* folder : {"layers", "solar3d", "skyview", "online"})
    for (const auto& file : std::filesystem::directory_iterator(src / folder)) {
      if (file.path().extension() != ".cpp") continue;
      std::ifstream in(file.path());
      const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      for (auto it = std::sregex_iterator(text.begin(), text.end(), declaration); it != std::sregex_iterator(); ++it) {
        ++names[(*it)[1]];
        ++declared;
      }
    }
  EXPECT_GE(declared, 6u);
  EXPECT_EQ(own.size(), declared) << "a layer's registrar was not linked";
  // The program itself holds each of them (this test's own code may pull a
  // layer's object in where the program's link would leave it out).
  std::map<std::string, size_t> linked;
  const std::string nm = std::string("nm -C --defined-only ") + OV_ORVANE_BINARY;
  FILE* symbols = popen(nm.c_str(), "r");
  ASSERT_NE(symbols, nullptr);
  const std::regex object(R"(^[0-9a-f]+ [bBdD] (?:\(anonymous namespace\)::)?(\w+)$)");
  char line[1024];
  while (std::fgets(line, sizeof line, symbols)) {
    const std::string text(line, std::strcspn(line, "\n"));
    std::smatch m;
    if (std::regex_match(text, m, object) && names.count(m[1])) ++linked[m[1]];
  }
  EXPECT_EQ(pclose(symbols), 0) << nm;
  EXPECT_EQ(linked, names) << "a layer's registrar is not in the program";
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
    shell.drawEveryTurn();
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
