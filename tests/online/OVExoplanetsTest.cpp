// The exoplanet archive's query: the conditions built from beam targets, the
// table answer, the display texts, the look-up by name, and what a broken
// answer leaves.

#include "online/OVExoplanets.h"

#include <gtest/gtest.h>

#include "OnlineFixture.h"
#include "core/OVPrefs.h"
#include "platform/foundation/UserDefaults.h"

namespace {

// Cells belong to fields by position. An empty string therefore becomes an empty TD instead of
// being left out, which would shift the later cells of the row by one column.
std::string table(const std::vector<std::string>& fields, const std::vector<std::vector<std::string>>& rows) {
  std::string doc = "<?xml version='1.0'?><VOTABLE><RESOURCE><TABLE>";
  for (const std::string& f : fields) doc += "<FIELD name='" + f + "'/>";
  doc += "<DATA><TABLEDATA>";
  for (const auto& row : rows) {
    doc += "<TR>";
    for (const std::string& cell : row) doc += cell.empty() ? "<TD/>" : "<TD>" + cell + "</TD>";
    doc += "</TR>";
  }
  return doc + "</TABLEDATA></DATA></TABLE></RESOURCE></VOTABLE>";
}

class ExoplanetTest : public onlinetest::OnlineTest {
 protected:
  // Serves `doc` as the archive's answer and waits until the records change.
  void answerWith(const std::string& doc, const std::vector<std::string>& targets, int type) {
    // The answer and the address must both be in place before fetchData, which builds its request
    // from the stored address.
    web.serve("/cgi-bin/nstedAPI/nph-nstedAPI", doc);
    ov::UserDefaults::standard().set(OVExoplanets::kServerKey, web.url("/"));
    // fetchData returns the address it asked, or an empty string when it sent nothing. A failed
    // assertion leaves only this helper, and the calling test goes on.
    ASSERT_FALSE(OVExoplanets::getObject().fetchData(targets, type).empty());
    // A notification that was already recorded would end this wait at once, so the helper suits
    // one call per test.
    ASSERT_TRUE(waitFor([this] { return posted("exoplaneteDataReady"); }));
  }
};

}  // namespace

TEST(ExoplanetConditions, FromTheTargetNames) {
  struct Case {
    std::vector<std::string> names;
    int type;
    std::string condition;
  };
  // "K752" is filled up to five digits and given ".01", so it matches the first name, and the
  // equal term is kept twice. For host names "HD80606 b" gains a blank after HD and loses the
  // planet letter. "Kepler-22 HIP12345" goes by its HIP number, while "Kepler-22" alone is used as
  // it stands.
  const Case cases[] = {
      // A type-1 name that does not start with "K" gives no term.
      {{"K00752.01", "K752", "HD 80606"}, 1, "kepoi_name='K00752.01' OR kepoi_name='K00752.01'"},
      {{"K", "K00087.02"}, 1, "kepoi_name='K00087.02'"},  // no leading " OR "
      {{"HD80606 b", "Kepler-22 HIP12345"}, 2, "pl_hostname='HD 80606' OR pl_hostname='HIP 12345'"},
      {{"HD 80606", "Kepler-22"}, 2, "pl_hostname='HD 80606' OR pl_hostname='Kepler-22'"},
      // Names with characters outside letters, digits, blank and ".+_-" are dropped.
      {{"K00752.01' OR 1=1 --", "K00087.01"}, 1, "kepoi_name='K00087.01'"},
      {{"HD 1'); DROP", "O'Brien", "WASP-12"}, 2, "pl_hostname='WASP-12'"},
      {{"HD"}, 2, ""},  // a lone "HD" pairs with nothing
  };
  for (const Case& c : cases) {
    const std::string got =
        c.type == 1 ? OVExoplanets::generateCandidateString(c.names) : OVExoplanets::generateNameString(c.names);
    // front() needs at least one name, so a new case must not have an empty list.
    EXPECT_EQ(got, c.condition) << c.names.front();
  }
}

TEST_F(ExoplanetTest, TheQueryCarriesTheColumnsAndTheEncodedCondition) {
  // A table without rows is enough here, as only the request is examined.
  web.serve("/cgi-bin/nstedAPI/nph-nstedAPI", table({"kepoi_name"}, {}));
  ov::UserDefaults::standard().set(OVExoplanets::kServerKey, web.url("/"));
  OVExoplanets& exo = OVExoplanets::getObject();
  EXPECT_TRUE(exo.fetchData({"HD"}, 2).empty()) << "no usable target, no request";
  // The name is usable this time; it is the type, neither 1 nor 2, that stops the request.
  EXPECT_TRUE(exo.fetchData({"K00752.01"}, 3).empty());
  const std::string url = exo.fetchData({"HD80606 b"}, 2);
  // Equals sign, quote and blank are encoded as %3D, %27 and %20. The server's side, checked
  // below, shows the same condition decoded.
  EXPECT_NE(url.find("where=pl_hostname%3D%27HD%2080606%27"), std::string::npos) << url;
  // A count of exactly one also shows that the two refused calls above sent nothing.
  ASSERT_TRUE(waitFor([this] { return web.requests().size() == 1; }));
  const onlinetest::Request r = web.requests()[0];
  EXPECT_EQ(r.params.at("table"), "exoplanets");
  EXPECT_EQ(r.params.at("select"), OVExoplanets::kConfirmedColumns);
  EXPECT_NE(r.params.at("select").find("pl_discmethod"), std::string::npos);
  EXPECT_EQ(r.params.at("order"), "dec");
  EXPECT_EQ(r.params.at("format"), "xml");
  EXPECT_EQ(r.params.at("where"), "pl_hostname='HD 80606'");
  EXPECT_EQ(r.userAgent, "OV_USERAGENT");
}

TEST_F(ExoplanetTest, CandidateRowsGetTheirDisplayTexts) {
  // Kepler-10's candidate: RA 285.679 deg, Dec 50.2413 deg.
  answerWith(table({"kepoi_name", "koi_disposition", "koi_period", "koi_prad", "koi_sma", "koi_srad", "koi_duration",
                    "koi_depth", "koi_eccen", "koi_incl", "ra", "dec", "koi_smass"},
                   {{"K00072.01", "CONFIRMED", "0.837491", "1.47", "0.0169", "1.065", "3.5", "152.0", "0", "84.4",
                     "285.679", "50.2413", ""}}),
             {"K00072.01"}, 1);
  std::vector<ov::Dict> records = OVExoplanets::getObject().getExoplanetRecordsForName("K00072.01");
  ASSERT_EQ(records.size(), 1u);
  const ov::Dict& r = records[0];
  EXPECT_EQ(onlinetest::textOf(r, "best_host_name"), "K00072.01");
  EXPECT_EQ(onlinetest::textOf(r, "displayname"), "K00072.01");
  EXPECT_EQ(onlinetest::textOf(r, "planet_transit_duration_formatted"), "3.50 hours");
  // The candidate table gives the depth in parts per million: 152 / 10000 = 0.0152, shown with
  // three decimals as 0.015%.
  EXPECT_EQ(onlinetest::textOf(r, "planet_transit_depth"), "0.015%") << "152 ppm";
  // Zero is a real eccentricity and is shown as a number, unlike an empty cell.
  EXPECT_EQ(onlinetest::textOf(r, "orbital_eccen_formatted"), "0.00") << "no degree sign";
  EXPECT_EQ(onlinetest::textOf(r, "orbital_inc_formatted"), "84.40°");
  EXPECT_EQ(onlinetest::textOf(r, "planet_period_formatted"), "0.84 days");
  EXPECT_EQ(onlinetest::textOf(r, "planet_distance_formatted"), "0.017 AU");
  EXPECT_EQ(onlinetest::textOf(r, "star_radius_formatted"), "1.065 sun");
  EXPECT_EQ(onlinetest::textOf(r, "planet_radius_formatted"), "1.47 earth");
  EXPECT_EQ(onlinetest::textOf(r, "star_mass_formatted"), "n/a") << "an empty cell";
  // The table has no distance column at all, and a missing column reads the same as an empty cell.
  EXPECT_EQ(onlinetest::textOf(r, "star_distance_formatted"), "n/a");
  // The archive's RA is in degrees, and 285.679 / 15 = 19.05 hours.
  EXPECT_EQ(onlinetest::textOf(r, "ra_dec_formatted").substr(0, 3), "19h") << onlinetest::textOf(r, "ra_dec_formatted");
  // Only the presence of a text is checked, because rise and set depend on the observer's place,
  // which this test does not set.
  EXPECT_NE(onlinetest::textOf(r, "rise_set_formatted"), "<absent>");
  EXPECT_TRUE(OVExoplanets::getObject().getExoplanetRecordsForName("K00087.01").empty());
}

TEST_F(ExoplanetTest, ConfirmedRowsAreRemappedAndFormatted) {
  answerWith(table({"pl_hostname", "pl_letter", "st_dist", "pl_trandur", "pl_trandep", "pl_disc", "pl_discmethod",
                    "pl_orbeccen", "ra", "dec", "st_vj", "pl_masse"},
                   {{"HD 80606", "b", "10", "0.1", "1.1", "2009", "rv", "0.93", "140.66", "50.6", "9.06", "1300.5"},
                    {"HD 80606", "c", "", "0", "0", "", "astrometry", "", "140.66", "50.6", "", ""}}),
             {"HD 80606"}, 2);
  // The look-up goes by the host star: asking for planet b also returns planet c of the same star.
  std::vector<ov::Dict> records = OVExoplanets::getObject().getExoplanetRecordsForName("HD 80606 b");
  ASSERT_EQ(records.size(), 2u);
  const ov::Dict& b = records[0];
  EXPECT_EQ(onlinetest::textOf(b, "displayname"), "HD 80606 b");
  // The distance column is in parsecs: 10 * 3.2616 = 32.62 light years.
  EXPECT_EQ(onlinetest::textOf(b, "star_distance_formatted"), "32.62 (light years)");
  // Rows with a pl_hostname keep the duration in days, whereas candidate rows show hours.
  EXPECT_EQ(onlinetest::textOf(b, "planet_transit_duration_formatted"), "0.10 days");
  EXPECT_EQ(onlinetest::textOf(b, "planet_transit_depth"), "1.100%") << "percent as is";
  EXPECT_EQ(onlinetest::textOf(b, "pl_disc"), "2009");
  // The short code "rv" is spelled out; a method without a known code, such as "astrometry" in the
  // second row, passes through unchanged.
  EXPECT_EQ(onlinetest::textOf(b, "pl_discmethod"), "Radial velocity");
  EXPECT_EQ(onlinetest::textOf(b, "orbital_eccen_formatted"), "0.93");
  // The served table has no such column, so the value is filled in while the row is remapped.
  EXPECT_EQ(onlinetest::textOf(b, "koi_disposition"), "CONFIRMED");
  EXPECT_EQ(onlinetest::textOf(b, "star_mag_formatted"), "9.06");
  EXPECT_EQ(onlinetest::textOf(b, "mass_earth_formatted"), "1300.50 earth");
  const ov::Dict& c = records[1];
  // A duration or depth of "0" counts as not known and gives "n/a", the same as the empty
  // discovery year.
  EXPECT_EQ(onlinetest::textOf(c, "planet_transit_duration_formatted"), "n/a");
  EXPECT_EQ(onlinetest::textOf(c, "planet_transit_depth"), "n/a");
  EXPECT_EQ(onlinetest::textOf(c, "pl_disc"), "n/a");
  EXPECT_EQ(onlinetest::textOf(c, "pl_discmethod"), "astrometry");
  // Rows without a host name take hd_name and have their columns remapped.
  std::vector<ov::Dict> rows{ov::Dict{{"hd_name", "HD 1"}, {"pl_trandur", "0.5"}, {"pl_rade", "2.0"}}};
  OVExoplanets::postParseProcessing(rows);
  // The remapped column is in hours, so half a day becomes 0.5 * 24 = 12.00.
  EXPECT_EQ(onlinetest::textOf(rows[0], "koi_duration"), "12.00");
  EXPECT_EQ(onlinetest::textOf(rows[0], "planet_transit_duration_formatted"), "12.00 hours");
  // The radius keeps the digits of its cell and only gains the unit: "2.0" is not rewritten as
  // "2.00".
  EXPECT_EQ(onlinetest::textOf(rows[0], "planet_radius_formatted"), "2.0 earth");
  // A record without any name.
  std::vector<ov::Dict> nameless{ov::Dict{}};
  OVExoplanets::postParseProcessing(nameless);
  EXPECT_EQ(onlinetest::textOf(nameless[0], "displayname"), "Exoplanet error");
}

// Rise and set come from the archive's degrees: seen from 50 degrees north a
// star at Dec +89 never sets and one at +30 rises (30 read as radians would be
// about -81 degrees, never up).
TEST_F(ExoplanetTest, RiseAndSetUseTheDegreesAsDegrees) {
  // The preferences take radians, so the 50 degrees are divided by the degrees in one radian,
  // giving about 0.873.
  OVPrefs::getObject().setLatLong(3, static_cast<float>(50 / 57.29577951308232), 0, std::nullopt);
  // From latitude 50 a star stays up when its declination is above 90 - 50 = 40. So +89 never
  // sets, and +30 must have times.
  std::vector<ov::Dict> rows{ov::Dict{{"pl_hostname", "Polar"}, {"ra", "10"}, {"dec", "89"}},
                             ov::Dict{{"pl_hostname", "Mid"}, {"ra", "10"}, {"dec", "30"}}};
  OVExoplanets::postParseProcessing(rows);
  EXPECT_EQ(onlinetest::textOf(rows[0], "rise_set_formatted"), "Object always visible");
  // A colon means that a clock time is shown instead of one of the fixed sentences.
  EXPECT_NE(onlinetest::textOf(rows[1], "rise_set_formatted").find(':'), std::string::npos)
      << onlinetest::textOf(rows[1], "rise_set_formatted");
}

TEST_F(ExoplanetTest, ABrokenAnswerKeepsTheRecords) {
  answerWith(table({"pl_hostname", "pl_letter"}, {{"WASP-12", "b"}}), {"WASP-12"}, 2);
  // The TR is never closed, so the answer arrives normally but is not well-formed.
  web.serve("/broken/cgi-bin/nstedAPI/nph-nstedAPI", "<VOTABLE><TABLE><TR><TD>x</TD></TABLE>");
  ov::UserDefaults::standard().set(OVExoplanets::kServerKey, web.url("/broken"));
  OVExoplanets::getObject().fetchData({"WASP-12"}, 2);
  ASSERT_TRUE(waitFor([this] { return web.count("/broken/cgi-bin/nstedAPI/nph-nstedAPI") == 1; }));
  // Nothing new is posted for this answer, so there is no notification to wait for. Once the
  // request has been counted, settling gives the answer time to be handled before the records are
  // checked.
  settle();
  EXPECT_EQ(OVExoplanets::getObject().getExoplanetRecordsForName("WASP-12").size(), 1u);
  // A cell beyond the declared columns is ignored.
  const std::string extraCell = "<T><FIELD name='a'/><TR><TD>1</TD><TD>2</TD></TR></T>";
  // The root is a plain T, so the parser needs neither the VOTABLE nor the TABLEDATA wrapping to
  // find fields and rows.
  auto parsed = OVExoplanets::parseTable(extraCell.data(), extraCell.size());
  ASSERT_TRUE(parsed);
  // The second cell has no field to name it, which leaves one entry. at(0) throws if the row
  // itself is missing.
  EXPECT_EQ(parsed->rows.at(0).size(), 1u);
}
