#include <fmt/format.h>

#include <charconv>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <vector>

#include "api/http/body_receiver.hpp"
#include "api/http/curl_library.hpp"
#include "api/http/http_get.hpp"
#include "core/text.hpp"
#include "platform/environment.hpp"

namespace zelk::api {

namespace {

// libcurl's largest receive buffer.
constexpr long kReceivePieceBytes = 512L * 1024;

// The loaded library; everything below runs only after HttpGet has loaded it.
const CurlLibrary& curl() { return **LoadCurl(); }

struct CurlFree {
  void operator()(CURL* handle) const { curl().easy_cleanup(handle); }
  void operator()(CURLU* url) const { curl().url_cleanup(url); }
  void operator()(curl_slist* list) const { curl().slist_free_all(list); }
  void operator()(char* text) const { curl().free(text); }
};

template <class T>
using CurlPtr = std::unique_ptr<T, CurlFree>;

// What arrives while a transfer runs. libcurl reports every response of a redirect chain
// to the header callback; only the last one counts.
struct Exchange {
  explicit Exchange(const TransferLimits& limits) : Body(limits, BodyReceiver::Clock::now()) {}

  HttpResponse Response;
  BodyReceiver Body;
  int LastStatus = 0;
  // The headers of a response that libcurl will not follow have all arrived: a failure from
  // here on happened while reading the response.
  bool FinalHeadersSeen = false;
};

bool isFollowedRedirect(int status, const Headers& headers) {
  return status >= 300 && status < 400 && status != 304 && headers.contains("location");
}

size_t onHeader(char* data, size_t size, size_t count, void* context) {
  auto& exchange = *static_cast<Exchange*>(context);
  const std::string_view line(data, size * count);
  try {
    if (line.starts_with("HTTP/")) {
      // A new response of the chain: forget the previous one's headers.
      exchange.Response.Headers.clear();
      exchange.FinalHeadersSeen = false;
      const std::size_t space = line.find(' ');
      int status = 0;
      if (space != std::string_view::npos) {
        std::from_chars(line.data() + space + 1, line.data() + line.size(), status);
      }
      exchange.LastStatus = status;
    } else if (TrimAsciiSpace(line).empty()) {
      exchange.FinalHeadersSeen =
          exchange.LastStatus >= 200 &&
          !isFollowedRedirect(exchange.LastStatus, exchange.Response.Headers);
      if (exchange.FinalHeadersSeen &&
          !exchange.Body.Expect(exchange.LastStatus, exchange.Response.Headers)) {
        return 0;
      }
    } else if (const std::size_t colon = line.find(':'); colon != std::string_view::npos) {
      exchange.Response.Headers.emplace(AsciiLower(TrimAsciiSpace(line.substr(0, colon))),
                                        std::string(TrimAsciiSpace(line.substr(colon + 1))));
    }
  } catch (...) {
    return 0;  // out of memory: libcurl ends the transfer with an error
  }
  return size * count;
}

size_t onBody(char* data, size_t size, size_t count, void* context) {
  auto& exchange = *static_cast<Exchange*>(context);
  // Once the part of the body that is kept has arrived, the transfer ends here.
  const bool wanted = exchange.Body.Receive({data, size * count}) && !exchange.Body.Complete();
  return wanted ? size * count : 0;
}

Error curlError(CURLcode code, const char* detail, const Exchange& exchange) {
  // libcurl refuses a header line over its limit (100 KiB) as if memory had run out; a few
  // headers never exhaust it otherwise.
  if (code == CURLE_OUT_OF_MEMORY && !exchange.FinalHeadersSeen) {
    return Error("the response header is too large");
  }
  return Error(detail[0] != '\0' ? std::string(detail) : std::string(curl().easy_strerror(code)));
}

// The URL parsed before any transfer, so that a malformed base URL or a scheme other than
// http and https fails as a request that could not be made.
Result<CurlPtr<CURLU>> parseURL(const std::string& url) {
  CurlPtr<CURLU> parsed(curl().url());
  if (!parsed) return Fail("creating request", Error("out of memory"));
  if (const CURLUcode code = curl().url_set(parsed.get(), CURLUPART_URL, url.c_str(), 0);
      code != CURLUE_OK) {
    return Fail("creating request", Error(curl().url_strerror(code)));
  }
  char* rawScheme = nullptr;
  curl().url_get(parsed.get(), CURLUPART_SCHEME, &rawScheme, 0);
  const CurlPtr<char> scheme(rawScheme);
  const std::string_view name = scheme ? scheme.get() : "";
  if (name != "http" && name != "https") {
    return Fail("creating request", Error(fmt::format("unsupported protocol scheme \"{}\"", name)));
  }
  return parsed;
}

// The CAs that the user names, taken as curl itself takes them: CURL_CA_BUNDLE, else
// SSL_CERT_FILE, as a file of CAs, and SSL_CERT_DIR as a folder of them. Behind a proxy that
// inspects TLS, the proxy's CA is trusted this way without root editing the system's store.
// The store stays trusted: libcurl keeps its built-in CA folder beside a file, and its
// built-in CA file beside a folder.
void trustNamedCAs(CURL* handle) {
  const auto named = [](const char* name) {
    std::optional<std::string> value = platform::EnvironmentValue(name);
    return value && !value->empty() ? value : std::nullopt;
  };
  if (const std::optional<std::string> file =
          named("CURL_CA_BUNDLE").or_else([&] { return named("SSL_CERT_FILE"); })) {
    curl().easy_setopt(handle, CURLOPT_CAINFO, file->c_str());
  }
  if (const std::optional<std::string> folder = named("SSL_CERT_DIR")) {
    curl().easy_setopt(handle, CURLOPT_CAPATH, folder->c_str());
  }
}

// The codings this libcurl decodes, best first: zstd decodes at a fraction of gzip's cost,
// brotli makes the smallest bodies, gzip every server speaks.
std::string decodedCodings() {
  const int features = curl().version_info(CURLVERSION_NOW)->features;
  std::string codings;
  for (const auto& [feature, name] : {std::pair{CURL_VERSION_ZSTD, "zstd"},
                                      {CURL_VERSION_BROTLI, "br"},
                                      {CURL_VERSION_LIBZ, "gzip"}}) {
    if ((features & feature) == 0) continue;
    if (!codings.empty()) codings += ", ";
    codings += name;
  }
  return codings;
}

}  // namespace

// Easy handles that have finished a transfer, each keeping its connections open, most
// recently used last: the next request takes the handle whose connection is the freshest.
// A request made while all are busy gets a handle of its own, which joins the others after.
struct HttpSession::Connections {
  std::mutex mutex;
  std::vector<CURL*> idle;

  CurlPtr<CURL> take() {
    {
      const std::lock_guard lock(mutex);
      if (!idle.empty()) {
        CURL* handle = idle.back();
        idle.pop_back();
        return CurlPtr<CURL>(handle);
      }
    }
    return CurlPtr<CURL>(curl().easy_init());
  }

  // The options of the finished transfer point into its own state: they are forgotten, the
  // connections kept.
  void giveBack(CurlPtr<CURL> handle) {
    curl().easy_reset(handle.get());
    const std::lock_guard lock(mutex);
    idle.push_back(handle.release());
  }

  ~Connections() {
    for (CURL* handle : idle) curl().easy_cleanup(handle);
  }
};

HttpSession::HttpSession() : connections_(std::make_unique<Connections>()) {}

HttpSession::~HttpSession() = default;

std::string AcceptedEncodings() {
  static const std::string codings = GlobalInit() ? decodedCodings() : "gzip";
  return codings;
}

Result<> GlobalInit() {
  if (Result<const CurlLibrary*> loaded = LoadCurl(); !loaded) return Fail(loaded.error());
  return {};
}

Result<HttpResponse> HttpSession::Get(const std::string& url,
                                      const std::vector<std::string>& headerLines,
                                      const TransferLimits& limits) {
  if (Result<> ready = GlobalInit(); !ready) return Fail("creating request", ready.error());
  Result<CurlPtr<CURLU>> parsed = parseURL(url);
  if (!parsed) return Fail(parsed.error());

  curl_slist* list = nullptr;
  for (const std::string& line : headerLines) {
    curl_slist* extended = curl().slist_append(list, line.c_str());
    if (extended == nullptr) {
      curl().slist_free_all(list);
      return Fail("creating request", Error("out of memory"));
    }
    list = extended;
  }
  const CurlPtr<curl_slist> headers(list);
  CurlPtr<CURL> handle = connections_->take();
  if (!handle) return Fail("creating request", Error("out of memory"));
  // Back to the session on every way out, after the transfer's own state below is gone.
  struct GiveBack {
    Connections& connections;
    CurlPtr<CURL>& handle;
    ~GiveBack() { connections.giveBack(std::move(handle)); }
  } const giveBack{*connections_, handle};

  Exchange exchange(limits);
  char detail[CURL_ERROR_SIZE] = "";
  CURL* h = handle.get();
  const auto setopt = curl().easy_setopt;
  setopt(h, CURLOPT_CURLU, parsed->get());
  setopt(h, CURLOPT_HTTPGET, 1L);
  setopt(h, CURLOPT_HTTPHEADER, headers.get());
  // Asked for by name, not with "" (everything built in), so the request says exactly what
  // AcceptedEncodings says. libcurl hands onBody each piece decoded, so the size limit holds
  // for the decoded body whatever its coding.
  const std::string codings = AcceptedEncodings();
  setopt(h, CURLOPT_ACCEPT_ENCODING, codings.c_str());
  setopt(h, CURLOPT_TIMEOUT_MS, static_cast<long>(limits.Timeout.count()));
  setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
  trustNamedCAs(h);
  setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
  setopt(h, CURLOPT_MAXREDIRS, 10L);
  setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  // The Authorization header stays with the host it was meant for: libcurl drops it on a
  // redirect to another host unless told otherwise, and nothing here tells it otherwise.
  setopt(h, CURLOPT_UNRESTRICTED_AUTH, 0L);
  // A proxy's answer to CONNECT is not the service's response.
  setopt(h, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
  // Several threads make requests at once; libcurl must not use signals for time-outs.
  setopt(h, CURLOPT_NOSIGNAL, 1L);
  setopt(h, CURLOPT_ERRORBUFFER, detail);
  setopt(h, CURLOPT_HEADERFUNCTION, onHeader);
  setopt(h, CURLOPT_HEADERDATA, &exchange);
  // Large bodies arrive in fewer, larger pieces: fewer reads from the socket and calls here.
  setopt(h, CURLOPT_BUFFERSIZE, kReceivePieceBytes);
  setopt(h, CURLOPT_WRITEFUNCTION, onBody);
  setopt(h, CURLOPT_WRITEDATA, &exchange);

  if (const CURLcode code = curl().easy_perform(h);
      code != CURLE_OK && !(code == CURLE_WRITE_ERROR && exchange.Body.Complete())) {
    if (const std::optional<std::string>& reason = exchange.Body.Failure()) {
      return Fail("reading response", Error(*reason));
    }
    return Fail(exchange.FinalHeadersSeen ? "reading response" : "executing request",
                curlError(code, detail, exchange));
  }
  long status = 0;
  curl().easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
  exchange.Response.Status = static_cast<int>(status);
  exchange.Response.Body = exchange.Body.Take();
  return std::move(exchange.Response);
}

}  // namespace zelk::api
