// An open pick popup follows a change another computer of the user's makes:
// the real program in-process with the cloud at the CouchDB test server; a
// press where Capella is drawn opens its popup; the real program in user
// folders of its own, on the same account, taps its own popup's star (the
// other computer); the change reaches this copy's attribute table through
// the server's live changes, and the open popup's star, read in the picture,
// turns with it: filled, then outlined again. In a 1024x768 window and on a
// portrait phone.

#include <erfam.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>

#include "ShellHarness.h"
#include "StarOnScreen.h"
#include "astro/OVAstroLib.h"
#include "astro/OVAstroTransforms.h"
#include "catalogue/OVCloudSyncManager.h"
#include "catalogue/OVDatabaseManager.h"
#include "core/OVPrefs.h"
#include "gfx/MATRIX.h"
#include "info/OVInfoPickPopup.h"
#include "platform/cloud/CloudDatabase.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/UserDefaults.h"
#include "skyview/OVPickManager.h"
#include "skyview/OVSkyviewES2.h"
#include "skyview/OVViewpointManager.h"
#include "support/CouchServer.h"
#include "support/PixelProbe.h"
#include "support/TestSupport.h"

// A namespace of its own: the test sources are built together.
namespace openpopup {

// Capella (HIP 24608, HD 34029), ICRS from Hipparcos.
constexpr double kCapellaRA = 79.17232794 * ERFA_DD2R, kCapellaDec = 45.99799147 * ERFA_DD2R;

constexpr WindowKind kWindows[] = {{"1024x768", 1024, 768, false}, {"portrait phone", 390, 844, true}};

using Clock = std::chrono::steady_clock;

std::string readFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The mean level of the middle of the popup's star as drawn: the filled
// star is lit there, the outline dark.
double starMiddle(const ov::Image& picture, const ov::kit::View& star) {
  const ov::kit::Rect f = frameInWindow(star);
  double sum = 0;
  int n = 0;
  ovtest::forEachPixelIn(picture, f.midX() - 2, f.midY() - 1, 4, 4, [&](int x, int y) {
    sum += ovtest::meanLevelOf(picture, x, y);
    ++n;
  });
  return n ? sum / n : 0;
}

bool tableShowsFavourite(int64_t uuid) {
  auto rows = OVDatabaseManager::getObject().loadDataFromDB("SELECT favorite FROM [attributed objects] WHERE uuid = ?1",
                                                            {uuid});
  return rows && !rows->empty() && ov::getString(rows->front(), "favorite").value_or("") == "1";
}

bool synced() {
  OVCloudSyncManager* sync = OVCloudSyncManager::sharedInstance();
  return sync && !sync->needsCreateZone() && !sync->needsFetchRecordChangesAfterAppLaunch() &&
         !sync->fetchQueue().isSuspended();
}

// The other computer: the real program in user folders of its own, on the
// same account, taps the star of its own popup of the object (the favourite
// turned) and quits once the change is up.
struct OtherComputer {
  std::string home;
  OtherComputer(const std::string& address, const std::string& user) : home(ovtest::makeTempDir("othercomputer")) {
    std::filesystem::create_directories(home + "/config/orvane");
    ov::Dict defaults{{ov::cloud::CloudDatabase::kServerKey, address}, {ov::cloud::CloudDatabase::kUserKey, user}};
    EXPECT_TRUE(ov::PropertyList::writeFile(home + "/config/orvane/defaults.plist", defaults));
  }
  int tapTheStar(int64_t uuid) const {
    const std::string command = "env XDG_DATA_HOME=" + home + "/data XDG_CONFIG_HOME=" + home + "/config " +
                                "timeout 120 " + OV_CLOUD_DRIVER + " " + std::to_string(uuid) + " favorite sidebar >" +
                                home + "/out.txt 2>" + home + "/err.txt";
    return std::system(command.c_str());
  }
};

}  // namespace openpopup

TEST(CloudOpenPopupEndToEnd, AnOpenPopupsStarFollowsAChangeFromAnotherComputer) {
  using namespace openpopup;
  ovtest::CouchServer& server = ovtest::CouchServer::shared();
  ASSERT_TRUE(server.running()) << server.error();
  for (const WindowKind& kind : kWindows) {
    SCOPED_TRACE(kind.what);
    const std::string user = ovtest::uniqueUser("openpopup");
    ShellHarness shell(kind.width, kind.height, {}, kind.phone);
    ov::UserDefaults& defaults = ov::UserDefaults::standard();
    defaults.set(ov::cloud::CloudDatabase::kServerKey, server.url());
    defaults.set(ov::cloud::CloudDatabase::kUserKey, user);
    ASSERT_TRUE(defaults.synchronize());
    ASSERT_TRUE(shell.start());
    ASSERT_TRUE(framesUntil(shell, synced)) << "the launch fetch never ended";

    // Capella in the middle of the view, where ERFA puts it; a press on it
    // as drawn (the sky picks on a press, a plain tap is not its) opens its
    // popup.
    stillSky();
    OVPrefs::getObject().turnOn(OVPrefFlag::QuickPickOnTap);
    shell.frames(2);
    double ra = 0, dec = 0;
    staronscreen::placeOfDate(kCapellaRA, kCapellaDec, getAstroJulianDate(), ra, dec);
    OVViewpointManager& viewpoints = OVViewpointManager::getObject();
    viewpoints.setMainViewpointFOV(10 * ERFA_DD2R);
    viewpoints.aimAtRADec(nullptr, 0, OfDateRaDec{ra, dec}, 0, false, false);
    shell.frames(3);
    staronscreen::placeOfDate(kCapellaRA, kCapellaDec, getAstroJulianDate(), ra, dec);
    const Visual& visual = OVSkyviewES2::getObject().visual();
    double x = 0, y = 0, z = 0, sx = 0, sy = 0, depth = 0;
    sphericalToCartesian(x, y, z, ra, dec, 23936);
    projectSkyPointToScreenD(visual.celestialModelview, visual.projection, x, y, z, sx, sy, depth);
    const auto drawn =
        staronscreen::brightNear(shell.picture(), {static_cast<float>(sx), static_cast<float>(kind.height - sy)}, 12);
    ASSERT_TRUE(drawn) << "no star drawn where ERFA puts Capella";
    shell.finger().longPressAt({drawn->x, drawn->y}, 0.5);
    shell.frames(90);  // the popup grows over a second
    OVPickManager* picks = OVPickManager::existing();
    ASSERT_TRUE(picks);
    ASSERT_EQ(picks->getNumberOfPickedObjects(), 1);
    const ObjectRecord& capella = picks->pickedObjects()[0]->getDictionary();
    ASSERT_EQ(ov::getString(capella, "hd_num"), "34029") << "Capella picked";
    const int64_t uuid = ov::getInt(capella, "uuid").value_or(0);
    ASSERT_GT(uuid, 0);
    auto* popup = dynamic_cast<OVInfoPickPopup*>(picks->pickedObjects()[0]->popup());
    ASSERT_TRUE(popup && popup->isVisible());
    OVPickSidebarViewController& sidebar = popup->sidebar();
    ASSERT_FALSE(sidebar.showsFavorite());
    const double outlined = starMiddle(shell.picture(), sidebar.favoriteButton());
    keepPicture(shell.picture(), std::string("open-popup-before-") + (kind.phone ? "phone" : "wide"));

    const OtherComputer other(server.url(), user);
    for (const bool favourite : {true, false}) {
      SCOPED_TRACE(favourite ? "made a favourite elsewhere" : "no longer a favourite elsewhere");
      // The other computer runs while this one turns, as two computers do.
      int status = -1;
      std::thread elsewhere([&] { status = other.tapTheStar(uuid); });
      std::optional<Clock::time_point> inTable, onStar;
      const auto giveUp = Clock::now() + std::chrono::seconds(120);
      while (!onStar && Clock::now() < giveUp) {
        shell.frames(1);
        if (!inTable && tableShowsFavourite(uuid) == favourite) inTable = Clock::now();
        if (sidebar.showsFavorite() == favourite) onStar = Clock::now();
        if (inTable && !onStar && Clock::now() - *inTable > std::chrono::seconds(10)) break;
      }
      elsewhere.join();
      ASSERT_EQ(status, 0) << readFile(other.home + "/out.txt") << readFile(other.home + "/err.txt");
      ASSERT_TRUE(inTable) << "the change never reached this copy's table";
      ASSERT_TRUE(onStar) << "the popup's star did not follow its table";
      shell.frames(2);
      const ov::Image picture = shell.picture();
      keepPicture(picture, std::string("open-popup-") + (favourite ? "favourite-" : "unfavourite-") +
                               (kind.phone ? "phone" : "wide"));
      const double middle = starMiddle(picture, sidebar.favoriteButton());
      if (favourite)
        EXPECT_GT(middle, outlined + 60) << "the star is not drawn filled";
      else
        EXPECT_NEAR(middle, outlined, 10) << "the star is not drawn outlined";
      std::printf(
          "[ seen     ] %s: %s: the star turned %lld ms after the table had the change\n", kind.what,
          favourite ? "favourite" : "un-favourite",
          static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(*onStar - *inTable).count()));
    }
  }
}
