#pragma once
// The placement tool and the loupe on the deep-sky tests' bundle (a fixture
// catalogue whose M42 and M43 carry sky images) and off-screen surface
// (64 x 64), with a screen of the surface's size and fixture tables of
// figure plates and placed sky images whose pictures are one small PNG.

#include <filesystem>
#include <memory>
#include <string>

#include "core/OVError.h"
#include "core/OVThemeManager.h"
#include "core/RNCloseButton.h"
#include "devtools/OVDSOSkyImagePlacementToolViewController.h"
#include "layers/CGLConstArtwork.h"
#include "layers/CGLMiscSkyObjects.h"
#include "layers/DSOFixture.h"
#include "platform/kit/Label.h"
#include "platform/kit/Screen.h"
#include "platform/kit/TextField.h"
#include "platform/media/Image.h"
#include "ui/STSegmentedControl.h"

namespace tooltest {

// A picture of 8 x 8 opaque white pixels.
inline std::string writePlatePicture(const std::string& folder) {
  ov::Image image;
  image.width = image.height = 8;
  image.pixels.assign(8 * 8 * 4, 255);
  const std::string path = folder + "/plate.png";
  return image.savePNG(path) ? path : std::string();
}

// A plate's entry: a rectangle of corners in degrees, RA growing to the east
// (the upper-left and lower-left corners carry the larger RA).
inline ov::Dict plate(const std::string& file, double eastRA, double westRA, double southDec, double northDec) {
  return {{"file", file},    {"ul_ra", eastRA},    {"ul_dec", northDec}, {"ur_ra", westRA},   {"ur_dec", northDec},
          {"lr_ra", westRA}, {"lr_dec", southDec}, {"ll_ra", eastRA},    {"ll_dec", southDec}};
}

// The first label under the view (itself included) showing that text.
inline const ov::kit::Label* findLabel(const ov::kit::View& view, const std::string& text) {
  if (auto* label = dynamic_cast<const ov::kit::Label*>(&view); label && label->text() == text) return label;
  for (const auto& child : view.subviews())
    if (const ov::kit::Label* found = findLabel(*child, text)) return found;
  return nullptr;
}

}  // namespace tooltest

class SkyImageToolTest : public DSOTest {
 protected:
  using Tool = OVDSOSkyImagePlacementToolViewController;

  void SetUp() override {
    DSOTest::SetUp();
    dsotest::writeSkyImages(m_Bundle);
    resetInterface();
    ov::kit::Screen::main().setSize({kSize, kSize});
    m_Picture = tooltest::writePlatePicture(m_Bundle);
    ASSERT_FALSE(m_Picture.empty());
    ov::Dict lyra = tooltest::plate(m_Picture, 285, 277, 26, 46);
    lyra["ul_ra"] = "12.3456";  // a numeric text, as some tables hold
    m_Art =
        std::make_unique<CGLConstArtwork>(ov::Value(ov::Dict{{"andromeda", tooltest::plate(m_Picture, 20, 5, 35, 45)},
                                                             {"lyra", lyra},
                                                             {"testplate", tooltest::plate(m_Picture, 2, -2, -2, 2)}}));
    m_Misc = std::make_unique<CGLMiscSkyObjects>(
        ov::Value(ov::Dict{{"testimage", tooltest::plate(m_Picture, 101, 99, 9, 11)}}));
  }

  void TearDown() override {
    Tool::resetForTesting();
    m_Tool.reset();
    m_Art.reset();
    m_Misc.reset();
    CGLConstArtwork::resetForTesting();
    CGLMiscSkyObjects::resetForTesting();
    resetInterface();
    DSOTest::TearDown();
  }

  static void resetInterface() {
    ov::kit::Screen::resetForTesting();
    OVThemeManager::resetForTesting();
    OVError::resetForTesting();
    RNCloseButton::resetForTesting();
  }

  Tool::Sources fixtureSources() {
    return {[this] { return m_Art.get(); },
            [](const std::string& name) { return OVDSOManager::getObject().getCollection(name); },
            [this] { return m_Misc.get(); }};
  }

  // A tool over the fixture tables, its panel loaded.
  Tool& tool() {
    if (!m_Tool) {
      m_Tool = std::make_shared<Tool>(fixtureSources());
      m_Tool->view();
    }
    return *m_Tool;
  }

  ov::kit::TextField& field(const char* name) {
    auto* f = dynamic_cast<ov::kit::TextField*>(tool().viewNamed(name));
    EXPECT_NE(f, nullptr) << name;
    return *f;
  }
  // Chooses a segment of a direction control as a tap does.
  void press(const char* control, int segment) {
    auto* c = dynamic_cast<STSegmentedControl*>(tool().viewNamed(control));
    ASSERT_NE(c, nullptr) << control;
    c->segmentTapped(*c->segmentButton(segment));
  }
  // The number of log lines holding a fragment.
  static int loggedCount(const std::string& fragment) {
    int n = 0;
    for (const auto& line : logLines())
      if (line.find(fragment) != std::string::npos) ++n;
    return n;
  }

  std::string m_Picture;
  std::unique_ptr<CGLConstArtwork> m_Art;
  std::unique_ptr<CGLMiscSkyObjects> m_Misc;
  std::shared_ptr<Tool> m_Tool;
};
