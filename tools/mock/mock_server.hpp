// The local stand-in for the service: a real HTTP server on 127.0.0.1 that answers the API
// from a seeded, time-driven dataset, and lets tests pin answers, script faults per request
// and read back every request it received. Safe to use from several threads.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/clock.hpp"
#include "core/error.hpp"

namespace zelk::mock {

// Header names in lower case, as received or as to be sent.
using Headers = std::multimap<std::string, std::string>;

// The key the demo and the executable accept unless told otherwise.
inline constexpr std::string_view DefaultKey = "zk_demo_key";

struct Options {
  std::uint64_t Seed = 1;
  std::string Key = std::string(DefaultKey);
  // Runs in the week before the origin; 0 chooses an organisation-sized default.
  std::size_t Runs = 0;
  // 0 asks the system for a free port.
  int Port = 0;
  // Files answered as fixtures: DIR/v1/runs.json for /v1/runs. Each is read once, on the
  // first request for its path; later changes to the file are not seen. The same body
  // compressed ahead beside it (runs.json.zst, .br, .gz) is sent, with its Content-Encoding,
  // to a client that accepts that coding, as static file servers do.
  std::string FixturesDir;
  // The clock the dataset is read at; the real clock unless a test pins it.
  std::function<TimePoint()> Clock;
  // The instant the dataset's week ends and its live runs begin; the clock's reading at
  // construction when zero.
  TimePoint Origin = ZeroTime;
  // How long an idle connection is kept open for the client's next request. Stopping waits
  // this long for a connection its client still holds open, hence the short default.
  std::chrono::seconds KeepAlive{1};
};

// One scripted misbehaviour, used up by the next request it applies to.
struct Fault {
  // The status to answer with; 0 answers as the service would (after the delay, with the
  // body changes below applied to the service's body).
  int Status = 0;
  mock::Headers Headers;
  std::string Body;
  std::chrono::milliseconds Delay{0};
  // Announces the whole body's length, sends only its first half, then closes.
  bool TruncateBody = false;
  // Sends the first half of the body, waits this long, then sends the rest.
  std::chrono::milliseconds BodyStall{0};
  // Sends bytes that are not JSON in place of the body.
  bool InvalidBody = false;
  // Closes the connection without sending anything.
  bool DropConnection = false;
};

// Faults pushed for this path apply to whatever path the next request has.
inline constexpr std::string_view AnyPath = "";

struct Request {
  std::string Method;
  std::string Target;  // the path with its query, exactly as received
  mock::Headers Headers;

  // The first value of a header (name in any case), empty when absent.
  std::string Header(std::string_view name) const;
  bool HasHeader(std::string_view name) const;
};

class Server {
 public:
  explicit Server(Options options = {});
  ~Server();
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  // Binds 127.0.0.1 and serves on a thread of its own until Stop or destruction.
  Result<> Start();
  void Stop();

  // "http://127.0.0.1:PORT", valid after Start.
  std::string BaseURL() const;
  int Port() const;

  void SetKey(std::string key);
  // A fixed answer for a path whatever its query, given after the key check.
  void SetFixture(std::string path, int status, std::string body, Headers headers = {});
  void ClearFixtures();
  // Queued per path (or AnyPath) and applied before the key check, one per request, in order.
  void PushFault(std::string path, Fault fault);

  std::vector<Request> Requests() const;
  void ClearRequests();
  // Connections accepted since Start: a client that keeps its connections makes one for
  // many requests.
  std::size_t Connections() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace zelk::mock
