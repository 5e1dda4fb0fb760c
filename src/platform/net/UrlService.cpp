/*
 * Runs one service's downloads in turn on its own worker thread, through a single HttpClient.
 * fetchAsync() claims m_Busy and queues a job that calls fetch(), frees m_Busy and hands over the
 * result; async() queues other work without touching m_Busy. Both kinds of job look at m_Quit
 * again when their turn comes, so quit() need not wait for their work. The free functions check,
 * join and encode addresses and share no state.
 */
#include "platform/net/UrlService.h"

#include <algorithm>
#include <cctype>

#include "platform/foundation/Log.h"

namespace ov {
namespace {

std::atomic<double> g_TimeoutScale{1.0};

// Only `text` is lowered, so `prefix` must be given in lower case.
bool startsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  }
  return true;
}

}  // namespace

UrlService::UrlService(std::string name)
    : m_Name(std::move(name)), m_Worker(std::make_unique<SerialQueue>("url service " + m_Name)) {}

UrlService::~UrlService() {
  quit();
  m_Worker.reset();
}

void UrlService::quit() {
  // Set before the cancel, so that a job whose turn comes after it begins no new transfer.
  m_Quit = true;
  m_Client.cancel();
  m_Worker->drain();  // the queued work sees m_Quit and does nothing
}

void UrlService::setTimeoutScaleForTesting(double scale) { g_TimeoutScale = scale > 0 ? scale : 1.0; }

bool UrlService::fetchAsync(std::string url, double timeoutSeconds, std::function<void(UrlResult&)> done) {
  if (m_Quit) return false;
  bool idle = false;
  if (!m_Busy.compare_exchange_strong(idle, true)) {
    log(LogLevel::Info, "%s: a fetch is still under way; this one is skipped", m_Name.c_str());
    return false;
  }
  m_Worker->async([this, url = std::move(url), timeoutSeconds, done = std::move(done)] {
    if (m_Quit) {
      m_Busy = false;
      return;
    }
    UrlResult result = fetch(url, timeoutSeconds);
    // The transfer is over: a fetch asked from now on queues behind the
    // completion, which runs on this same worker.
    m_Busy = false;
    if (!m_Quit && done) done(result);
  });
  return true;
}

void UrlService::async(std::function<void()> work) {
  if (m_Quit) return;
  m_Worker->async([this, work = std::move(work)] {
    if (!m_Quit) work();
  });
}

UrlResult UrlService::fetch(const std::string& url, double timeoutSeconds) {
  UrlResult result;
  if (!isWebAddress(url)) {
    result.error = "not an http or https address";
    log(LogLevel::Warning, "%s: %s", m_Name.c_str(), result.error.c_str());
    return result;
  }
  HttpRequest request;
  request.url = url;
  // The floor keeps a tiny or negative time-out above zero. With 30 seconds and a scale of 1 the
  // transfer gets 30 and the connect 10; with a scale of 0.1 both get 3.
  const double timeout = std::max(0.001, timeoutSeconds * g_TimeoutScale.load());
  request.totalTimeout = timeout;
  request.connectTimeout = std::min(timeout, 10.0);
  request.maxBytes = kMaxBodyBytes;
  request.userAgent = kUserAgent;
  HttpResponse response = m_Client.get(request);
  result.ok = response.ok;
  result.status = response.status;
  result.body = std::move(response.body);
  result.error = std::move(response.error);
  if (!result.ok) log(LogLevel::Info, "%s: %s", m_Name.c_str(), result.error.c_str());
  return result;
}

void UrlService::drain() { m_Worker->drain(); }

bool isWebAddress(const std::string& url) {
  const bool http = startsWithNoCase(url, "http://");
  const bool https = startsWithNoCase(url, "https://");
  if (!http && !https) return false;
  // A host must begin right after the slashes: a bare scheme, or a third slash in its place, is
  // refused.
  const size_t host = http ? 7 : 8;
  return url.size() > host && url[host] != '/';
}

std::string joinUrl(const std::string& base, const std::string& path) {
  if (base.empty()) return path;
  // "h/api//" and "/v1" give "h/api/v1"; an empty path leaves one closing slash.
  std::string out = base;
  while (!out.empty() && out.back() == '/') out.pop_back();
  size_t start = 0;
  while (start < path.size() && path[start] == '/') ++start;
  out += '/';
  out.append(path, start, std::string::npos);
  return out;
}

std::string encodeQueryComponent(std::string_view text) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (const char ch : text) {
    // Unsigned, as a byte from 0x80 up may be a negative char and would index kHex out of range. A
    // space (0x20) becomes "%20".
    const auto c = static_cast<unsigned char>(ch);
    if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
      out += ch;
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

bool isPlainHttpOffLoopback(const std::string& url) {
  if (!startsWithNoCase(url, "http://")) return false;
  std::string_view rest(url);
  rest.remove_prefix(7);
  const size_t end = rest.find_first_of("/?#");
  std::string_view host = rest.substr(0, end);
  // What precedes the last "@" is user information: in "localhost@example:80" the host is
  // "example".
  if (const size_t at = host.rfind('@'); at != std::string_view::npos) host.remove_prefix(at + 1);
  if (!host.empty() && host.front() == '[') {
    // Keeps the brackets and drops a port, so "[::1]:8080" matches; without a "]" the cut is empty
    // and counts as off loopback.
    return host.substr(0, host.find(']') + 1) != "[::1]";
  }
  host = host.substr(0, host.find(':'));
  std::string lower(host);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  return !(lower == "localhost" || lower.rfind("127.", 0) == 0);
}

}  // namespace ov
