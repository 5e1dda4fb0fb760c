// The deep-sky manager: when the view counts as moving, the legend over the
// sky view, the find-list screens, the developer check, and the committed
// catalogue loaded whole.

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>

#include "DSOFixture.h"
#include "core/OVBaseViewController.h"
#include "core/OVNotificationName.h"
#include "layers/BackgroundReads.h"
#include "platform/kit/ImageView.h"

TEST_F(DSOTest, ARightAscensionChangeAloneIsStillAndAnyFieldChangeMoves) {
  OVDSOManager& m = manager();
  struct Step {
    double ra, dec, fov;
    bool moving;
  } steps[] = {
      {1.0, 0.5, 0.5, true},                          // first pass: nothing to compare with
      {1.0, 0.5, 0.5, false},                         // the same view
      {1.2, 0.5, 0.5, false},                         // right ascension alone
      {1.2, 0.6, 0.5, true},                          // declination
      {1.2, 0.6, 0.5, false}, {1.2, 0.6, 0.4, true},  // field of view
      {0.0, 0.6, 0.4, true},                          // right ascension 0 never counts as still
  };
  for (const Step& s : steps)
    EXPECT_EQ(m.isMoving(s.ra, s.dec, s.fov), s.moving) << s.ra << " " << s.dec << " " << s.fov;
}

TEST_F(DSOTest, TheManagersMotionHidesNGCNamesWithFastScroll) {
  OVPrefs& prefs = OVPrefs::getObject();
  prefs.turnOn(OVPrefFlag::NGCObjects);
  prefs.turnOn(OVPrefFlag::HideDeepSkyNamesWhileMoving);
  Visual& v = aim(dsotest::kNGC1, 10);
  manager().draw(v);
  EXPECT_EQ(collection("NGC").lastPass().names, 0u) << "a new view moved";
  manager().draw(v);
  EXPECT_EQ(collection("NGC").lastPass().names, 1u);
  m_View->ra += 0.001;
  manager().draw(v);
  EXPECT_EQ(collection("NGC").lastPass().names, 1u) << "a change of right ascension alone is still";
  // A pass of another view (the picture-in-picture) with a field of its
  // own: the main view has not moved.
  m_View->mainFOV = m_View->fov;
  aim(dsotest::kNGC1, 9);
  manager().draw(v);
  EXPECT_GT(collection("NGC").lastPass().names, 0u);
  m_View->mainFOV.reset();
  manager().draw(v);
  EXPECT_EQ(collection("NGC").lastPass().names, 0u) << "the main view's field changed";
  EXPECT_GT(collection("NGC").lastPass().glyphs, 0u);
}

TEST_F(DSOTest, TheLegendSitsBottomLeftFadesInClearModeAndHidesWithItsFlag) {
  setScreenSize(2, 1024, 768);
  OVPrefs& prefs = OVPrefs::getObject();
  auto sky = std::make_shared<ov::kit::View>(ov::kit::Rect{0, 0, 1024, 768});
  OVDSOManager& m = manager();
  const auto& legend = m.getLegendView();
  ASSERT_TRUE(legend->image()) << "DSOLegend.png";
  EXPECT_FLOAT_EQ(legend->image()->size().width / legend->image()->size().height, 150.0f / 275);
  m.registerParentView(sky);
  ASSERT_EQ(legend->superview(), sky.get());
  EXPECT_EQ(legend->frame(), (ov::kit::Rect{0, 768 - 275 - 20, 150, 275}));
  EXPECT_FLOAT_EQ(legend->alpha(), 0.55f);
  EXPECT_TRUE(legend->isHidden()) << "flag 58 is off";

  auto post = [](const char* name) { ov::NotificationCenter::defaultCenter().post(name); };
  prefs.turnOn(OVPrefFlag::DeepSkyLegend);
  post(OVNotificationName::prefsChanged);
  EXPECT_FALSE(legend->isHidden());

  // Clear mode fades it out in place; its own flag still reads on.
  prefs.turnOn(OVPrefFlag::Clear);
  post(OVNotificationName::clearskies);
  EXPECT_FLOAT_EQ(legend->alpha(), 0.0f);
  EXPECT_FALSE(legend->isHidden());
  EXPECT_EQ(legend->frame().y, 768 - 275 - 20);
  prefs.turnOff(OVPrefFlag::Clear);
  post(OVNotificationName::clearskies);
  EXPECT_FLOAT_EQ(legend->alpha(), 0.55f);
  // The animations take 0.6 seconds of the clock.
  m_Clock->advance(0.3);
  ov::kit::Animator::shared().tick();
  EXPECT_TRUE(ov::kit::Animator::shared().isAnimating());
  m_Clock->advance(0.31);
  ov::kit::Animator::shared().tick();
  EXPECT_FALSE(ov::kit::Animator::shared().isAnimating());

  // A new window size moves it to the new bottom.
  setScreenSize(1, 768, 1024);
  post(OVNotificationName::orientationChanged);
  EXPECT_EQ(legend->frame().y, 1024 - 275 - 20);

  prefs.turnOff(OVPrefFlag::DeepSkyLegend);
  post(OVNotificationName::prefsChanged);
  EXPECT_TRUE(legend->isHidden()) << "at once";
}

// The legend belongs to the installation: missing or damaged, it stops the
// program with a message naming it.
TEST_F(DSOTest, AMissingOrDamagedLegendStopsTheProgram) {
  namespace fs = std::filesystem;
  const fs::path images = fs::path(m_Bundle) / "images";
  fs::remove(images);
  fs::create_directory(images);
  for (const auto& entry : fs::directory_iterator(fs::path(OV_RESOURCES_DIR) / "images"))
    if (entry.path().filename() != "DSOLegend.png") fs::create_symlink(entry.path(), images / entry.path().filename());
  EXPECT_EXIT(OVDSOManager::getObject(), ::testing::ExitedWithCode(1),
              "DSOLegend\\.png: the deep-sky legend is missing");
  std::ofstream(images / "DSOLegend.png") << "not a picture";
  EXPECT_EXIT(OVDSOManager::getObject(), ::testing::ExitedWithCode(1), "DSOLegend\\.png: the deep-sky legend");
}

TEST_F(DSOTest, FindListsComeFromTheRegisteredFactoryOncePerCatalogue) {
  EXPECT_EQ(manager().getControllerForCatalog("Messier"), nullptr) << "no list screens yet";
  int made = 0;
  std::string title;
  CGLDSOCollection* bound = nullptr;
  OVDSOManager::setFindListFactory([&](CGLDSOCollection& c, const std::string& t) {
    ++made;
    title = t;
    bound = &c;
    return std::make_shared<OVBaseViewController>();
  });
  auto caldwell = manager().getControllerForCatalog("Caldwell");
  ASSERT_NE(caldwell, nullptr);
  EXPECT_EQ(title, "Caldwell");
  EXPECT_EQ(bound, &collection("Caldwell"));
  EXPECT_EQ(manager().getControllerForCatalog("Caldwell"), caldwell);
  EXPECT_EQ(made, 1);
  EXPECT_NE(manager().getControllerForCatalog("NGC"), caldwell);
  EXPECT_EQ(made, 2);
  EXPECT_EQ(manager().getCollection("Herschel"), nullptr);
}

// Records read on a worker thread (as the sky view's slot starts them): a
// look-up made before the collections are made waits for the reading and
// answers from the whole catalogue.
TEST_F(DSOTest, LookUpsWhileTheRecordsAreReadAnswerFromTheWholeCatalogue) {
  struct Case {
    const char* what;
    std::function<void(OVDSOManager&)> lookUp;
  };
  const Case cases[] = {
      {"pick",
       [&](OVDSOManager& m) {
         auto r = m.getClosestObjectToScreenLocation(aim(dsotest::kM42, 30), 0, BottomLeftPoint(32, 32), 15);
         ASSERT_TRUE(r);
         EXPECT_EQ(best(r->row), "M42");
         EXPECT_EQ(str(r->row, "constellation"), "Orion");
       }},
      {"collection", [](OVDSOManager& m) { EXPECT_EQ(m.getCollection("NGC")->recordCount(), 9u); }},
      {"collections", [](OVDSOManager& m) { EXPECT_EQ(m.getCollections().size(), 3u); }},
      {"manager",
       [](OVDSOManager&) {
         EXPECT_EQ(OVDSOManager::getObject().getCollection("Messier")->getObjectForUUID(10221)->at("bestname"),
                   ov::Value("M32"));
       }},
  };
  for (const Case& c : cases) {
    OVDSOManager& m = OVDSOManager::getObjectLoading();
    c.lookUp(m);
    EXPECT_TRUE(m.isLoaded()) << c.what;
    OVDSOManager::resetForTesting();
  }

  // Without a look-up the first pass after the reading ends makes the
  // collections and draws.
  OVDSOManager& m = OVDSOManager::getObjectLoading();
  Visual& v = aim(dsotest::kM42, 100);
  OVDSOManager::waitForReading();
  EXPECT_FALSE(m.isLoaded()) << "waiting makes nothing";
  m.draw(v);
  EXPECT_TRUE(m.isLoaded());
  EXPECT_EQ(m.getCollection("Messier")->lastPass().pointIntensity, 1);

  // Off-screen every pass after the one that started the reading waits for it.
  OVDSOManager::resetForTesting();
  BackgroundReads::setWait(BackgroundReads::Wait::AfterTheFirstPass);
  OVDSOManager& waiting = OVDSOManager::getObjectLoading();
  waiting.draw(v);
  waiting.draw(v);
  BackgroundReads::setWait(BackgroundReads::Wait::Never);
  EXPECT_TRUE(waiting.isLoaded());
  EXPECT_EQ(waiting.getCollection("Messier")->lastPass().pointIntensity, 1);
}

TEST_F(DSOTest, TheDeveloperCheckReadsEveryMessierPosition) { EXPECT_EQ(manager().testLoadMessier(), 7); }

// The committed catalogue: every row in exactly one collection.
class DSOCommittedCatalogueTest : public DSOTest {
 protected:
  void SetUp() override {
    DSOTest::SetUp();
    setenv("ORVANE_RESOURCES", OV_RESOURCES_DIR, 1);
  }
};

TEST_F(DSOCommittedCatalogueTest, LoadsEveryRowIntoOneCollection) {
  const auto start = std::chrono::steady_clock::now();
  OVDSOManager& m = manager();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  RecordProperty("loadSeconds", std::to_string(seconds));
  const std::pair<const char*, size_t> counts[] = {{"Messier", 110}, {"Caldwell", 109}, {"NGC", 12881 - 110 - 109}};
  std::set<int64_t> uuids;
  for (const auto& [catalog, expected] : counts) {
    CGLDSOCollection& c = *m.getCollection(catalog);
    EXPECT_EQ(c.recordCount(), expected) << catalog;
    EXPECT_EQ(c.getVertexList().size(), expected) << catalog;
    EXPECT_EQ(c.getNames().getLabels().size(), expected) << catalog;
    for (size_t i = 0; i < c.recordCount(); ++i) {
      const ObjectRecord r = c.recordAt(i);
      uuids.insert(static_cast<int64_t>(num(r, "uuid")));
      EXPECT_NE(str(r, "bestname"), "<absent>");
      EXPECT_NE(str(r, "primaryIDKey"), "<absent>");
    }
  }
  EXPECT_EQ(uuids.size(), 12881u) << "no row lost or loaded twice";
  CGLDSOCollection& ngc = *m.getCollection("NGC");
  EXPECT_EQ(best(ngc.recordAt(0)), "NGC 1");
  // Every object outside the NGC comes after the NGC objects.
  bool pastNGC = false;
  for (size_t i = 0; i < ngc.recordCount(); ++i) {
    const ObjectRecord r = ngc.recordAt(i);
    const bool isNGC = ov::find(r, "ngcID") != nullptr;
    if (!isNGC) pastNGC = true;
    EXPECT_FALSE(pastNGC && isNGC) << best(r);
    if (pastNGC && isNGC) break;
  }
  EXPECT_EQ(best(*m.getCollection("Messier")->objectAtIndex(30)), "M31");
  // Every class the catalogue uses has its colour and symbol.
  for (const _DSOVertex& v : ngc.getVertexList()) {
    ASSERT_NE(v.glyph, nullptr);
    ASSERT_FALSE(v.color[0] == 1.0f && v.color[1] == 0.5f && v.color[2] == 1.0f) << "the colour of no class";
  }
}
