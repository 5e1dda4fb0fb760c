#include "platform/cloud/CouchDatabase.h"

#include <curl/curl.h>

#include <algorithm>
#include <charconv>
#include <chrono>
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

// Whether JSON text keeps within the answer bounds: arrays and objects are
// counted outside strings, and the values as containers plus separators (a
// text that is not JSON is left to the parser to refuse).
bool withinBounds(const std::string& text) {
  size_t depth = 0, values = 1;
  bool inString = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\')
        ++i;
      else if (c == '"')
        inString = false;
      continue;
    }
    switch (c) {
      case '"': inString = true; break;
      case '[':
      case '{':
        if (++depth > static_cast<size_t>(CouchDatabase::kMaxAnswerDepth)) return false;
        [[fallthrough]];
      case ',':
        if (++values > CouchDatabase::kMaxAnswerValues) return false;
        break;
      case ']':
      case '}':
        if (depth > 0) --depth;
        break;
      default: break;
    }
  }
  return true;
}

// An answer's JSON; discarded when it is not JSON or out of bounds (then
// `outOfBounds` says which): a deep answer would run a recursive walk (a
// dump, a copy) off its thread's stack, a dense one make gigabytes of a few
// megabytes.
template <class Bytes>
json parseAnswer(const Bytes& bytes, bool* outOfBounds = nullptr) {
  const std::string text = mendSurrogates(bytes);
  const bool within = withinBounds(text);
  if (outOfBounds) *outOfBounds = !within;
  if (!within) return json(json::value_t::discarded);
  return json::parse(text, nullptr, false);
}

// A sequence as a request sends it back ("since"): a string as it is, a
// number as written; nothing for any other value.
std::optional<std::string> seqText(const json& seq) {
  if (seq.is_string()) return seq.get<std::string>();
  if (seq.is_number_unsigned()) return seq.dump();
  return std::nullopt;
}

std::optional<CouchChanges> changesFromJson(const json& body, const ZoneID& zone) {
  if (!body.is_object()) return std::nullopt;
  auto results = body.find("results");
  auto last = body.find("last_seq");
  if (results == body.end() || !results->is_array() || last == body.end()) return std::nullopt;
  auto seq = seqText(*last);
  if (!seq) return std::nullopt;
  CouchChanges out;
  out.lastSeq = *seq;
  out.lastSeqJson = last->dump();
  if (auto pending = body.find("pending"); pending != body.end() && pending->is_number())
    out.pending = pending->get<double>();
  out.rows.reserve(results->size());
  for (const json& row : *results) {
    CouchChange c;
    if (row.is_object()) {
      if (auto id = row.find("id"); id != row.end() && id->is_string() && isText(Value(id->get<std::string>())))
        c.id = id->get<std::string>();
      if (auto ch = row.find("changes"); ch != row.end() && ch->is_array() && !ch->empty() && (*ch)[0].is_object())
        if (auto rev = (*ch)[0].find("rev"); rev != (*ch)[0].end() && rev->is_string()) c.rev = rev->get<std::string>();
      if (auto deleted = row.find("deleted"); deleted != row.end() && deleted->is_boolean())
        c.deleted = deleted->get<bool>();
      if (auto doc = row.find("doc"); !c.deleted && doc != row.end()) c.record = recordFromJson(*doc, zone);
    }
    out.rows.push_back(std::move(c));
  }
  return out;
}

// The records of an _all_docs answer; `skipped` counts the documents that
// are not records of ours.
std::optional<std::vector<CloudRecord>> documentsFromJson(const json& body, const ZoneID& zone,
                                                          int* skipped = nullptr) {
  auto rows = body.is_object() ? body.find("rows") : body.end();
  if (rows == body.end() || !rows->is_array()) return std::nullopt;
  std::vector<CloudRecord> out;
  for (const json& row : *rows) {
    auto doc = row.is_object() ? row.find("doc") : row.end();
    if (doc == row.end() || doc->is_null()) continue;
    if (auto r = recordFromJson(*doc, zone))
      out.push_back(std::move(*r));
    else if (skipped)
      ++*skipped;
  }
  return out;
}

// Text of the server's for a message: control characters dropped, cut at
// `bytes` on a character's boundary.
std::string shortText(const std::string& text, size_t bytes = 160) {
  std::string out;
  for (unsigned char c : text)
    if (c >= 0x20 && c != 0x7f) out += static_cast<char>(c);
  if (!isText(Value(out))) return "?";
  if (out.size() <= bytes) return out;
  size_t end = bytes;
  while (end > 0 && (static_cast<unsigned char>(out[end]) & 0xC0) == 0x80) --end;
  return out.substr(0, end) + "…";
}

std::optional<CouchWrites> writesFromJson(const json& body) {
  if (!body.is_array()) return std::nullopt;
  CouchWrites out;
  for (const json& row : body) {
    if (!row.is_object() || !row.contains("id") || !row["id"].is_string()) continue;
    const std::string name = row["id"].get<std::string>();
    auto error = row.find("error");
    if (row.contains("rev") && row["rev"].is_string() && error == row.end()) {
      out.written[name] = row["rev"].get<std::string>();
    } else if (error != row.end() && error->is_string() && *error != "conflict") {
      // Rejected for the server's own rules or limits: another try is
      // rejected the same way until the server changes its mind.
      std::string said = error->get<std::string>();
      if (auto reason = row.find("reason"); reason != row.end() && reason->is_string())
        said += ": " + reason->get<std::string>();
      out.rejected[name] = shortText(said);
    } else {
      out.refused.push_back(name);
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
  json doc = parseAnswer(text);
  if (doc.is_discarded()) return std::nullopt;
  return recordFromJson(doc, zone);
}

bool isCouchAnswer(const std::string& answer) { return !parseAnswer(answer).is_discarded(); }

std::optional<CouchChanges> readCouchChanges(const std::string& answer, const ZoneID& zone) {
  return changesFromJson(parseAnswer(answer), zone);
}

std::optional<std::vector<CloudRecord>> readCouchDocuments(const std::string& answer, const ZoneID& zone) {
  return documentsFromJson(parseAnswer(answer), zone);
}

std::optional<CouchWrites> readCouchWrites(const std::string& answer) { return writesFromJson(parseAnswer(answer)); }

std::string documentOf(const CloudRecord& record) { return documentJson(record).dump(); }

ChangeToken makeCouchToken(const std::string& instance, const std::string& seqJson) {
  json seq = parseAnswer(seqJson);
  const std::string text = json{{"instance", instance}, {"seq", seq.is_discarded() ? json() : seq}}.dump();
  return ChangeToken(text.begin(), text.end());
}

bool readCouchToken(const ChangeToken& token, std::string& instance, std::string& seqJson) {
  json t = parseAnswer(token);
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
  bool outOfBounds = false;
  a.body = parseAnswer(response.body, &outOfBounds);
  if (a.body.is_discarded()) {
    a.error =
        CloudError::make(kServiceUnavailable, std::string(outOfBounds ? "the cloud server's answer nests too deep "
                                                                        "or holds too many values"
                                                                      : "the cloud server's answer is not JSON") +
                                                  " (HTTP " + std::to_string(a.status) + ")");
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
    if (json s = parseAnswer(since); s.is_string()) since = s.get<std::string>();
  }
  const int page = m_PageSize.load();
  Answer a =
      call("GET", db + "/_changes?include_docs=true&limit=" + std::to_string(page) + "&since=" + escapeURL(since));
  if (a.error) return h.completion(std::nullopt, false, a.error);
  if (a.status == 404)
    return h.completion(std::nullopt, false, CloudError::make(kZoneNotFound, "the cloud database went"));
  auto changes = changesFromJson(a.body, zone);
  if (!changes)
    return h.completion(std::nullopt, false,
                        CloudError::make(kServiceUnavailable, "the cloud server's changes are of the wrong shape"));
  int delivered = 0;
  for (CouchChange& row : changes->rows) {
    if (delivered == failAfter)
      return h.completion(std::nullopt, false, CloudError::make(failCode, "injected after records"));
    ++delivered;
    if (row.id.empty()) {
      OV_LOG_WARN("cloud: a change from the server without a document name; skipped");
      continue;
    }
    if (row.id.rfind("_design/", 0) == 0) continue;
    if (row.deleted) {
      if (h.recordDeleted) h.recordDeleted(RecordID{row.id, zone});
      continue;
    }
    if (!row.record) {
      OV_LOG_WARN("cloud: document %s on the server is not a record of ours; skipped", row.id.c_str());
      continue;
    }
    if (h.recordChanged) h.recordChanged(std::move(*row.record));
  }
  if (delivered == failAfter && failAfter >= 0)
    return h.completion(std::nullopt, false, CloudError::make(failCode, "injected after records"));
  bool more = static_cast<int>(changes->rows.size()) >= page;
  if (changes->pending) more = *changes->pending > 0;
  // More to come from where this page began, from a sequence an earlier
  // page of this run passed, or with nothing on this page: asked again, the
  // server would answer pages for ever.
  if (goesRound(db, since, changes->lastSeq, more) || (more && changes->rows.empty()))
    return h.completion(std::nullopt, false,
                        CloudError::make(kServiceUnavailable, "the cloud server's changes do not move on"));
  h.completion(makeCouchToken(*instance, changes->lastSeqJson), more, {});
}

bool CouchDatabase::goesRound(const std::string& db, const std::string& since, const std::string& lastSeq, bool more) {
  std::vector<std::string>& run = m_PageRuns[db];
  // A fetch that does not follow the last page (from a stored token, from
  // the beginning) starts a run.
  if (run.empty() || run.back() != since) run.assign({since});
  const bool round = more && std::find(run.begin(), run.end(), lastSeq) != run.end();
  if (!more || round || run.size() > 100000)
    run.clear();
  else
    run.push_back(lastSeq);
  return round;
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
    done(std::move(saved), std::move(deleted), std::move(error));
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

  // The writes, one _bulk_docs a database. The server answers each document
  // on its own: what it took stays taken whatever it did with the others, and
  // is this device's. Until this save has noted its revisions, the live
  // change worker waits before it tells of a revision it does not know.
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
  std::map<std::string, CouchWrites> answers;  // by database
  for (const auto& [db, zone] : zones) {
    std::vector<std::pair<std::string, std::string>> docs;  // name, document
    for (const auto& [d, doc] : writes)
      if (d == db) docs.emplace_back(doc["_id"].get<std::string>(), doc.dump());
    if (docs.empty()) continue;
    writeDocuments(db, zone, docs, 0, docs.size(), answers[db], error);
    // Whether the server wrote the rest is unknown: it goes again later, and
    // what the server already holds is then taken as done.
    if (error) break;
  }
  {
    std::lock_guard<std::mutex> lock(m_InjectLock);
    hook = m_AfterWrite;
  }
  if (hook) hook();
  {
    std::lock_guard<std::mutex> lock(m_OwnLock);
    if (m_OwnRevisions.size() > 100000) m_OwnRevisions.clear();
    for (const auto& [db, took] : answers)
      for (const auto& [name, rev] : took.written) m_OwnRevisions.insert(db + "/" + name + "@" + rev);
  }
  // What the server took, with or without the rest.
  std::set<std::string> done;  // database + "/" + name
  for (const auto& r : saved) done.insert(database(r.recordID.zone) + "/" + r.recordID.recordName);
  for (auto& m : merged) {
    const std::string db = database(m.recordID.zone);
    const auto& took = answers[db].written;
    auto it = took.find(m.recordID.recordName);
    if (it == took.end()) continue;
    done.insert(db + "/" + m.recordID.recordName);
    m.changeTag = it->second;
    saved.push_back(std::move(m));
  }
  for (const auto& id : toDelete) {
    const std::string db = database(id.zone);
    if (current[db][id.recordName].is_null() || answers[db].written.count(id.recordName)) {
      done.insert(db + "/" + id.recordName);
      deleted.push_back(id);
    }
  }
  if (error) return;

  // What it did not take, each with its reason: its rules or limits
  // (rejected: fetching the server's version would not help, the rules refuse
  // this device's version whatever it holds), or else as a conflict (another
  // device wrote it between the read and the write, or the answer left it
  // out), answered with the server's record.
  std::string told;
  std::map<std::string, std::vector<std::string>> conflicted;  // database -> names
  auto failed = [&](const std::string& db, const std::string& name) {
    if (done.count(db + "/" + name)) return false;
    const auto& rejected = answers[db].rejected;
    if (auto it = rejected.find(name); it != rejected.end()) {
      items.push_back({name, kServerRejectedRequest, std::nullopt});
      if (told.empty()) told = name + ": " + it->second;
      return false;
    }
    return true;
  };
  for (const auto& r : toSave)
    if (failed(database(r.recordID.zone), r.recordID.recordName))
      conflicted[database(r.recordID.zone)].push_back(r.recordID.recordName);
  for (const auto& id : toDelete)
    if (failed(database(id.zone), id.recordName)) items.push_back({id.recordName, kBatchRequestFailed, std::nullopt});
  if (items.empty() && conflicted.empty()) return;
  std::map<std::string, CloudRecord> serverRecords;  // database + "/" + name
  for (const auto& [db, names] : conflicted) {
    Answer a = call("POST", db + "/_all_docs?include_docs=true", json{{"keys", names}}.dump());
    if (a.error) continue;
    if (auto records = documentsFromJson(a.body, zones[db]))
      for (auto& r : *records) serverRecords[db + "/" + r.recordID.recordName] = std::move(r);
  }
  for (const auto& [db, names] : conflicted)
    for (const auto& name : names) {
      auto it = serverRecords.find(db + "/" + name);
      items.push_back({name, kServerRecordChanged,
                       it == serverRecords.end() ? std::nullopt : std::optional<CloudRecord>(it->second)});
    }
  error = CloudError{kPartialFailure,
                     told.empty() ? "some records could not be saved" : "the cloud server rejected " + told,
                     std::move(items)};
}

void CouchDatabase::writeDocuments(const std::string& db, const ZoneID& zone,
                                   const std::vector<std::pair<std::string, std::string>>& docs, size_t from, size_t to,
                                   CouchWrites& out, CloudError& error) {
  std::string body = "{\"docs\":[";
  for (size_t i = from; i < to; ++i) body += (i > from ? "," : "") + docs[i].second;
  body += "]}";
  Answer a = call("POST", db + "/_bulk_docs", body);
  if (a.status == 413) {
    // Too large for the server: nothing of it was written. In halves, until
    // a document too large on its own stands alone, and the server's limit
    // rejects it as its rules would.
    if (to - from > 1) {
      const size_t middle = from + (to - from) / 2;
      writeDocuments(db, zone, docs, from, middle, out, error);
      if (!error) writeDocuments(db, zone, docs, middle, to, out, error);
      return;
    }
    std::string said = "too large for the cloud server";
    if (auto reason = a.body.is_object() ? a.body.find("reason") : a.body.end();
        a.body.is_object() && reason != a.body.end() && reason->is_string())
      said += " (" + reason->get<std::string>() + ")";
    out.rejected[docs[from].first] = shortText(said);
    return;
  }
  auto writes = a.error || a.status == 404 ? std::nullopt : writesFromJson(a.body);
  if (!a.error && !writes)
    a.error = a.status == 404
                  ? CloudError::make(kZoneNotFound, zone.zoneName)
                  : CloudError::make(kServiceUnavailable, "the cloud server's answer to a save is not a list");
  if (a.error) {
    error = a.error;
    return;
  }
  out.written.insert(writes->written.begin(), writes->written.end());
  out.rejected.insert(writes->rejected.begin(), writes->rejected.end());
  out.refused.insert(out.refused.end(), writes->refused.begin(), writes->refused.end());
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
      int skipped = 0;
      auto records = documentsFromJson(a.body, zone, &skipped);
      if (!records)
        return done({}, CloudError::make(kServiceUnavailable, "the cloud server's documents are of the wrong shape"));
      for (int i = 0; i < skipped; ++i) OV_LOG_WARN("cloud: a document on the server is not a record of ours; skipped");
      found.insert(found.end(), std::make_move_iterator(records->begin()), std::make_move_iterator(records->end()));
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
  using Clock = std::chrono::steady_clock;
  HttpClient http;
  {
    std::lock_guard<std::mutex> lock(m_WatchLock);
    if (m_StopWatching) return;
    m_WatchHttp = &http;
  }
  std::optional<std::string> credentials;
  bool readCredentials = true;  // again after a refusal: the user may have mended the password
  bool refused = false;         // the last request was refused (401, 403)
  const double pollSeconds = std::max(0.1, m_LivePollSeconds.load());
  // The worker's own cut of a poll: a server (or a proxy) may hold the answer
  // open past the time-out it was asked for.
  const double cut = pollSeconds + std::clamp(pollSeconds / 5, 1.0, 5.0);

  // One request: its status (0: none came), its JSON when a whole answer
  // came, and whether it ran to the worker's cut.
  struct Reply {
    long status = 0;
    json body = json(json::value_t::discarded);
    bool ranOut = false;
  };
  auto ask = [&](const std::string& path, double seconds) {
    HttpRequest request;
    request.url = m_Server + "/" + path;
    request.method = "GET";
    request.connectTimeout = std::min(m_ConnectTimeout.load(), seconds / 2);
    request.totalTimeout = seconds;
    request.maxBytes = kMaxAnswerBytes;
    if (credentials) request.userPassword = *credentials;
    const auto start = Clock::now();
    HttpResponse response = http.send(request);
    Reply r;
    r.status = response.status;
    refused = response.status == 401 || response.status == 403;
    if (response.ok)
      r.body = parseAnswer(response.body);
    else
      r.ranOut = response.error.find("timed out") != std::string::npos &&
                 Clock::now() - start >= std::chrono::duration<double>(seconds * 0.9);
    return r;
  };
  auto stopped = [this] {
    std::lock_guard<std::mutex> lock(m_WatchLock);
    return m_StopWatching;
  };
  auto tell = [this] {
    std::lock_guard<std::mutex> lock(m_WatchLock);
    if (!m_StopWatching && m_Changed) m_Changed();
  };

  std::optional<std::string> since;  // the last sequence known
  std::vector<std::string> passed;   // the sequences the polls moved on from in this database (the last few)
  std::string instance;              // the identity of the database `since` is of
  bool recheck = false;              // after a fault: whether it is still that database
  bool tellOnAnchor = false;         // changes may have come while no sequence was known
  bool goneTold = false;             // the database was found gone and that was told
  double pause = 1;
  Clock::time_point lastPoll = Clock::now() - std::chrono::hours(1);
  for (;;) {
    if (readCredentials && m_PasswordSource) {
      auto password = m_PasswordSource(m_Server, m_User);
      credentials = password ? std::optional<std::string>(m_User + ":" + *password) : std::nullopt;
    }
    readCredentials = false;
    bool fault = false, unreachable = false, gone = false;
    if (!since || recheck) {
      // Where the feed stands: the database's identity and sequence.
      const double seconds = std::max(2.0, m_TotalTimeout.load());
      Reply marker = ask(db + "/" + kInstanceDoc, seconds);
      Reply info = marker.status == 0 ? Reply() : ask(db, seconds);
      std::optional<std::string> seq;
      if (info.status == 200 && info.body.is_object())
        if (auto s = info.body.find("update_seq"); s != info.body.end()) seq = seqText(*s);
      if (seq && (marker.status == 200 || marker.status == 404)) {
        std::string current;
        if (marker.status == 200 && marker.body.is_object())
          if (auto i = marker.body.find("instance"); i != marker.body.end() && i->is_string())
            current = i->get<std::string>();
        if (!since || current != instance) {
          // The database is new to the worker (or was made again meanwhile):
          // what it holds may be news the worker could not see.
          if (since) tellOnAnchor = true;
          since = *seq;
          instance = current;
          passed.clear();
        }
        recheck = false;
        goneTold = false;
        if (tellOnAnchor) tell();
        tellOnAnchor = false;
      } else {
        fault = true;
        unreachable = marker.status == 0;
        gone = info.status == 404;
        if (!since) tellOnAnchor = true;
      }
    }
    if (!fault) {
      {
        // Polls start at least kMinLivePollGap apart, whatever the server answers.
        std::unique_lock<std::mutex> lock(m_WatchLock);
        m_WatchWake.wait_until(
            lock,
            lastPoll + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(kMinLivePollGap)),
            [this] { return m_StopWatching; });
        if (m_StopWatching) break;
      }
      lastPoll = Clock::now();
      Reply poll =
          ask(db + "/_changes?feed=longpoll&limit=50&timeout=" + std::to_string(static_cast<long>(pollSeconds * 1000)) +
                  "&since=" + escapeURL(*since),
              cut);
      auto changes = poll.status == 200 ? changesFromJson(poll.body, ZoneID{}) : std::nullopt;
      // A poll that ends on a sequence already passed goes round: a fault,
      // or the worker would follow the circle as fast as the server answers.
      const bool round = changes && std::find(passed.begin(), passed.end(), changes->lastSeq) != passed.end();
      if (changes && !round && changes->lastSeq != *since) {
        passed.push_back(*since);
        if (passed.size() > 64) passed.erase(passed.begin());
        since = changes->lastSeq;
        // A change of a record, not one this database wrote itself.
        std::vector<std::string> unknown;
        for (const CouchChange& row : changes->rows)
          if (!row.id.empty() && row.id.rfind("_design/", 0) != 0) unknown.push_back(db + "/" + row.id + "@" + row.rev);
        bool elsewhere = false;
        if (!unknown.empty()) {
          // A save of this database may have written it and not yet noted it.
          std::unique_lock<std::mutex> lock(m_OwnLock);
          m_OwnSettled.wait_for(lock, std::chrono::seconds(30), [this] { return m_WritesInFlight == 0; });
          for (const std::string& key : unknown)
            if (m_OwnRevisions.erase(key) == 0) elsewhere = true;
        }
        if (elsewhere) tell();
      } else if ((!changes && !poll.ranOut) || round) {
        // Down, refusing, gone (404), answering nonsense or going round.
        fault = true;
        unreachable = poll.status == 0;
        gone = poll.status == 404;
      } else if (!changes || changes->rows.empty()) {
        // The poll ended with nothing new: the server's time-out, or the
        // worker's cut of an answer held open. A database deleted (and made
        // again) meanwhile answers a poll from the old sequence so for ever:
        // the next look checks first that it is still the same database.
        recheck = true;
      }
    }
    if (stopped()) break;
    if (!fault) {
      pause = 1;
      continue;
    }
    if (refused) {
      // The flow's fetch meets the refusal too and tells the user; the
      // password is read again before the next try.
      readCredentials = true;
      tell();
    } else if (gone && !goneTold) {
      // The database was deleted: told once, so that the flow's fetch meets
      // it too and makes it again (the flow tries again by itself after that).
      goneTold = true;
      tell();
    }
    // Again after a pause that grows: to a minute for a server that answers
    // faults, less for one that does not answer at all, so the worker sees
    // it come back soon. It then checks it is the same database and catches
    // up from the last sequence it knows.
    recheck = since.has_value();
    std::unique_lock<std::mutex> lock(m_WatchLock);
    m_WatchWake.wait_for(lock, std::chrono::duration<double>(pause), [this] { return m_StopWatching; });
    pause = std::min(pause * 2, unreachable ? 8.0 : 60.0);
    if (m_StopWatching) break;
  }
  std::lock_guard<std::mutex> lock(m_WatchLock);
  m_WatchHttp = nullptr;
}

}  // namespace ov::cloud
