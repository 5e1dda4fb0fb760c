#include "platform/net/HttpClient.h"

#include <curl/curl.h>
#include <strings.h>

#include <mutex>

namespace ov {
namespace {

struct Transfer {
  HttpResponse* response;
  size_t maxBytes;
  const std::atomic<bool>* cancelled;
  bool tooLong = false;
};

size_t collect(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const size_t n = size * count;
  if (t->response->body.size() + n > t->maxBytes) {
    t->tooLong = true;
    return 0;  // ends the transfer
  }
  t->response->body.insert(t->response->body.end(), data, data + n);
  return n;
}

int progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<Transfer*>(user)->cancelled->load() ? 1 : 0;
}

long milliseconds(double seconds) { return seconds > 0 ? static_cast<long>(seconds * 1000.0) : 1; }

}  // namespace

HttpClient::HttpClient() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

HttpClient::~HttpClient() {
  cancel();
  if (m_Easy) curl_easy_cleanup(static_cast<CURL*>(m_Easy));
  if (m_Multi) curl_multi_cleanup(static_cast<CURLM*>(m_Multi));
}

void HttpClient::cancel() {
  m_Cancelled = true;
  std::lock_guard<std::mutex> lock(m_Lock);
  if (m_InFlight) curl_multi_wakeup(static_cast<CURLM*>(m_InFlight));
}

HttpResponse HttpClient::get(const HttpRequest& request) { return perform(request, false); }

HttpResponse HttpClient::send(const HttpRequest& request) { return perform(request, true); }

HttpResponse HttpClient::perform(const HttpRequest& request, bool anyStatus) {
  HttpResponse response;
  if (m_Cancelled) {
    response.error = "cancelled";
    return response;
  }
  if (!m_Easy) m_Easy = curl_easy_init();
  if (!m_Multi) m_Multi = curl_multi_init();
  CURL* easy = static_cast<CURL*>(m_Easy);
  CURLM* multi = static_cast<CURLM*>(m_Multi);
  if (!easy || !multi) {
    response.error = "no transfer could be set up";
    return response;
  }
  curl_easy_reset(easy);  // nothing of the last request's options stays
  Transfer transfer{&response, request.maxBytes, &m_Cancelled};
  char message[CURL_ERROR_SIZE] = {};
  curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  // An https request's answer may redirect it only to https: its address
  // carries what the user sends (a place, an id), never to travel in clear.
  const bool secure = request.url.size() >= 8 && ::strncasecmp(request.url.c_str(), "https://", 8) == 0;
  curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, secure ? "https" : "http,https");
  if (!request.trustedCertificates.empty()) curl_easy_setopt(easy, CURLOPT_CAINFO, request.trustedCertificates.c_str());
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, anyStatus ? 0L : 1L);
  curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, milliseconds(request.connectTimeout));
  curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, milliseconds(request.totalTimeout));
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, collect);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
  curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, progress);
  curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &transfer);
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, message);
  curl_easy_setopt(easy, CURLOPT_USERAGENT, request.userAgent.c_str());
  struct curl_slist* headers = nullptr;
  if (anyStatus) {
    if (!request.method.empty() && request.method != "GET")
      curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    if (!request.body.empty() || request.method == "POST" || request.method == "PUT") {
      curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request.body.data());
      curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
      headers = curl_slist_append(headers, ("Content-Type: " + request.contentType).c_str());
    }
    headers = curl_slist_append(headers, "Accept: application/json");
    headers = curl_slist_append(headers, "Expect:");  // no 100-continue round trip
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
    if (!request.userPassword.empty()) {
      curl_easy_setopt(easy, CURLOPT_HTTPAUTH, CURLAUTH_BASIC);
      curl_easy_setopt(easy, CURLOPT_USERPWD, request.userPassword.c_str());
    }
  }
  curl_multi_add_handle(multi, easy);
  {
    std::lock_guard<std::mutex> lock(m_Lock);
    m_InFlight = multi;
  }

  CURLcode result = CURLE_OK;
  bool finished = false;
  while (!finished) {
    if (m_Cancelled) {
      result = CURLE_ABORTED_BY_CALLBACK;
      break;
    }
    int running = 0;
    if (curl_multi_perform(multi, &running) != CURLM_OK) {
      result = CURLE_FAILED_INIT;
      break;
    }
    int queued = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi, &queued)) {
      if (msg->msg == CURLMSG_DONE) {
        result = msg->data.result;
        finished = true;
      }
    }
    if (!finished) curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
  }

  {
    std::lock_guard<std::mutex> lock(m_Lock);
    m_InFlight = nullptr;
  }
  curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &response.status);
  curl_multi_remove_handle(multi, easy);
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, nullptr);  // `message` ends with this call
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, nullptr);
  curl_slist_free_all(headers);

  if (m_Cancelled) {
    response.error = "cancelled";
  } else if (transfer.tooLong) {
    response.error = "the answer is longer than " + std::to_string(request.maxBytes) + " bytes";
  } else if (result != CURLE_OK) {
    response.error = message[0] ? message : curl_easy_strerror(result);
  } else if (response.status != 200 && !anyStatus) {
    response.error = "HTTP status " + std::to_string(response.status);
  } else {
    response.ok = true;
  }
  if (!response.ok) response.body.clear();
  return response;
}

}  // namespace ov
