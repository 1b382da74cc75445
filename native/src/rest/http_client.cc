#include "native/src/rest/http_client.h"

#include <curl/curl.h>
#include <sys/socket.h>

#include <array>
#include <memory>
#include <mutex>

#include "native/src/core/native_errors.h"
#include "native/src/core/shutdown.h"

namespace torvane::native::rest {
namespace {

// A page of an aggregated list is a few megabytes; anything far larger is not a Compute answer.
constexpr size_t kMaxResponseBytes = 64 * 1024 * 1024;

void initialiseCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// A request under way ends when the native core shuts down.
int abortAtShutdown(void*, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return core::shutdownRequested() ? 1 : 0;
}

// libcurl's own sockets would be inherited by programs the application starts.
curl_socket_t openCloseOnExecSocket(void*, curlsocktype, curl_sockaddr* address) {
  return ::socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
}

size_t appendBody(char* data, size_t size, size_t count, void* target) {
  auto* body = static_cast<std::string*>(target);
  const size_t bytes = size * count;
  if (body->size() + bytes > kMaxResponseBytes) return 0;
  body->append(data, bytes);
  return bytes;
}

// The URL without its query, which is all an error text needs.
std::string withoutQuery(const std::string& url) {
  return url.substr(0, url.find('?'));
}

// Every request draws on one cache of connections, DNS answers and TLS sessions: requests to the
// API one after another, or a few side by side, reuse connections instead of each opening its
// own. Never freed: a request may still be under way on another thread while the process ends.
class SharedConnections {
 public:
  SharedConnections() : share_(curl_share_init()) {
    if (!share_) return;
    curl_share_setopt(share_, CURLSHOPT_LOCKFUNC, lock);
    curl_share_setopt(share_, CURLSHOPT_UNLOCKFUNC, unlock);
    curl_share_setopt(share_, CURLSHOPT_USERDATA, this);
    for (const auto data :
         {CURL_LOCK_DATA_CONNECT, CURL_LOCK_DATA_DNS, CURL_LOCK_DATA_SSL_SESSION}) {
      curl_share_setopt(share_, CURLSHOPT_SHARE, data);
    }
  }

  // Null when libcurl could not make one; each request then connects on its own.
  CURLSH* handle() const { return share_; }

 private:
  static void lock(CURL*, curl_lock_data data, curl_lock_access, void* self) {
    static_cast<SharedConnections*>(self)->locks_.at(data).lock();
  }
  static void unlock(CURL*, curl_lock_data data, void* self) {
    static_cast<SharedConnections*>(self)->locks_.at(data).unlock();
  }

  CURLSH* share_;
  std::array<std::mutex, CURL_LOCK_DATA_LAST> locks_;
};

CURLSH* sharedConnections() {
  static const SharedConnections* shared = new SharedConnections();
  return shared->handle();
}

struct CurlDeleter {
  void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
struct HeaderListDeleter {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

}  // namespace

HttpResponse performHttpRequest(const HttpRequest& request) {
  initialiseCurlOnce();
  std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
  if (!curl) throw core::NativeErrorException("network error: libcurl could not start a request");
  CURL* handle = curl.get();

  curl_slist* headers = nullptr;
  headers = curl_slist_append(headers, "Accept: application/json");
  const std::string authorization = "Authorization: Bearer " + request.bearerToken;
  headers = curl_slist_append(headers, authorization.c_str());
  if (request.jsonBody) headers = curl_slist_append(headers, "Content-Type: application/json");
  std::unique_ptr<curl_slist, HeaderListDeleter> headerList(headers);

  HttpResponse response;
  char errorBuffer[CURL_ERROR_SIZE] = {};
  curl_easy_setopt(handle, CURLOPT_SHARE, sharedConnections());
  curl_easy_setopt(handle, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
  // A proxy never stands between us and a loopback endpoint.
  curl_easy_setopt(handle, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
  curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, 20L);
  curl_easy_setopt(handle, CURLOPT_TIMEOUT, static_cast<long>(request.timeout.count()));
  curl_easy_setopt(handle, CURLOPT_USERAGENT, "torvane-native");
  curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, errorBuffer);
  curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, appendBody);
  curl_easy_setopt(handle, CURLOPT_WRITEDATA, &response.body);
  curl_easy_setopt(handle, CURLOPT_OPENSOCKETFUNCTION, openCloseOnExecSocket);
  curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, abortAtShutdown);
  curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
  if (request.method == "POST") {
    const std::string& body = request.jsonBody ? *request.jsonBody : std::string();
    curl_easy_setopt(handle, CURLOPT_POST, 1L);
    curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
    curl_easy_setopt(handle, CURLOPT_COPYPOSTFIELDS, body.c_str());
  } else if (request.method != "GET") {
    curl_easy_setopt(handle, CURLOPT_CUSTOMREQUEST, request.method.c_str());
  }

  const CURLcode result = curl_easy_perform(handle);
  if (result != CURLE_OK) {
    const std::string reason = errorBuffer[0] != '\0' ? errorBuffer : curl_easy_strerror(result);
    const std::string text = "network error reaching " + withoutQuery(request.url) + ": " + reason;
    if (result == CURLE_OPERATION_TIMEDOUT) throw HttpTimeoutException(text);
    throw core::NativeErrorException(text);
  }
  curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &response.status);
  return response;
}

}  // namespace torvane::native::rest
