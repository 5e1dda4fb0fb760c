// A save of several records that the server takes in part: what it took
// stays taken (never deleted or put back), what it did not take fails alone
// with its reason. Every kind of answer a document can get, against a
// scripted server (rows the real one cannot be made to write) and the test
// server (its rules, its size limit, another device's write), both for a
// store sent whole to a database made anew and for an ordinary save.

#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "CloudTestSupport.h"
#include "platform/cloud/CouchDatabase.h"
#include "platform/net/HttpClient.h"
#include "support/CouchServer.h"
#include "support/LoopbackServer.h"
#include "support/TestSupport.h"

// The test sources are built together: names of their own.
namespace saveinpart {

using namespace cloudtest;
using json = nlohmann::json;

const ZoneID kPartZone{"orvane"};
const std::vector<std::string> kNames{"ATTR1", "ATTR2", "ATTR3", "ATTR4"};
constexpr char kRefused[] = "ATTR2";

// How the server answers the one record it does not take.
enum class Kind { Forbidden, Unauthorized, Conflict, UnknownError, LeftOut, TooLarge, TooLargeByAProxy };

struct KindCase {
  const char* name;
  Kind kind;
  int item;  // the error item the record gets
};

// clang-format off
const std::vector<KindCase> kKinds = {
    {"forbidden",        Kind::Forbidden,    kServerRejectedRequest},
    {"unauthorized",     Kind::Unauthorized, kServerRejectedRequest},
    {"conflict",         Kind::Conflict,     kServerRecordChanged},
    {"an unknown error", Kind::UnknownError, kServerRejectedRequest},
    {"no row",           Kind::LeftOut,      kServerRecordChanged},
    {"too large",        Kind::TooLarge,     kServerRejectedRequest},
    {"too large, said by a proxy in HTML", Kind::TooLargeByAProxy, kServerRejectedRequest},
};
// clang-format on

// The save as the sync sends it: the whole store to a database made anew
// (the tags of the database that went, which the new one does not know), or
// a change of records the server holds at the tags sent.
enum class Shape { Resend, Ordinary };

std::vector<CloudRecord> saveOf(Shape shape, const std::map<std::string, std::string>& tags, bool large = false) {
  std::vector<CloudRecord> out;
  for (const std::string& name : kNames) {
    ov::Dict fields{{"m_Favorite", 1}, {"m_Viewed", 1}};
    if (large && name == kRefused) fields["m_Note"] = std::string(20000, 'x');
    out.push_back(record(name, fields, shape == Shape::Resend ? "1-gone" : tags.at(name)));
  }
  return out;
}

std::string itemsOf(const CloudError& e) {
  std::string out;
  for (const auto& i : e.items) out += " " + i.item + "=" + std::to_string(i.code);
  return out;
}

// The answer the save gets: one item, for the refused record, and the rest
// saved with the server's new revisions.
void expectTakenInPart(const Saved& s, int item, const std::map<std::string, std::string>& written) {
  EXPECT_EQ(s.error.code, kPartialFailure) << s.error.message;
  ASSERT_EQ(s.error.items.size(), 1u) << "items:" << itemsOf(s.error);
  EXPECT_EQ(s.error.items[0].item, kRefused);
  EXPECT_EQ(s.error.items[0].code, item);
  std::map<std::string, std::string> saved;
  for (const auto& r : s.saved) saved[r.recordID.recordName] = r.changeTag;
  EXPECT_EQ(saved.size(), 3u) << "what the server took is not answered as saved";
  for (const auto& [name, rev] : written) {
    if (name != kRefused) {
      EXPECT_EQ(saved[name], rev) << name;
    }
  }
}

// ==================================================================== scripted server

// A server that takes every document but one, which gets the row of `kind`;
// it keeps every _bulk_docs it was sent.
class PartServer {
 public:
  PartServer(Kind kind, Shape shape) : m_Kind(kind), m_Shape(shape) {
    const std::string db = "/" + CouchDatabase::databaseName("me", "orvane");
    m_Server.any(db + "/_all_docs", [this](const ovtest::WebRequest& r) { return allDocs(r); });
    m_Server.any(db + "/_bulk_docs", [this](const ovtest::WebRequest& r) { return bulkDocs(r); });
  }
  std::string url() const { return m_Server.url(); }
  std::vector<json> writes() {
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_Writes;
  }
  std::map<std::string, std::string> written() {
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_Written;
  }

 private:
  static std::string revOf(const std::string& name, int generation) { return std::to_string(generation) + "-" + name; }
  static json doc(const std::string& name, const std::string& rev) {
    return {{"_id", name},
            {"_rev", rev},
            {"recordType", "AttributedObject"},
            {"fields", {{"m_Favorite", {{"type", "integer"}, {"value", "1"}}}}}};
  }
  ovtest::WebAnswer allDocs(const ovtest::WebRequest& r) {
    const json keys = json::parse(r.body).at("keys");
    json rows = json::array();
    std::lock_guard<std::mutex> lock(m_Lock);
    for (const auto& key : keys) {
      const std::string name = key.get<std::string>();
      // After the save: another device's version of the conflicting record.
      if (m_Saved && name == kRefused) {
        rows.push_back({{"key", name}, {"id", name}, {"value", {{"rev", "3-other"}}}, {"doc", doc(name, "3-other")}});
      } else if (m_Shape == Shape::Resend) {
        rows.push_back({{"key", name}, {"error", "not_found"}});
      } else {
        rows.push_back(
            {{"key", name}, {"id", name}, {"value", {{"rev", revOf(name, 1)}}}, {"doc", doc(name, revOf(name, 1))}});
      }
    }
    return ovtest::WebAnswer::content(json{{"rows", rows}}.dump(), "application/json");
  }
  ovtest::WebAnswer bulkDocs(const ovtest::WebRequest& r) {
    const json docs = json::parse(r.body).at("docs");
    std::lock_guard<std::mutex> lock(m_Lock);
    m_Writes.push_back(docs);
    json rows = json::array();
    for (const auto& d : docs) {
      const std::string name = d.at("_id").get<std::string>();
      if (name == kRefused) {
        switch (m_Kind) {
          case Kind::Forbidden: rows.push_back({{"id", name}, {"error", "forbidden"}, {"reason", "closed"}}); continue;
          case Kind::Unauthorized:
            rows.push_back({{"id", name}, {"error", "unauthorized"}, {"reason", "not yours"}});
            continue;
          case Kind::Conflict:
            rows.push_back({{"id", name}, {"error", "conflict"}, {"reason", "Document update conflict."}});
            continue;
          case Kind::UnknownError:
            rows.push_back({{"id", name}, {"error", "no_such_thing"}, {"reason", "what the server made up"}});
            continue;
          case Kind::LeftOut: continue;
          case Kind::TooLarge: {
            ovtest::WebAnswer a = ovtest::WebAnswer::content(
                R"({"error":"too_large","reason":"the request entity is too large"})", "application/json");
            a.status = 413;
            return a;
          }
          case Kind::TooLargeByAProxy: {
            ovtest::WebAnswer a = ovtest::WebAnswer::content(
                "<html><body><h1>413 Request Entity Too Large</h1></body></html>", "text/html");
            a.status = 413;
            return a;
          }
        }
      }
      const int generation = d.contains("_rev") ? 2 : 1;
      m_Written[name] = revOf(name, generation) + "new";
      rows.push_back({{"ok", true}, {"id", name}, {"rev", m_Written[name]}});
    }
    m_Saved = true;
    return ovtest::WebAnswer::content(rows.dump(), "application/json");
  }

  Kind m_Kind;
  Shape m_Shape;
  std::mutex m_Lock;
  std::vector<json> m_Writes;
  std::map<std::string, std::string> m_Written;
  bool m_Saved = false;
  ovtest::LoopbackServer m_Server;
};

// Each kind of answer the refused record gets leaves the other three saved,
// with nothing sent to take them back; a request the server finds too large
// goes again in halves until the large record stands alone.
TEST(CouchSaveInPart, EachKindOfRowFailsOnlyItsRecord) {
  for (const Shape shape : {Shape::Resend, Shape::Ordinary}) {
    for (const KindCase& c : kKinds) {
      SCOPED_TRACE(std::string(c.name) + (shape == Shape::Resend ? ", the whole store sent anew" : ", a change"));
      PartServer server(c.kind, shape);
      CouchDatabase cloud(server.url(), "me");
      std::map<std::string, std::string> tags;
      for (const std::string& name : kNames) tags[name] = "1-" + name;
      const Saved s = save(cloud, saveOf(shape, tags));
      expectTakenInPart(s, c.item, server.written());
      if (c.item == kServerRejectedRequest) {
        EXPECT_NE(s.error.message.find(kRefused), std::string::npos) << s.error.message;
      }
      const bool tooLarge = c.kind == Kind::TooLarge || c.kind == Kind::TooLargeByAProxy;
      if (tooLarge) {
        EXPECT_NE(s.error.message.find("too large"), std::string::npos) << s.error.message;
      }
      if (c.kind == Kind::Conflict) {
        const bool withServers = !s.error.items.empty() && s.error.items[0].serverRecord;
        EXPECT_TRUE(withServers && s.error.items[0].serverRecord->changeTag == "3-other")
            << "the conflict does not carry the other device's version";
      }
      // Every write carries the records sent, never a deletion or an older version.
      for (const json& docs : server.writes())
        for (const json& d : docs) EXPECT_FALSE(d.value("_deleted", false)) << d.dump();
      const size_t writes = server.writes().size();
      if (tooLarge) {
        EXPECT_LE(writes, 5u) << "four records halve to the large one in at most five requests";
      } else {
        EXPECT_EQ(writes, 1u);
      }
    }
  }
}

// ==================================================================== the test server

class CouchSaveInPartTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(ovtest::CouchServer::shared().running()) << ovtest::CouchServer::shared().error();
  }
  void TearDown() override { ovtest::CouchServer::shared().setMaxDocumentSize(0); }

  ov::HttpResponse raw(const std::string& user, const std::string& method, const std::string& path) {
    ov::HttpClient http;
    ov::HttpRequest r;
    r.url = ovtest::CouchServer::shared().url() + "/" + CouchDatabase::databaseName(user, "orvane") + path;
    r.method = method;
    return http.send(r);
  }
};

// The test server refuses one of four records by its rules (forbidden,
// unauthorized), finds it too large, or another device writes it between the
// save's read and its write. The other three stay live on the server with no
// deleted revision in their history, and the other device, fetching, sees
// them and no deletion.
TEST_F(CouchSaveInPartTest, TheServerKeepsWhatItTookAndTheOtherDeviceSeesNoDeletion) {
  const std::vector<KindCase> cases = {kKinds[0], kKinds[1], kKinds[2], kKinds[5]};
  for (const Shape shape : {Shape::Resend, Shape::Ordinary}) {
    for (const KindCase& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (shape == Shape::Resend ? ", the whole store sent anew" : ", a change"));
      const std::string user = ovtest::uniqueUser("inpart");
      const std::string db = CouchDatabase::databaseName(user, "orvane");
      CouchDatabase mine(ovtest::CouchServer::shared().url(), user);
      CouchDatabase other(ovtest::CouchServer::shared().url(), user);
      ASSERT_FALSE(makeZone(mine, kPartZone));
      std::map<std::string, std::string> tags;
      std::vector<CloudRecord> first;
      for (const std::string& name : kNames) first.push_back(record(name, {{"m_Favorite", 1}}));
      const Saved before = save(mine, first);
      ASSERT_FALSE(before.error) << before.error.message;
      for (const auto& r : before.saved) tags[r.recordID.recordName] = r.changeTag;
      if (shape == Shape::Resend) {
        ASSERT_EQ(raw(user, "DELETE", "").status, 200);
        ASSERT_FALSE(makeZone(mine, kPartZone));
      }
      const Page seen = fetchPage(other, kPartZone, std::nullopt);
      ASSERT_FALSE(seen.error) << seen.error.message;

      switch (c.kind) {
        case Kind::Forbidden:
        case Kind::Unauthorized:
          ASSERT_TRUE(ovtest::CouchServer::shared().setRejection(
              db, kRefused, "closed to marks", c.kind == Kind::Forbidden ? "forbidden" : "unauthorized"));
          break;
        case Kind::Conflict:
          mine.setBeforeWriteHook([&] {
            mine.setBeforeWriteHook(nullptr);
            const std::string tag = shape == Shape::Resend ? "" : tags[kRefused];
            EXPECT_FALSE(save(other, {record(kRefused, {{"m_Viewed", 0}}, tag)}).error);
          });
          break;
        case Kind::TooLarge: ASSERT_TRUE(ovtest::CouchServer::shared().setMaxDocumentSize(8000)); break;
        default: break;
      }
      const Saved s = save(mine, saveOf(shape, tags, c.kind == Kind::TooLarge));
      ovtest::CouchServer::shared().setMaxDocumentSize(0);
      std::map<std::string, std::string> written;
      for (const auto& r : s.saved) written[r.recordID.recordName] = r.changeTag;
      expectTakenInPart(s, c.item, written);

      std::map<std::string, ov::Dict> onServer;
      for (auto& r : fetchPage(other, kPartZone, std::nullopt).changed) onServer[r.recordID.recordName] = r.fields;
      const Page after = fetchPage(other, kPartZone, seen.token);
      for (const std::string& name : kNames) {
        if (name == kRefused) continue;
        EXPECT_EQ(onServer[name], (ov::Dict{{"m_Favorite", 1}, {"m_Viewed", 1}})) << name << " is not live";
        EXPECT_EQ(ovtest::CouchServer::shared().deletedRevision(db, name), "") << name << " was deleted on the server";
        for (const auto& gone : after.deleted) EXPECT_NE(gone.recordName, name) << "the other device deletes it";
      }
    }
  }
}

}  // namespace saveinpart
