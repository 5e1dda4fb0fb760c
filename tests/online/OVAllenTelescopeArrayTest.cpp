// The telescope-array status: states, beams, the exoplanet targets it hands
// on, what a failure keeps, and the whole road from a loopback feed to the
// camera's "centerSETI" and the archive query.

#include "online/OVAllenTelescopeArray.h"

#include <gtest/gtest.h>

#include "OnlineFixture.h"
#include "online/OVExoplanets.h"
#include "platform/foundation/UserDefaults.h"

namespace {

// Both arguments are pasted in without escaping, so beams must be finished markup; an empty string
// gives a status with no beam at all.
std::string statusDoc(const std::string& state, const std::string& beams) {
  return "<?xml version='1.0'?><status><obs><state>" + state + "</state></obs>" + beams + "</status>";
}

// The targetname element is written only for a non-empty target, so a beam made with the default
// has no such field rather than an empty one.
std::string beam(const std::string& state, const std::string& ra, const std::string& dec,
                 const std::string& target = "") {
  std::string b = "<beam id='x'><state>" + state + "</state><ra>" + ra + "</ra><dec>" + dec + "</dec>";
  if (!target.empty()) b += "<targetname>" + target + "</targetname>";
  return b + "</beam>";
}

// The result can be null, so callers assert it before they read a field.
std::shared_ptr<OVArrayStatusRecord> parse(const std::string& doc) {
  return OVAllenTelescopeArray::parseStatus(doc.data(), doc.size());
}

class TelescopeArrayTest : public onlinetest::OnlineTest {};

}  // namespace

TEST(TelescopeArrayStates, FromTheObsStateText) {
  // The match is on the exact text, upper and lower case included. State 4 covers both an unknown
  // text and a missing obs element: in the last case the beam's own "ON" is not taken for the
  // state of the observation.
  const std::pair<std::string, int> cases[] = {
      {statusDoc("Idle", ""), 1},
      {statusDoc("Calibrating  an Object", ""), 2},
      {statusDoc("Calibrating an Object", ""), 4},  // one blank is another text
      {statusDoc("Observing", ""), 3},
      {statusDoc("observing", ""), 4},
      {"<status><beam><state>ON</state></beam></status>", 4},  // no obs
  };
  for (const auto& [doc, state] : cases) {
    auto status = parse(doc);
    ASSERT_TRUE(status) << doc;
    EXPECT_EQ(status->statustext, state) << doc;
  }
}

TEST(TelescopeArrayStates, TheFirstUsableBeamGivesTheDirection) {
  OVAllenTelescopeArray array;
  struct Case {
    std::string beams;
    bool found;
    double ra, dec;
  };
  // Right ascension comes in hours and declination in degrees, and both leave in radians: 19.5 *
  // pi / 12 = 5.105088 and 44.5 * pi / 180 = 0.776672. In the first case the inactive beam and the
  // one with RA 0 are passed over, so the third wins. The fourth fails on a decimal comma, an RA
  // above 24 h and a declination above 90.
  const Case cases[] = {
      {beam("inactive", "3", "10") + beam("ON", "0", "30") + beam("ON", "19.5", "44.5"), true, 5.105088, 0.776672},
      {beam("OFF_SOURCE", "1.5", "-30"), true, 0.392699, -0.523599},
      {beam("inactive", "19.5", "44.5"), false, 0, 0},
      {beam("ON", "19,5", "44.5") + beam("ON", "25", "10") + beam("ON", "5", "91"), false, 0, 0},
      {"", false, 0, 0},
  };
  for (const Case& c : cases) {
    const std::string doc = statusDoc("Observing", c.beams);
    // One array takes all the cases in turn, so a status without a usable beam must also clear the
    // direction left by the case before it.
    array.connectionDidFinishLoading(onlinetest::answer(doc));
    // No case expects -1, so finding it afterwards shows that a failed call wrote nothing.
    double ra = -1, dec = -1;
    EXPECT_EQ(array.getBeamClusterRA(ra, dec), c.found) << c.beams;
    if (c.found) {
      EXPECT_NEAR(ra, c.ra, 1e-6) << c.beams;
      EXPECT_NEAR(dec, c.dec, 1e-6) << c.beams;
    } else {
      EXPECT_EQ(ra, -1) << "outputs untouched";
    }
  }
}

TEST(TelescopeArrayStates, TargetsNameTheExoplanetQuery) {
  // The id is the part of the target text before the comma, and a first part of "null" becomes
  // "Data error". The beam still holds the full text under "targetname".
  auto status = parse(statusDoc("Observing", beam("ON", "1", "2", "K00752.01,Kepler-10") +
                                                 beam("ON", "1", "2", "null,x") + beam("ON", "1", "2", "HD 80606")));
  ASSERT_TRUE(status);
  std::vector<std::string> ids;
  for (const auto& b : status->beamArray) ids.push_back(b.koiID);
  EXPECT_EQ(ids, (std::vector<std::string>{"K00752.01", "Data error", "HD 80606"}));
  EXPECT_EQ(*status->beamArray[0].field("targetname"), "K00752.01,Kepler-10");
  // Type 1 asks the archive by kepoi_name and type 2 by pl_hostname; a K name in the list gives 1
  // even with an HD name beside it.
  EXPECT_EQ(OVAllenTelescopeArray::targetQueryType({"K00752.01", "HD 80606"}), 1);
  EXPECT_EQ(OVAllenTelescopeArray::targetQueryType({"HD 80606"}), 2);
}

// A document that does not parse keeps the last status whole; no answer at
// all leaves no status (state 4) until the next good one.
TEST(TelescopeArrayStates, FailuresKeepOrDropTheStatusWhole) {
  OVAllenTelescopeArray array;
  array.connectionDidFinishLoading(onlinetest::answer(statusDoc("Observing", beam("ON", "19.5", "44.5"))));
  ASSERT_EQ(array.getATAState(), 3);
  // Two of these texts say "Idle", which would be state 1. Staying at 3 shows that nothing is
  // taken over from a document before the whole of it has parsed.
  for (const std::string bad : {"<status><obs><state>Idle</state></obs><beam>", "{\"state\": \"Idle\"}",
                                "<html><body>Internal error<br></body></html>"}) {
    array.connectionDidFinishLoading(onlinetest::answer(bad));
    EXPECT_EQ(array.getATAState(), 3) << bad;
    double ra = 0, dec = 0;
    EXPECT_TRUE(array.getBeamClusterRA(ra, dec)) << bad;
    EXPECT_NEAR(ra, 5.105088, 1e-6);
  }
  // A result with an error text and no body stands for a request that failed, as opposed to an
  // answer that cannot be read.
  ov::UrlResult failed;
  failed.error = "HTTP status 500";
  array.connectionDidFinishLoading(failed);
  EXPECT_EQ(array.getATAState(), 4);
}

TEST_F(TelescopeArrayTest, WithoutAnAddressNothingIsAskedAndTheCameraSaysNotConfigured) {
  OVAllenTelescopeArray::registerProvider();
  EXPECT_FALSE(OVTelescopeArrayStatus::get().isConfigured());
  EXPECT_EQ(OVTelescopeArrayStatus::get().getATAState(), 4);
  // The requests are looked at only after settling, since a check straight after the question
  // would miss one that started late.
  settle();
  EXPECT_TRUE(web.requests().empty());
}

// The feed on a loopback server: the first question of the camera makes the
// client, which fetches the status; an observing array hands its targets to
// the archive, whose query arrives with the right path, query and agent.
TEST_F(TelescopeArrayTest, FromTheFeedToTheArchiveQuery) {
  web.serve("/ata/feeds/sonatastatus.xml", statusDoc("Observing", beam("ON", "19.5", "44.5", "K00752.01,Kepler-10") +
                                                                      beam("ON", "19.6", "44", "HD 80606")));
  web.serve("/archive/cgi-bin/nstedAPI/nph-nstedAPI", "<VOTABLE><TABLE><FIELD name='kepoi_name'/></TABLE></VOTABLE>");
  // One base address ends in a slash and the other does not; the paths checked below must have
  // single slashes either way.
  ov::UserDefaults::standard().set(OVAllenTelescopeArray::kServerKey, web.url("/ata/"));
  ov::UserDefaults::standard().set(OVExoplanets::kServerKey, web.url("/archive"));
  OVAllenTelescopeArray::registerProvider();
  EXPECT_EQ(OVTelescopeArrayStatus::get().getATAState(), 4) << "nothing has come yet";
  ASSERT_TRUE(waitFor([] { return OVAllenTelescopeArray::getObject().getATAState() == 3; }));
  double ra = 0, dec = 0;
  EXPECT_TRUE(OVTelescopeArrayStatus::get().getBeamClusterRA(ra, dec));
  EXPECT_NEAR(ra, 5.105088, 1e-6);
  EXPECT_NEAR(dec, 0.776672, 1e-6);
  ASSERT_TRUE(waitFor([this] { return web.requests().size() >= 2; }));
  // The order is fixed, because the archive is asked with targets taken from the status answer:
  // index 0 is the status, index 1 the query.
  const auto requests = web.requests();
  EXPECT_EQ(requests[0].path, "/ata/feeds/sonatastatus.xml");
  EXPECT_EQ(requests[1].path, "/archive/cgi-bin/nstedAPI/nph-nstedAPI");
  EXPECT_EQ(requests[1].params.at("table"), "koi");
  // The beams name K00752.01 and HD 80606. The K name makes this a type 1 query, in which the HD
  // name gives no term.
  EXPECT_EQ(requests[1].params.at("where"), "kepoi_name='K00752.01'");
  for (const auto& r : requests) EXPECT_EQ(r.userAgent, "OV_USERAGENT");
  EXPECT_TRUE(posted("ATAStatusDataReady"));
  EXPECT_TRUE(posted("ATAStatus"));

  // Every 120 s of the clock the status is asked again.
  advance(OVAllenTelescopeArray::kRefreshSeconds);
  ASSERT_TRUE(waitFor([this] { return web.count("/ata/feeds/sonatastatus.xml") == 2; }));
}

TEST_F(TelescopeArrayTest, TheDemonstrationFileIsAnObservingStatus) {
  OVAllenTelescopeArray array;
  // Mode 2 fills the status before the call returns, so the state is read without waiting and the
  // server sees no request.
  array.fetchATAStatus(2);
  EXPECT_EQ(array.liveData(), 2);
  EXPECT_EQ(array.getATAState(), 3);
  double ra = 0, dec = 0;
  ASSERT_TRUE(array.getBeamClusterRA(ra, dec));
  // Turns the radians back into hours, and the next line into degrees, the units in which the feed
  // gives a position.
  EXPECT_NEAR(ra * 12 / M_PI, 19.281164, 1e-6);
  EXPECT_NEAR(dec * 180 / M_PI, 47.884417, 1e-6);
  EXPECT_TRUE(web.requests().empty());
}
