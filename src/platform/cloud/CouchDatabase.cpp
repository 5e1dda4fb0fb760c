#include "platform/cloud/CouchDatabase.h"

#include <curl/curl.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>
#include <random>
#include <set>

#include "platform/foundation/Log.h"
#include "platform/net/LoggedAddress.h"

namespace ov::cloud {

using json = nlohmann::json;

namespace {

constexpr char kInstanceDoc[] = "_local/orvane-instance";
constexpr double kWatchPollSeconds = 25;

std::string hex(const uint8_t* bytes, size_t n) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  out.reserve(2 * n);
  for (size_t i = 0; i < n; ++i) {
    out += digits[bytes[i] >> 4];
    out += digits[bytes[i] & 15];
  }
  return out;
}

std::optional<Data> unhex(const std::string& text) {
  if (text.size() % 2) return std::nullopt;
  Data out;
  out.reserve(text.size() / 2);
  auto digit = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
  };
  for (size_t i = 0; i < text.size(); i += 2) {
    const int hi = digit(text[i]), lo = digit(text[i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    out.push_back(static_cast<uint8_t>(hi * 16 + lo));
  }
  return out;
}

std::string escapeURL(const std::string& text) {
  std::string out;
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
      out += static_cast<char>(c);
    } else {
      const uint8_t b = c;
      out += '%';
      out += hex(&b, 1);
    }
  }
  return out;
}

std::string randomName() {
  std::random_device device;
  uint8_t bytes[16];
  for (auto& b : bytes) b = static_cast<uint8_t>(device());
  return hex(bytes, sizeof bytes);
}

// A field as the document holds it: {"type": ..., "value": ...}.
json fieldJson(const Value& v) {
  switch (v.type()) {
    case Value::Type::String: return {{"type", "string"}, {"value", *v.string()}};
    // As decimal text: a server in JavaScript keeps numbers as doubles.
    case Value::Type::Integer: return {{"type", "integer"}, {"value", std::to_string(*v.intValue())}};
    case Value::Type::Bool: return {{"type", "boolean"}, {"value", v.toBool()}};
    case Value::Type::Real: {
      const double d = v.toDouble();
      if (std::isfinite(d)) return {{"type", "double"}, {"value", d}};
      return {{"type", "double"}, {"value", std::isnan(d) ? "nan" : (d > 0 ? "inf" : "-inf")}};
    }
    case Value::Type::Date: return {{"type", "date"}, {"value", v.date()->seconds}};
    case Value::Type::Data: return {{"type", "bytes"}, {"value", hex(v.data()->data(), v.data()->size())}};
    default: return nullptr;
  }
}

std::optional<Value> fieldValue(const json& f) {
  if (!f.is_object()) return std::nullopt;
  auto t = f.find("type");
  auto v = f.find("value");
  if (t == f.end() || v == f.end() || !t->is_string()) return std::nullopt;
  const std::string& type = t->get_ref<const std::string&>();
  if (type == "string" && v->is_string()) {
    Value out(v->get<std::string>());
    if (!isText(out)) return std::nullopt;
    return out;
  }
  if (type == "integer" && v->is_string()) {
    const std::string& s = v->get_ref<const std::string&>();
    int64_t n = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
    if (ec != std::errc() || end != s.data() + s.size() || s.empty()) return std::nullopt;
    return Value(n);
  }
  if (type == "boolean" && v->is_boolean()) return Value(v->get<bool>());
  if (type == "double" && v->is_number()) return Value(v->get<double>());
  if (type == "double" && v->is_string()) {
    const std::string& s = v->get_ref<const std::string&>();
    if (s == "nan") return Value(std::nan(""));
    if (s == "inf") return Value(HUGE_VAL);
    if (s == "-inf") return Value(-HUGE_VAL);
    return std::nullopt;
  }
  if (type == "date" && v->is_number()) return Value(Date{v->get<double>()});
  if (type == "bytes" && v->is_string()) {
    auto bytes = unhex(v->get<std::string>());
    if (!bytes) return std::nullopt;
    return Value(std::move(*bytes));
  }
  return std::nullopt;
}

std::optional<CloudRecord> recordFromJson(const json& doc, const ZoneID& zone) {
  if (!doc.is_object()) return std::nullopt;
  auto id = doc.find("_id");
  auto rev = doc.find("_rev");
  auto type = doc.find("recordType");
  auto fields = doc.find("fields");
  if (id == doc.end() || rev == doc.end() || type == doc.end() || fields == doc.end() || !id->is_string() ||
      !rev->is_string() || !type->is_string() || !fields->is_object())
    return std::nullopt;
  CloudRecord r;
  r.recordID = RecordID{id->get<std::string>(), zone};
  r.changeTag = rev->get<std::string>();
  r.recordType = type->get<std::string>();
  if (!isText(r.recordID.recordName) || !isText(r.changeTag) || !isText(r.recordType)) return std::nullopt;
  for (const auto& [key, f] : fields->items()) {
    auto v = fieldValue(f);
    if (!v || !isText(Value(key))) return std::nullopt;
    r.fields[key] = std::move(*v);
  }
  return r;
}

json documentJson(const CloudRecord& r) {
  json fields = json::object();
  for (const auto& [key, v] : r.fields) {
    json f = fieldJson(v);
    if (!f.is_null()) fields[key] = std::move(f);
  }
  json doc = {{"_id", r.recordID.recordName}, {"recordType", r.recordType}, {"fields", std::move(fields)}};
  if (!r.changeTag.empty()) doc["_rev"] = r.changeTag;
  return doc;
}

// Whether the server's record already holds every field of the save.
bool holdsSave(const CloudRecord& server, const CloudRecord& save) {
  if (server.recordType != save.recordType) return false;
  for (const auto& [key, v] : save.fields) {
    const Value* s = server.field(key);
    if (v.isNull() ? s != nullptr : (!s || !(*s == v))) return false;
  }
  return true;
}

// JSON text with every escaped UTF-16 surrogate that is not one of a pair
// made U+FFFD: a server may store and send one (JavaScript strings hold
// them), and the parser refuses the whole answer for it, so one document
// would stop every fetch.
template <class Bytes>
std::string mendSurrogates(const Bytes& in) {
  std::string out(in.begin(), in.end());
  auto code = [&](size_t at) -> int {
    if (at + 6 > out.size() || out[at] != '\\' || out[at + 1] != 'u') return -1;
    int v = 0;
    for (size_t i = at + 2; i < at + 6; ++i) {
      const char c = out[i];
      const int d = c >= '0' && c <= '9'   ? c - '0'
                    : c >= 'a' && c <= 'f' ? c - 'a' + 10
                    : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                           : -1;
      if (d < 0) return -1;
      v = v * 16 + d;
    }
    return v;
  };
  bool inString = false;
  for (size_t i = 0; i < out.size(); ++i) {
    if (out[i] == '"') {
      inString = !inString;
    } else if (inString && out[i] == '\\') {
      const int c = code(i);
      if (c < 0) {
        ++i;  // an escaped character
        continue;
      }
      if (c >= 0xD800 && c <= 0xDBFF) {
        const int low = code(i + 6);
        if (low >= 0xDC00 && low <= 0xDFFF) {
          i += 11;
          continue;
        }
        out.replace(i + 2, 4, "fffd");
      } else if (c >= 0xDC00 && c <= 0xDFFF) {
        out.replace(i + 2, 4, "fffd");
      }
      i += 5;
    }
  }
  return out;
}

bool isLoopback(const std::string& host) {
  if (host == "localhost" || host == "::1" || host == "[::1]") return true;
  return host.rfind("127.", 0) == 0 && host.find_first_not_of("0123456789.") == std::string::npos;
}

}  // namespace

std::optional<CloudRecord> recordFromDocument(const std::string& text, const ZoneID& zone) {
  json doc = json::parse(mendSurrogates(text), nullptr, false);
  if (doc.is_discarded()) return std::nullopt;
  return recordFromJson(doc, zone);
}

std::string documentOf(const CloudRecord& record) { return documentJson(record).dump(); }

ChangeToken makeCouchToken(const std::string& instance, const std::string& seqJson) {
  json seq = json::parse(seqJson, nullptr, false);
  const std::string text = json{{"instance", instance}, {"seq", seq.is_discarded() ? json() : seq}}.dump();
  return ChangeToken(text.begin(), text.end());
}

bool readCouchToken(const ChangeToken& token, std::string& instance, std::string& seqJson) {
  json t = json::parse(token.begin(), token.end(), nullptr, false);
  if (!t.is_object()) return false;
  auto i = t.find("instance");
  auto s = t.find("seq");
  if (i == t.end() || s == t.end() || !i->is_string() || !(s->is_string() || s->is_number_unsigned())) return false;
  instance = i->get<std::string>();
  seqJson = s->dump();
  return true;
}

// ==================================================================== requests

struct CouchDatabase::Answer {
  long status = 0;
  json body;
  CloudError error;
};

CouchDatabase::CouchDatabase(std::string server, std::string user, PasswordSource password)
    : m_Server(std::move(server)),
      m_User(std::move(user)),
      m_PasswordSource(std::move(password)),
      m_Queue("cloud.couchdb") {
  while (!m_Server.empty() && m_Server.back() == '/') m_Server.pop_back();
  m_Refusal = refusalOf(m_Server);
}

CouchDatabase::~CouchDatabase() { cancelAll(); }

std::string CouchDatabase::refusalOf(const std::string& server) {
  CURLU* url = curl_url();
  std::string refusal;
  char* scheme = nullptr;
  char* host = nullptr;
  if (curl_url_set(url, CURLUPART_URL, server.c_str(), 0) != CURLUE_OK ||
      curl_url_get(url, CURLUPART_SCHEME, &scheme, 0) != CURLUE_OK ||
      curl_url_get(url, CURLUPART_HOST, &host, 0) != CURLUE_OK) {
    refusal = "the cloud server's address \"" + loggedAddress(server) + "\" is not an address";
  } else if (std::string(scheme) == "http") {
    if (!isLoopback(host))
      refusal = "the cloud server " + loggedAddress(host) + " must be reached over https: plain http is refused";
  } else if (std::string(scheme) != "https") {
    refusal = "the cloud server's address must start with https://";
  }
  curl_free(scheme);
  curl_free(host);
  curl_url_cleanup(url);
  return refusal;
}

std::string CouchDatabase::databaseName(const std::string& user, const std::string& zone) {
  auto escape = [](const std::string& text) {
    std::string out;
    for (unsigned char c : text) {
      if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
        out += static_cast<char>(c);
      } else {
        const uint8_t b = c;
        out += '_' + hex(&b, 1);
      }
    }
    return out;
  };
  return "orvane-" + escape(user) + "-" + escape(zone);
}

std::string CouchDatabase::database(const ZoneID& zone) const {
  return databaseName(zone.ownerName == kCurrentUserName ? m_User : zone.ownerName, zone.zoneName);
}

void CouchDatabase::setPageSize(int records) { m_PageSize = std::max(1, records); }

void CouchDatabase::setTimeouts(double connect, double total) {
  m_ConnectTimeout = connect;
  m_TotalTimeout = total;
}

CouchDatabase::Answer CouchDatabase::call(const std::string& method, const std::string& path, const std::string& body) {
  Answer a;
  if (!m_CredentialsRead) {
    m_CredentialsRead = true;
    if (m_PasswordSource)
      if (auto password = m_PasswordSource(m_Server, m_User)) m_Credentials = m_User + ":" + *password;
  }
  HttpRequest request;
  request.url = m_Server + "/" + path;
  request.method = method;
  request.body = body;
  request.connectTimeout = m_ConnectTimeout.load();
  request.totalTimeout = m_TotalTimeout.load();
  request.maxBytes = kMaxAnswerBytes;
  if (m_Credentials) request.userPassword = *m_Credentials;
  ++m_Requests;
  HttpResponse response = m_Http.send(request);
  a.status = response.status;
  if (!response.ok) {
    a.error = CloudError::make(m_Cancelled ? kOperationCancelled : kNetworkFailure,
                               "the cloud server cannot be reached: " + response.error);
    return a;
  }
  if (a.status == 401 || a.status == 403) {
    m_CredentialsRead = false;  // read again before the next request: the user may have mended it
    a.error = CloudError::make(kNotAuthenticated, "the cloud server refused the user \"" + m_User + "\" (HTTP " +
                                                      std::to_string(a.status) + ")");
    return a;
  }
  if (a.status >= 500) {
    a.error = CloudError::make(kServiceUnavailable, "the cloud server failed (HTTP " + std::to_string(a.status) + ")");
    return a;
  }
  a.body = json::parse(mendSurrogates(response.body), nullptr, false);
  if (a.body.is_discarded()) {
    a.error = CloudError::make(kServiceUnavailable,
                               "the cloud server's answer is not JSON (HTTP " + std::to_string(a.status) + ")");
    return a;
  }
  if (a.status >= 400 && a.status != 404 && a.status != 409 && a.status != 412) {
    a.error = CloudError::make(kServiceUnavailable,
                               "the cloud server refused a request (HTTP " + std::to_string(a.status) + ")");
  }
  return a;
}

CloudError CouchDatabase::preflight(Operation operation) {
  if (m_Cancelled) return CloudError::make(kOperationCancelled, "cancelled");
  {
    std::lock_guard<std::mutex> lock(m_InjectLock);
    ++m_Asked[operation];
    auto it = m_Injected.find(operation);
    if (it != m_Injected.end() && it->second.second > 0) {
      const int code = it->second.first;
      if (--it->second.second == 0) m_Injected.erase(it);
      return CloudError::make(code, "injected");
    }
  }
  if (!m_SignedIn) return CloudError::make(kNotAuthenticated, "no account is signed in");
  if (!m_Refusal.empty()) return CloudError::make(kNetworkUnavailable, m_Refusal);
  return {};
}

void CouchDatabase::injectError(Operation operation, int code, int times) {
  std::lock_guard<std::mutex> lock(m_InjectLock);
  m_Injected[operation] = {code, times};
}

void CouchDatabase::failFetchAfterRecords(int records, int code) {
  std::lock_guard<std::mutex> lock(m_InjectLock);
  m_FailAfterRecords = records;
  m_FailAfterCode = code;
}

void CouchDatabase::setSignedIn(bool signedIn) { m_SignedIn = signedIn; }

int CouchDatabase::operationCount(Operation operation) const {
  std::lock_guard<std::mutex> lock(m_InjectLock);
  auto it = m_Asked.find(operation);
  return it == m_Asked.end() ? 0 : it->second;
}

void CouchDatabase::setBeforeWriteHook(std::function<void()> hook) {
  std::lock_guard<std::mutex> lock(m_InjectLock);
  m_BeforeWrite = std::move(hook);
}

void CouchDatabase::setAfterWriteHook(std::function<void()> hook) {
  std::lock_guard<std::mutex> lock(m_InjectLock);
  m_AfterWrite = std::move(hook);
}

void CouchDatabase::cancelAll() {
  m_Cancelled = true;
  stopWatching();
  m_Http.cancel();
  m_Queue.drain();
}

// ==================================================================== zones

std::optional<std::string> CouchDatabase::instanceOf(const std::string& db, CloudError& error) {
  for (int attempt = 0; attempt < 3; ++attempt) {
    Answer a = call("GET", db + "/" + kInstanceDoc);
    if ((error = a.error)) return std::nullopt;
    if (a.status == 200) {
      auto i = a.body.is_object() ? a.body.find("instance") : a.body.end();
      if (i != a.body.end() && i->is_string()) return i->get<std::string>();
      OV_LOG_WARN("cloud: the database %s has an instance document of the wrong shape; a new one is made", db.c_str());
    } else {
      // Missing: the database is, or it is new (or its marker went).
      Answer exists = call("GET", db);
      if ((error = exists.error)) return std::nullopt;
      if (exists.status == 404) {
        error = CloudError::make(kZoneNotFound, "the cloud database " + db + " does not exist");
        return std::nullopt;
      }
    }
    json marker = {{"instance", randomName()}};
    if (a.status == 200 && a.body.is_object() && a.body.contains("_rev")) marker["_rev"] = a.body["_rev"];
    Answer put = call("PUT", db + "/" + kInstanceDoc, marker.dump());
    if ((error = put.error)) return std::nullopt;
    if (put.status == 200 || put.status == 201) return marker["instance"].get<std::string>();
    // 409: another device made it meanwhile; read theirs.
  }
  error = CloudError::make(kServiceUnavailable, "the cloud database " + db + " has no instance identity");
  return std::nullopt;
}

void CouchDatabase::modifyRecordZones(std::vector<ZoneID> toSave, std::vector<ZoneID> toDelete, ZonesCompletion done) {
  m_Queue.async([this, toSave = std::move(toSave), toDelete = std::move(toDelete), done = std::move(done)] {
    if (CloudError e = preflight(Operation::ModifyZones)) return done({}, {}, e);
    for (const auto& z : toSave) {
      const std::string db = database(z);
      Answer a = call("PUT", db);
      if (a.error) return done({}, {}, a.error);
      if (a.status != 201 && a.status != 202 && a.status != 412)
        return done({}, {}, CloudError::make(kServiceUnavailable, "the cloud database " + db + " could not be made"));
      CloudError e;
      if (!instanceOf(db, e)) return done({}, {}, e);
    }
    for (const auto& z : toDelete) {
      Answer a = call("DELETE", database(z));
      if (a.error) return done({}, {}, a.error);
    }
    done(toSave, toDelete, {});
  });
}

// ==================================================================== changes

void CouchDatabase::fetchRecordChanges(const ZoneID& zone, std::optional<ChangeToken> previous,
                                       FetchChangesHandlers handlers) {
  m_Queue.async([this, zone, previous = std::move(previous), h = std::move(handlers)] {
    if (CloudError e = preflight(Operation::FetchChanges)) return h.completion(std::nullopt, false, e);
    runFetchChanges(zone, previous, h);
  });
}

void CouchDatabase::runFetchChanges(const ZoneID& zone, const std::optional<ChangeToken>& previous,
                                    const FetchChangesHandlers& h) {
  int failAfter = -1, failCode = 0;
  {
    std::lock_guard<std::mutex> lock(m_InjectLock);
    std::swap(failAfter, m_FailAfterRecords);
    failCode = m_FailAfterCode;
  }
  const std::string db = database(zone);
  CloudError error;
  auto instance = instanceOf(db, error);
  if (!instance) return h.completion(std::nullopt, false, error);
  std::string since = "0";
  if (previous) {
    std::string tokenInstance;
    if (!readCouchToken(*previous, tokenInstance, since) || tokenInstance != *instance)
      return h.completion(std::nullopt, false, CloudError::make(kChangeTokenExpired, "change token expired"));
    if (json s = json::parse(since, nullptr, false); s.is_string()) since = s.get<std::string>();
  }
  const int page = m_PageSize.load();
  Answer a =
      call("GET", db + "/_changes?include_docs=true&limit=" + std::to_string(page) + "&since=" + escapeURL(since));
  if (a.error) return h.completion(std::nullopt, false, a.error);
  if (a.status == 404)
    return h.completion(std::nullopt, false, CloudError::make(kZoneNotFound, "the cloud database went"));
  const json& body = a.body;
  if (!body.is_object() || !body.contains("results") || !body["results"].is_array() || !body.contains("last_seq") ||
      !(body["last_seq"].is_string() || body["last_seq"].is_number_unsigned()))
    return h.completion(std::nullopt, false,
                        CloudError::make(kServiceUnavailable, "the cloud server's changes are of the wrong shape"));
  const json& results = body["results"];
  int delivered = 0;
  for (const json& row : results) {
    if (delivered == failAfter)
      return h.completion(std::nullopt, false, CloudError::make(failCode, "injected after records"));
    ++delivered;
    auto id = row.is_object() ? row.find("id") : row.end();
    if (id == row.end() || !id->is_string() || !isText(Value(id->get<std::string>()))) {
      OV_LOG_WARN("cloud: a change from the server without a document name; skipped");
      continue;
    }
    const std::string name = id->get<std::string>();
    if (name.rfind("_design/", 0) == 0) continue;
    auto deleted = row.find("deleted");
    if (deleted != row.end() && deleted->is_boolean() && deleted->get<bool>()) {
      if (h.recordDeleted) h.recordDeleted(RecordID{name, zone});
      continue;
    }
    auto doc = row.find("doc");
    auto record = doc == row.end() ? std::nullopt : recordFromJson(*doc, zone);
    if (!record) {
      OV_LOG_WARN("cloud: document %s on the server is not a record of ours; skipped", name.c_str());
      continue;
    }
    if (h.recordChanged) h.recordChanged(std::move(*record));
  }
  if (delivered == failAfter && failAfter >= 0)
    return h.completion(std::nullopt, false, CloudError::make(failCode, "injected after records"));
  bool more = static_cast<int>(results.size()) >= page;
  if (auto pending = body.find("pending"); pending != body.end() && pending->is_number()) more = *pending > 0;
  h.completion(makeCouchToken(*instance, body["last_seq"].dump()), more, {});
}

// ==================================================================== saves

void CouchDatabase::modifyRecords(std::vector<CloudRecord> toSave, std::vector<RecordID> toDelete,
                                  RecordsCompletion done) {
  m_Queue.async([this, toSave = std::move(toSave), toDelete = std::move(toDelete), done = std::move(done)]() mutable {
    if (CloudError e = preflight(Operation::ModifyRecords)) return done({}, {}, e);
    std::vector<CloudRecord> saved;
    std::vector<RecordID> deleted;
    CloudError error;
    runModifyRecords(toSave, toDelete, saved, deleted, error);
    if (error) return done({}, {}, error);
    done(std::move(saved), std::move(deleted), {});
  });
}

void CouchDatabase::runModifyRecords(std::vector<CloudRecord>& toSave, std::vector<RecordID>& toDelete,
                                     std::vector<CloudRecord>& saved, std::vector<RecordID>& deleted,
                                     CloudError& error) {
  // The server's current documents, by database and name (null: none).
  std::map<std::string, std::map<std::string, json>> current;
  std::set<std::string> tombstones;  // database + "/" + name of records deleted on the server
  std::map<std::string, ZoneID> zones;
  for (const auto& r : toSave) zones[database(r.recordID.zone)] = r.recordID.zone;
  for (const auto& id : toDelete) zones[database(id.zone)] = id.zone;
  for (const auto& [db, zone] : zones) {
    json keys = json::array();
    for (const auto& r : toSave)
      if (r.recordID.zone == zone) keys.push_back(r.recordID.recordName);
    for (const auto& id : toDelete)
      if (id.zone == zone) keys.push_back(id.recordName);
    Answer a = call("POST", db + "/_all_docs?include_docs=true", json{{"keys", keys}}.dump());
    if ((error = a.error)) return;
    if (a.status == 404) {
      error = CloudError::make(kZoneNotFound, zone.zoneName);
      return;
    }
    if (!a.body.is_object() || !a.body.contains("rows") || !a.body["rows"].is_array()) {
      error = CloudError::make(kServiceUnavailable, "the cloud server's documents are of the wrong shape");
      return;
    }
    for (const json& row : a.body["rows"]) {
      if (!row.is_object() || !row.contains("key") || !row["key"].is_string()) continue;
      auto doc = row.find("doc");
      if (row.contains("value") && row["value"].is_object() && row["value"].value("deleted", false))
        tombstones.insert(db + "/" + row["key"].get<std::string>());
      current[db][row["key"].get<std::string>()] =
          doc != row.end() && doc->is_object() && !doc->value("_deleted", false) ? *doc : json();
    }
  }

  // Check every record before anything is written: the save is atomic.
  std::vector<CloudItemError> items;
  std::vector<CloudRecord> merged;
  std::vector<std::pair<std::string, json>> writes;  // database, document
  for (const auto& r : toSave) {
    const std::string db = database(r.recordID.zone);
    const json& doc = current[db][r.recordID.recordName];
    auto server = doc.is_null() ? std::nullopt : recordFromJson(doc, r.recordID.zone);
    if (!doc.is_null() && !server)
      OV_LOG_WARN("cloud: document %s on the server is not a record of ours; replaced", r.recordID.recordName.c_str());
    if (server && server->changeTag != r.changeTag) {
      if (holdsSave(*server, r)) {
        // Sent before, and the answer never came: done already.
        saved.push_back(std::move(*server));
        continue;
      }
      items.push_back({r.recordID.recordName, kServerRecordChanged, server});
      continue;
    }
    if (doc.is_null() && !r.changeTag.empty() && tombstones.count(db + "/" + r.recordID.recordName)) {
      // Deleted elsewhere since this device saw it.
      items.push_back({r.recordID.recordName, kUnknownItem, std::nullopt});
      continue;
    }
    // No trace of it (its database was made again): saved as a new record.
    CloudRecord m = r;
    m.fields = server ? server->fields : Dict{};
    for (const auto& [key, value] : r.fields) {
      if (value.isNull())
        m.fields.erase(key);
      else
        m.fields[key] = value;
    }
    json out = documentJson(m);
    if (doc.is_null())
      out.erase("_rev");
    else
      out["_rev"] = doc["_rev"];
    writes.emplace_back(db, std::move(out));
    merged.push_back(std::move(m));
  }
  if (!items.empty()) {
    for (const auto& r : toSave) {
      const bool failed =
          std::any_of(items.begin(), items.end(), [&](const auto& e) { return e.item == r.recordID.recordName; });
      if (!failed) items.push_back({r.recordID.recordName, kBatchRequestFailed, std::nullopt});
    }
    saved.clear();
    error = CloudError{kPartialFailure, "some records could not be saved", std::move(items)};
    return;
  }
  for (const auto& id : toDelete) {
    const std::string db = database(id.zone);
    const json& doc = current[db][id.recordName];
    if (!doc.is_null())
      writes.emplace_back(db, json{{"_id", id.recordName}, {"_rev", doc["_rev"]}, {"_deleted", true}});
  }
  std::function<void()> hook;
  {
    std::lock_guard<std::mutex> lock(m_InjectLock);
    hook = m_BeforeWrite;
  }
  if (hook) hook();

  // The writes, one _bulk_docs a database; what the server took, by name.
  // Until this save has noted its revisions, the live change worker waits
  // before it tells of a revision it does not know.
  struct InFlight {
    CouchDatabase& cloud;
    explicit InFlight(CouchDatabase& c) : cloud(c) {
      std::lock_guard<std::mutex> lock(cloud.m_OwnLock);
      ++cloud.m_WritesInFlight;
    }
    ~InFlight() {
      {
        std::lock_guard<std::mutex> lock(cloud.m_OwnLock);
        --cloud.m_WritesInFlight;
      }
      cloud.m_OwnSettled.notify_all();
    }
  } inFlight(*this);
  std::map<std::string, std::map<std::string, std::string>> written;  // database, name -> new rev
  std::vector<std::string> refused;
  for (const auto& [db, zone] : zones) {
    json docs = json::array();
    for (const auto& [d, doc] : writes)
      if (d == db) docs.push_back(doc);
    if (docs.empty()) continue;
    Answer a = call("POST", db + "/_bulk_docs", json{{"docs", docs}}.dump());
    if (!a.error && (a.status == 404 || !a.body.is_array()))
      a.error = a.status == 404
                    ? CloudError::make(kZoneNotFound, zone.zoneName)
                    : CloudError::make(kServiceUnavailable, "the cloud server's answer to a save is not a list");
    if (a.error) {
      // Whether the server wrote anything is unknown: the save goes again
      // later, and what the server already holds is then taken as done.
      error = a.error;
      break;
    }
    for (const json& row : a.body) {
      if (!row.is_object() || !row.contains("id") || !row["id"].is_string()) continue;
      const std::string name = row["id"].get<std::string>();
      if (row.contains("rev") && row["rev"].is_string() && !row.contains("error"))
        written[db][name] = row["rev"].get<std::string>();
      else
        refused.push_back(name);
    }
    for (const json& doc : docs)
      if (!written[db].count(doc["_id"].get<std::string>()) &&
          std::find(refused.begin(), refused.end(), doc["_id"].get<std::string>()) == refused.end())
        refused.push_back(doc["_id"].get<std::string>());
  }
  {
    std::lock_guard<std::mutex> lock(m_InjectLock);
    hook = m_AfterWrite;
  }
  if (hook) hook();
  if (!error && refused.empty()) {
    {
      std::lock_guard<std::mutex> lock(m_OwnLock);
      if (m_OwnRevisions.size() > 100000) m_OwnRevisions.clear();
      for (const auto& [db, revs] : written)
        for (const auto& [name, rev] : revs) m_OwnRevisions.insert(db + "/" + name + "@" + rev);
    }
    for (auto& m : merged) {
      m.changeTag = written[database(m.recordID.zone)][m.recordID.recordName];
      saved.push_back(std::move(m));
    }
    deleted = toDelete;
    return;
  }
  if (error) {
    saved.clear();
    return;
  }

  // Another device wrote one of them between the read and the write: the ones
  // written go back to what they were, and the save fails whole.
  for (auto& [db, revs] : written) {
    json docs = json::array();
    for (const auto& [name, rev] : revs) {
      const json& before = current[db][name];
      json back = before.is_null() ? json{{"_id", name}, {"_deleted", true}} : before;
      back["_rev"] = rev;
      docs.push_back(std::move(back));
    }
    Answer a = call("POST", db + "/_bulk_docs", json{{"docs", docs}}.dump());
    if (a.error) OV_LOG_WARN("cloud: a failed save could not be taken back: %s", a.error.message.c_str());
  }
  std::vector<RecordID> conflicted;
  for (const auto& r : toSave)
    if (std::find(refused.begin(), refused.end(), r.recordID.recordName) != refused.end())
      conflicted.push_back(r.recordID);
  std::map<std::string, CloudRecord> serverRecords;
  for (const auto& [db, zone] : zones) {
    json keys = json::array();
    for (const auto& id : conflicted)
      if (id.zone == zone) keys.push_back(id.recordName);
    if (keys.empty()) continue;
    Answer a = call("POST", db + "/_all_docs?include_docs=true", json{{"keys", keys}}.dump());
    if (a.error || !a.body.is_object() || !a.body.contains("rows") || !a.body["rows"].is_array()) continue;
    for (const json& row : a.body["rows"])
      if (row.is_object() && row.contains("doc"))
        if (auto r = recordFromJson(row["doc"], zone)) serverRecords[r->recordID.recordName] = std::move(*r);
  }
  for (const auto& r : toSave) {
    const std::string& name = r.recordID.recordName;
    if (std::find(refused.begin(), refused.end(), name) == refused.end()) {
      items.push_back({name, kBatchRequestFailed, std::nullopt});
      continue;
    }
    auto it = serverRecords.find(name);
    items.push_back({name, kServerRecordChanged,
                     it == serverRecords.end() ? std::nullopt : std::optional<CloudRecord>(it->second)});
  }
  saved.clear();
  error = CloudError{kPartialFailure, "some records could not be saved", std::move(items)};
}

// ==================================================================== fetches by name

void CouchDatabase::fetchRecords(std::vector<RecordID> ids, FetchCompletion done) {
  m_Queue.async([this, ids = std::move(ids), done = std::move(done)] {
    if (CloudError e = preflight(Operation::FetchRecords)) return done({}, e);
    std::map<std::string, ZoneID> zones;
    for (const auto& id : ids) zones[database(id.zone)] = id.zone;
    std::vector<CloudRecord> found;
    for (const auto& [db, zone] : zones) {
      json keys = json::array();
      for (const auto& id : ids)
        if (id.zone == zone) keys.push_back(id.recordName);
      Answer a = call("POST", db + "/_all_docs?include_docs=true", json{{"keys", keys}}.dump());
      if (a.error) return done({}, a.error);
      if (a.status == 404) return done({}, CloudError::make(kZoneNotFound, zone.zoneName));
      if (!a.body.is_object() || !a.body.contains("rows") || !a.body["rows"].is_array())
        return done({}, CloudError::make(kServiceUnavailable, "the cloud server's documents are of the wrong shape"));
      for (const json& row : a.body["rows"]) {
        if (!row.is_object() || !row.contains("doc") || row["doc"].is_null()) continue;
        if (auto r = recordFromJson(row["doc"], zone))
          found.push_back(std::move(*r));
        else
          OV_LOG_WARN("cloud: a document on the server is not a record of ours; skipped");
      }
    }
    done(std::move(found), {});
  });
}

// ==================================================================== live changes

void CouchDatabase::subscribe(const ZoneID& zone, std::function<void()> changed) {
  stopWatching();
  if (!changed || m_Cancelled || !m_Refusal.empty()) return;
  std::lock_guard<std::mutex> lock(m_WatchLock);
  m_Changed = std::move(changed);
  m_StopWatching = false;
  m_Watcher = std::thread([this, db = database(zone)] { watch(db); });
}

void CouchDatabase::stopWatching() {
  std::thread worker;
  {
    std::lock_guard<std::mutex> lock(m_WatchLock);
    m_StopWatching = true;
    if (m_WatchHttp) m_WatchHttp->cancel();
    m_WatchWake.notify_all();
    worker.swap(m_Watcher);
  }
  if (worker.joinable()) worker.join();
  std::lock_guard<std::mutex> lock(m_WatchLock);
  m_Changed = nullptr;
}

void CouchDatabase::watch(std::string db) {
  HttpClient http;
  {
    std::lock_guard<std::mutex> lock(m_WatchLock);
    if (m_StopWatching) return;
    m_WatchHttp = &http;
  }
  std::optional<std::string> credentials;
  bool readCredentials = true;  // again after a refusal
  std::string since = "now";
  double wait = 1;
  for (;;) {
    if (readCredentials && m_PasswordSource) {
      auto password = m_PasswordSource(m_Server, m_User);
      credentials = password ? std::optional<std::string>(m_User + ":" + *password) : std::nullopt;
    }
    readCredentials = false;
    HttpRequest request;
    request.url = m_Server + "/" + db + "/_changes?feed=longpoll&limit=50&timeout=" +
                  std::to_string(static_cast<int>(kWatchPollSeconds * 1000)) + "&since=" + escapeURL(since);
    request.connectTimeout = m_ConnectTimeout.load();
    request.totalTimeout = kWatchPollSeconds + 10;
    request.maxBytes = kMaxAnswerBytes;
    if (credentials) request.userPassword = *credentials;
    HttpResponse response = http.send(request);
    bool fine = false;
    if (response.ok && response.status == 200) {
      json body = json::parse(response.body.begin(), response.body.end(), nullptr, false);
      if (body.is_object() && body.contains("last_seq") && body.contains("results") && body["results"].is_array()) {
        fine = true;
        since = body["last_seq"].is_string() ? body["last_seq"].get<std::string>() : body["last_seq"].dump();
        // A change of a record, not one this database wrote itself.
        std::vector<std::string> unknown;
        for (const json& row : body["results"]) {
          if (!row.is_object() || !row.contains("id") || !row["id"].is_string()) continue;
          const std::string id = row["id"].get<std::string>();
          if (id.rfind("_design/", 0) == 0) continue;
          std::string rev;
          if (auto c = row.find("changes"); c != row.end() && c->is_array() && !c->empty() && (*c)[0].is_object() &&
                                            (*c)[0].contains("rev") && (*c)[0]["rev"].is_string())
            rev = (*c)[0]["rev"].get<std::string>();
          unknown.push_back(db + "/" + id + "@" + rev);
        }
        bool elsewhere = false;
        if (!unknown.empty()) {
          // A save of this database may have written it and not yet noted it.
          std::unique_lock<std::mutex> lock(m_OwnLock);
          m_OwnSettled.wait_for(lock, std::chrono::seconds(30), [this] { return m_WritesInFlight == 0; });
          for (const std::string& key : unknown)
            if (m_OwnRevisions.erase(key) == 0) elsewhere = true;
        }
        if (elsewhere) {
          std::lock_guard<std::mutex> lock(m_WatchLock);
          if (!m_StopWatching && m_Changed) m_Changed();
        }
      }
    } else if (response.ok == false && response.status == 0 && response.error.find("timed out") != std::string::npos) {
      fine = true;  // the poll ran out with nothing new: ask again
    } else if (response.status == 401 || response.status == 403) {
      // Refused: the flow's fetch meets the refusal too and tells the user.
      readCredentials = true;
      std::lock_guard<std::mutex> lock(m_WatchLock);
      if (!m_StopWatching && m_Changed) m_Changed();
    }
    std::unique_lock<std::mutex> lock(m_WatchLock);
    if (m_StopWatching) break;
    if (fine) {
      wait = 1;
      continue;
    }
    // Down, refusing or answering nonsense: again after a pause that grows.
    m_WatchWake.wait_for(lock, std::chrono::duration<double>(wait), [this] { return m_StopWatching; });
    wait = std::min(wait * 2, 60.0);
    if (m_StopWatching) break;
  }
  std::lock_guard<std::mutex> lock(m_WatchLock);
  m_WatchHttp = nullptr;
}

}  // namespace ov::cloud
