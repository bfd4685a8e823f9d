#include <fmt/format.h>
#include <windows.h>
#include <winhttp.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "api/http/body_receiver.hpp"
#include "api/http/gzip_inflater.hpp"
#include "api/http/http_get.hpp"
#include "core/text.hpp"
#include "platform/system_error_windows.hpp"
#include "platform/wide_text_windows.hpp"

namespace zelk::api {
namespace {

using platform::FromWide;
using platform::ToWide;

using Clock = BodyReceiver::Clock;

constexpr int kMaxRedirects = 10;

struct InternetClose {
  void operator()(HINTERNET handle) const { WinHttpCloseHandle(handle); }
};
using Internet = std::unique_ptr<void, InternetClose>;

// Windows' own words for WinHTTP's commonest failures, for a WinHTTP that carries no messages
// (wine's), so that a failure reads the same wherever it happened.
std::string_view knownWords(DWORD code) {
  switch (code) {
    case ERROR_WINHTTP_TIMEOUT:
      return "The operation timed out";
    case ERROR_WINHTTP_NAME_NOT_RESOLVED:
      return "The server name or address could not be resolved";
    case ERROR_WINHTTP_CANNOT_CONNECT:
      return "A connection with the server could not be established";
    case ERROR_WINHTTP_CONNECTION_ERROR:
      return "The connection with the server was terminated abnormally";
    case ERROR_WINHTTP_INVALID_SERVER_RESPONSE:
      return "The server returned an invalid or unrecognized response";
    case ERROR_WINHTTP_SECURE_FAILURE:
      return "A security error occurred";
    case ERROR_WINHTTP_SECURE_CHANNEL_ERROR:
      return "An error occurred in the secure channel support";
    case ERROR_WINHTTP_UNRECOGNIZED_SCHEME:
      return "The URL does not use a recognized protocol";
    case ERROR_WINHTTP_INVALID_URL:
      return "The URL is invalid";
    default:
      return "";
  }
}

// A WinHTTP (or system) error code in the system's words, with its number for looking it up:
// "The server returned an invalid or unrecognized response (12152)".
std::string describe(DWORD code) {
  std::string words =
      platform::LibraryErrorText(code, L"winhttp.dll").value_or(std::string(knownWords(code)));
  return words.empty() ? fmt::format("error {}", code) : fmt::format("{} ({})", words, code);
}

// The time a request may take, as a person reads it: "30 s", "0.3 s".
std::string seconds(std::chrono::milliseconds time) {
  return fmt::format("{:g} s", static_cast<double>(time.count()) / 1000);
}

struct Target {
  bool Secure = false;
  std::wstring Host;
  INTERNET_PORT Port = 0;
  std::wstring PathAndQuery;
};

// The parts of an http or https URL; anything else fails as a request that could not be made.
Result<Target> crack(const std::wstring& url) {
  URL_COMPONENTS parts{};
  parts.dwStructSize = sizeof parts;
  parts.dwSchemeLength = static_cast<DWORD>(-1);
  parts.dwHostNameLength = static_cast<DWORD>(-1);
  parts.dwUrlPathLength = static_cast<DWORD>(-1);
  parts.dwExtraInfoLength = static_cast<DWORD>(-1);
  if (WinHttpCrackUrl(url.c_str(), static_cast<DWORD>(url.size()), 0, &parts) == 0) {
    const DWORD code = GetLastError();
    if (code == ERROR_WINHTTP_UNRECOGNIZED_SCHEME) {
      const std::wstring_view text(url);
      const std::string scheme = FromWide(text.substr(0, std::min(text.find(L':'), text.size())));
      return Fail(Error(fmt::format("unsupported protocol scheme \"{}\"", scheme)));
    }
    return Fail(Error(describe(code)));
  }
  if (parts.nScheme != INTERNET_SCHEME_HTTP && parts.nScheme != INTERNET_SCHEME_HTTPS) {
    return Fail(Error(fmt::format("unsupported protocol scheme \"{}\"",
                                  FromWide({parts.lpszScheme, parts.dwSchemeLength}))));
  }
  Target target{
      .Secure = parts.nScheme == INTERNET_SCHEME_HTTPS,
      .Host = std::wstring(parts.lpszHostName, parts.dwHostNameLength),
      .Port = parts.nPort,
      .PathAndQuery = std::wstring(parts.lpszUrlPath, parts.dwUrlPathLength) +
                      std::wstring(parts.lpszExtraInfo, parts.dwExtraInfoLength),
  };
  if (target.PathAndQuery.empty()) target.PathAndQuery = L"/";
  return target;
}

// `location` as an absolute URL, resolved against the URL that answered with it.
std::wstring resolve(const Target& from, const std::wstring& location) {
  if (location.find(L"://") != std::wstring::npos) return location;
  const std::wstring origin = std::wstring(from.Secure ? L"https://" : L"http://") + from.Host +
                              L":" + std::to_wstring(from.Port);
  if (location.starts_with(L"//")) return (from.Secure ? L"https:" : L"http:") + location;
  if (location.starts_with(L"/")) return origin + location;
  const std::wstring path = from.PathAndQuery.substr(0, from.PathAndQuery.find(L'?'));
  return origin + path.substr(0, path.rfind(L'/') + 1) + location;
}

bool sameHost(const Target& a, const Target& b) {
  return a.Port == b.Port &&
         CompareStringOrdinal(a.Host.c_str(), static_cast<int>(a.Host.size()), b.Host.c_str(),
                              static_cast<int>(b.Host.size()), TRUE) == CSTR_EQUAL;
}

std::optional<std::wstring> queryHeader(HINTERNET request, DWORD which) {
  DWORD size = 0;
  WinHttpQueryHeaders(request, which, WINHTTP_HEADER_NAME_BY_INDEX, nullptr, &size,
                      WINHTTP_NO_HEADER_INDEX);
  if (GetLastError() != ERROR_INSUFFICIENT_BUFFER) return std::nullopt;
  std::wstring text(size / sizeof(wchar_t), L'\0');
  if (WinHttpQueryHeaders(request, which, WINHTTP_HEADER_NAME_BY_INDEX, text.data(), &size,
                          WINHTTP_NO_HEADER_INDEX) == 0) {
    return std::nullopt;
  }
  text.resize(size / sizeof(wchar_t));
  return text;
}

// The header lines of the response, names in lower case; the status line is left out.
Headers responseHeaders(HINTERNET request) {
  Headers headers;
  const std::optional<std::wstring> raw = queryHeader(request, WINHTTP_QUERY_RAW_HEADERS_CRLF);
  if (!raw) return headers;
  const std::string text = FromWide(*raw);
  std::string_view rest(text);
  rest.remove_prefix(std::min(rest.find('\n'), rest.size()));
  while (!rest.empty()) {
    const std::size_t end = std::min(rest.find('\n'), rest.size());
    const std::string_view line = rest.substr(0, end);
    rest.remove_prefix(std::min(end + 1, rest.size()));
    if (const std::size_t colon = line.find(':'); colon != std::string_view::npos) {
      headers.emplace(AsciiLower(TrimAsciiSpace(line.substr(0, colon))),
                      std::string(TrimAsciiSpace(line.substr(colon + 1))));
    }
  }
  return headers;
}

bool isRedirect(DWORD status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// What is left of the attempt's time, as WinHTTP's time-outs take it (at least 1 ms).
int remainingMs(Clock::time_point deadline) {
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
  return static_cast<int>(std::clamp<std::int64_t>(left.count(), 1, INT_MAX));
}

class Attempt {
 public:
  Attempt(HINTERNET session, const std::vector<std::string>& headerLines,
          const TransferLimits& limits)
      : session_(session),
        headerLines_(headerLines),
        timeout_(limits.Timeout),
        start_(Clock::now()),
        deadline_(start_ + limits.Timeout),
        body_(limits, start_) {}

  Result<HttpResponse> Run(const std::string& url) {
    auto first = crack(ToWide(url));
    if (!first) return Fail("creating request", first.error());

    Target target = *first;
    bool authorized = true;
    for (int redirects = 0;; ++redirects) {
      auto sent = send(target, authorized);
      if (!sent) return Fail("executing request", sent.error());
      const DWORD status = *sent;
      Headers headers = responseHeaders(request_.get());
      const auto location = headers.find("location");
      if (!isRedirect(status) || location == headers.end()) {
        return receive(target, static_cast<int>(status), std::move(headers));
      }
      if (redirects == kMaxRedirects) {
        return Fail("executing request",
                    Error(fmt::format("Maximum ({}) redirects followed", kMaxRedirects)));
      }
      auto next = crack(resolve(target, ToWide(location->second)));
      if (!next) return Fail("executing request", next.error());
      // The key is for the host it was given for, never for the one a redirect names.
      authorized = authorized && sameHost(target, *next);
      target = *std::move(next);
    }
  }

 private:
  Result<DWORD> send(const Target& target, bool authorized) {
    connection_.reset(WinHttpConnect(session_, target.Host.c_str(), target.Port, 0));
    if (!connection_) return Fail(lastError(target));
    request_.reset(WinHttpOpenRequest(connection_.get(), L"GET", target.PathAndQuery.c_str(),
                                      nullptr, WINHTTP_NO_REFERER, WINHTTP_DEFAULT_ACCEPT_TYPES,
                                      target.Secure ? WINHTTP_FLAG_SECURE : 0));
    if (!request_) return Fail(lastError(target));
    // Redirects are followed here, not by WinHTTP, which would carry the Authorization header
    // to whatever host a redirect names.
    DWORD disabled = WINHTTP_DISABLE_REDIRECTS;
    WinHttpSetOption(request_.get(), WINHTTP_OPTION_DISABLE_FEATURE, &disabled, sizeof disabled);
    const int left = remainingMs(deadline_);
    WinHttpSetTimeouts(request_.get(), left, left, left, left);
    // The wait for the response's headers has a time-out of its own.
    DWORD headersTimeout = static_cast<DWORD>(left);
    WinHttpSetOption(request_.get(), WINHTTP_OPTION_RECEIVE_RESPONSE_TIMEOUT, &headersTimeout,
                     sizeof headersTimeout);
    // The codings asked for are decoded here: WinHTTP decodes only on Windows 8.1 and later,
    // and wine's refuses WINHTTP_OPTION_DECOMPRESSION (an invalid option), so the decoding the
    // tests check under wine is the one that runs on Windows.
    std::wstring lines = L"Accept-Encoding: " + ToWide(AcceptedEncodings()) + L"\r\n";
    for (const std::string& line : headerLines_) {
      if (!authorized && AsciiLower(line).starts_with("authorization:")) continue;
      lines += ToWide(line) + L"\r\n";
    }
    if (WinHttpAddRequestHeaders(request_.get(), lines.c_str(), static_cast<DWORD>(lines.size()),
                                 WINHTTP_ADDREQ_FLAG_ADD | WINHTTP_ADDREQ_FLAG_REPLACE) == 0) {
      return Fail(lastError(target));
    }
    if (WinHttpSendRequest(request_.get(), WINHTTP_NO_ADDITIONAL_HEADERS, 0,
                           WINHTTP_NO_REQUEST_DATA, 0, 0, 0) == 0 ||
        WinHttpReceiveResponse(request_.get(), nullptr) == 0) {
      return Fail(lastError(target));
    }
    // Headers that came later than the bound are a time-out, whether or not WinHTTP saw it.
    if (Clock::now() > deadline_) return Fail(timedOut());
    DWORD status = 0;
    DWORD size = sizeof status;
    if (WinHttpQueryHeaders(request_.get(), WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                            WINHTTP_HEADER_NAME_BY_INDEX, &status, &size,
                            WINHTTP_NO_HEADER_INDEX) == 0) {
      return Fail(lastError(target));
    }
    return status;
  }

  Result<HttpResponse> receive(const Target& target, int status, Headers headers) {
    if (!body_.Expect(status, headers)) return Fail("reading response", Error(*body_.Failure()));
    const auto coding = headers.find("content-encoding");
    const bool gzip = coding != headers.end() && EqualIgnoringAsciiCase(coding->second, "gzip");
    GzipInflater inflater;
    const GzipInflater::Sink toBody = [this](std::string_view piece) {
      return body_.Receive(piece);
    };
    std::uint64_t received = 0;
    char buffer[64 * 1024];
    for (;;) {
      const int left = remainingMs(deadline_);
      WinHttpSetTimeouts(request_.get(), left, left, left, left);
      DWORD read = 0;
      if (WinHttpReadData(request_.get(), buffer, sizeof buffer, &read) == 0) {
        return Fail("reading response", lastError(target));
      }
      if (read == 0) break;
      received += read;
      const std::string_view piece(buffer, read);
      if (!gzip) {
        if (!body_.Receive(piece)) return Fail("reading response", Error(*body_.Failure()));
        continue;
      }
      const Result<bool> decoded = inflater.Feed(piece, toBody);
      if (!decoded) return Fail("reading response", decoded.error());
      if (!*decoded) return Fail("reading response", Error(*body_.Failure()));
    }
    // A connection closed early ends the reads as a complete body would.
    if (const std::optional<std::uint64_t> length = ContentLength(headers);
        length && received < *length) {
      return Fail(
          "reading response",
          Error(fmt::format("the connection closed after {} of {} bytes", received, *length)));
    }
    if (gzip && !inflater.Complete()) {
      return Fail("reading response", Error("the connection closed before the gzip body ended"));
    }
    return HttpResponse{.Status = status, .Headers = std::move(headers), .Body = body_.Take()};
  }

  // The failure of the WinHTTP call just made, told as the libcurl build tells it: which host
  // and port could not be reached, and how long a request that timed out had.
  Error lastError(const Target& target) const {
    const DWORD code = GetLastError();
    switch (code) {
      // Wine's WinHTTP passes on the socket's own codes for these two.
      case ERROR_WINHTTP_TIMEOUT:
      case WSAETIMEDOUT:
        return timedOut();
      case ERROR_WINHTTP_CANNOT_CONNECT:
      case WSAECONNREFUSED:
        return Error(fmt::format("Failed to connect to {} port {}: {}", FromWide(target.Host),
                                 target.Port, describe(code)));
      case ERROR_WINHTTP_NAME_NOT_RESOLVED:
        return Error(
            fmt::format("Could not resolve host {}: {}", FromWide(target.Host), describe(code)));
      default:
        return Error(describe(code));
    }
  }

  Error timedOut() const {
    return Error(fmt::format("Operation timed out after {}", seconds(timeout_)));
  }

  HINTERNET session_;
  const std::vector<std::string>& headerLines_;
  std::chrono::milliseconds timeout_;
  Clock::time_point start_;
  Clock::time_point deadline_;
  BodyReceiver body_;
  Internet connection_;
  Internet request_;
};

}  // namespace

// WinHTTP is part of the system and needs no preparation.
Result<> GlobalInit() { return {}; }

// One WinHTTP session for all requests of the client: WinHTTP keeps its idle connections in
// the session, so requests on one session reuse them. The session may be missing: each
// request then reports why it could not be opened.
struct HttpSession::Connections {
  Internet session;
  DWORD openError = 0;

  Connections() {
    // The system's proxy settings, as the user configured them for every program.
    session.reset(WinHttpOpen(L"zelk", WINHTTP_ACCESS_TYPE_AUTOMATIC_PROXY, WINHTTP_NO_PROXY_NAME,
                              WINHTTP_NO_PROXY_BYPASS, 0));
    if (!session) {
      session.reset(WinHttpOpen(L"zelk", WINHTTP_ACCESS_TYPE_DEFAULT_PROXY, WINHTTP_NO_PROXY_NAME,
                                WINHTTP_NO_PROXY_BYPASS, 0));
    }
    if (!session) openError = GetLastError();
  }
};

HttpSession::HttpSession() : connections_(std::make_unique<Connections>()) {}

HttpSession::~HttpSession() = default;

std::string AcceptedEncodings() { return "gzip"; }

Result<HttpResponse> HttpSession::Get(const std::string& url,
                                      const std::vector<std::string>& headerLines,
                                      const TransferLimits& limits) {
  if (!connections_->session) {
    return Fail("creating request", Error(describe(connections_->openError)));
  }
  return Attempt(connections_->session.get(), headerLines, limits).Run(url);
}

}  // namespace zelk::api
