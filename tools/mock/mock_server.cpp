#include "mock_server.hpp"

#include <fmt/format.h>
#include <httplib.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <charconv>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>
#include <thread>

#include "connection_abort.hpp"
#include "core/text.hpp"
#include "service.hpp"
#include "wire_encode.hpp"

namespace zelk::mock {

namespace {

// Not "application/json" on purpose: the HTTP library compresses bodies of that exact type
// on its own, which would make the mock spend seconds compressing large run lists.
constexpr const char* jsonType = "application/json; charset=utf-8";

// Pairs the HTTP library adds to every request's headers; no client sent them.
bool isLibraryHeader(const std::string& name) {
  return name == "REMOTE_ADDR" || name == "REMOTE_PORT" || name == "LOCAL_ADDR" ||
         name == "LOCAL_PORT";
}

// Shared, not copied, by every request it answers: fixtures can be a hundred megabytes.
struct Fixture {
  int Status = 200;
  std::shared_ptr<const std::string> Body;
  mock::Headers Headers;
  // The body compressed ahead, by content coding, for clients that accept one.
  std::map<std::string, std::shared_ptr<const std::string>, std::less<>> Encoded;
};

// The codings a fixture file may be stored in beside it (runs.json.zst beside runs.json),
// in the order the mock prefers them: the server chooses among those a client accepts.
constexpr std::array<std::pair<std::string_view, std::string_view>, 3> kStoredCodings{
    {{"zstd", ".zst"}, {"br", ".br"}, {"gzip", ".gz"}}};

// Whether an Accept-Encoding value names `coding` (without a weight of zero).
bool accepts(std::string_view acceptEncoding, std::string_view coding) {
  while (!acceptEncoding.empty()) {
    const std::size_t comma = std::min(acceptEncoding.find(','), acceptEncoding.size());
    const std::string_view item = acceptEncoding.substr(0, comma);
    acceptEncoding.remove_prefix(std::min(comma + 1, acceptEncoding.size()));
    const std::size_t semicolon = std::min(item.find(';'), item.size());
    if (!EqualIgnoringAsciiCase(TrimAsciiSpace(item.substr(0, semicolon)), coding)) continue;
    const std::string_view weight =
        TrimAsciiSpace(item.substr(std::min(semicolon + 1, item.size())));
    double q = 1;
    if (weight.starts_with("q="))
      std::from_chars(weight.data() + 2, weight.data() + weight.size(), q);
    return q > 0;
  }
  return false;
}

// The fixture's body in the best stored coding the request accepts, or as it is.
std::pair<std::shared_ptr<const std::string>, Headers> bodyFor(const Fixture& fixture,
                                                               std::string_view acceptEncoding) {
  Headers headers = fixture.Headers;
  for (const auto& [coding, suffix] : kStoredCodings) {
    const auto stored = fixture.Encoded.find(coding);
    if (stored == fixture.Encoded.end() || !accepts(acceptEncoding, coding)) continue;
    headers.emplace("content-encoding", std::string(coding));
    return {stored->second, std::move(headers)};
  }
  return {fixture.Body, std::move(headers)};
}

// What a fault does to a body the service would have sent.
struct BodyChange {
  bool Truncate = false;
  bool Invalid = false;
  // Called once between the body's two halves; empty sends the body at once.
  std::function<void()> Stall;
};

void send(httplib::Response& res, int status, std::shared_ptr<const std::string> body,
          const Headers& headers, BodyChange change) {
  res.status = status;
  for (const auto& [name, value] : headers) res.set_header(name, value);
  if (change.Invalid) body = std::make_shared<const std::string>("<html>not json{");
  const std::size_t length = body->size();
  // Announcing the whole length and closing after half of it is a body cut off in transit.
  const std::size_t sent = change.Truncate ? length / 2 : length;
  const std::size_t half = length / 2;
  res.set_content_provider(
      length, jsonType,
      [body, sent, half, stall = std::move(change.Stall)](std::size_t offset, std::size_t wanted,
                                                          httplib::DataSink& sink) {
        if (offset >= sent) return false;
        if (offset == half && stall) stall();
        const std::size_t end = offset < half && stall ? half : sent;
        const std::size_t chunk = std::min({wanted, end - offset, std::size_t{1} << 20});
        sink.write(body->data() + offset, chunk);
        return true;
      });
}

// The server's worker threads, counting the connections handed to them: the server hands
// each accepted connection to its task queue once, for all the requests it carries.
class CountingQueue : public httplib::TaskQueue {
 public:
  CountingQueue(std::size_t threads, std::atomic<std::size_t>& accepted)
      : pool_(threads), accepted_(accepted) {}

  void enqueue(std::function<void()> fn) override {
    ++accepted_;
    pool_.enqueue(std::move(fn));
  }
  void shutdown() override { pool_.shutdown(); }

 private:
  httplib::ThreadPool pool_;
  std::atomic<std::size_t>& accepted_;
};

std::optional<std::string> readFile(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  std::ostringstream content;
  content << file.rdbuf();
  return content.str();
}

}  // namespace

std::string Request::Header(std::string_view name) const {
  const auto found = Headers.find(AsciiLower(name));
  return found == Headers.end() ? std::string() : found->second;
}

bool Request::HasHeader(std::string_view name) const { return Headers.contains(AsciiLower(name)); }

struct Server::State {
  explicit State(Options given)
      : options(std::move(given)),
        clock(options.Clock ? options.Clock : [] { return Now(); }),
        service(Dataset(options.Seed, options.Runs,
                        ToMillis(IsZero(options.Origin) ? clock() : options.Origin))),
        key(options.Key) {}

  void handle(const httplib::Request& req, httplib::Response& res);
  std::optional<Fault> nextFault(const std::string& path);
  std::optional<Fixture> fixtureFor(const std::string& path);
  std::optional<Fixture> readFixtureFile(const std::string& path) const;
  void wait(std::chrono::milliseconds delay);

  Options options;
  std::function<TimePoint()> clock;
  Service service;
  httplib::Server http;
  std::thread thread;
  std::atomic<bool> listenEnded = false;
  std::atomic<std::size_t> connections = 0;
  int port = 0;

  mutable std::mutex mutex;
  std::condition_variable stopping;
  bool stopped = false;
  std::string key;
  std::map<std::string, Fixture> fixtures;
  // Each file of the fixtures directory is read once, on the first request for its path;
  // paths without a file are remembered too. Its own lock, so that reading a large file
  // holds up no other request.
  std::mutex filesMutex;
  std::map<std::string, std::optional<Fixture>> fileFixtures;
  std::map<std::string, std::deque<Fault>> faults;
  std::vector<Request> requests;
};

std::optional<Fault> Server::State::nextFault(const std::string& path) {
  std::lock_guard lock(mutex);
  for (const std::string& queue : {path, std::string(AnyPath)}) {
    auto found = faults.find(queue);
    if (found == faults.end() || found->second.empty()) continue;
    Fault fault = std::move(found->second.front());
    found->second.pop_front();
    return fault;
  }
  return std::nullopt;
}

std::optional<Fixture> Server::State::fixtureFor(const std::string& path) {
  {
    std::lock_guard lock(mutex);
    if (auto found = fixtures.find(path); found != fixtures.end()) return found->second;
  }
  if (options.FixturesDir.empty()) return std::nullopt;
  std::lock_guard lock(filesMutex);
  auto found = fileFixtures.find(path);
  if (found == fileFixtures.end()) found = fileFixtures.emplace(path, readFixtureFile(path)).first;
  return found->second;
}

std::optional<Fixture> Server::State::readFixtureFile(const std::string& path) const {
  // Only files inside the directory: a path with ".." must not read anything else.
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::path root = fs::weakly_canonical(options.FixturesDir, error);
  const fs::path file = fs::weakly_canonical(root / (path.substr(1) + ".json"), error);
  if (error) return std::nullopt;
  const auto [rootEnd, fileIt] = std::mismatch(root.begin(), root.end(), file.begin(), file.end());
  if (rootEnd != root.end()) return std::nullopt;
  std::optional<std::string> body = readFile(file);
  if (!body) return std::nullopt;
  Fixture fixture{.Status = 200, .Body = std::make_shared<const std::string>(std::move(*body))};
  for (const auto& [coding, suffix] : kStoredCodings) {
    fs::path encodedFile = file;
    encodedFile += suffix;
    if (std::optional<std::string> encoded = readFile(encodedFile)) {
      fixture.Encoded.emplace(coding, std::make_shared<const std::string>(std::move(*encoded)));
    }
  }
  return fixture;
}

void Server::State::wait(std::chrono::milliseconds delay) {
  std::unique_lock lock(mutex);
  stopping.wait_for(lock, delay, [this] { return stopped; });
}

void Server::State::handle(const httplib::Request& req, httplib::Response& res) {
  Request logged{.Method = req.method, .Target = req.target};
  for (const auto& [name, value] : req.headers) {
    if (!isLibraryHeader(name)) logged.Headers.emplace(AsciiLower(name), value);
  }
  const std::string authorization = logged.Header("authorization");
  {
    std::lock_guard lock(mutex);
    requests.push_back(std::move(logged));
  }

  BodyChange change;
  if (std::optional<Fault> fault = nextFault(req.path)) {
    if (fault->Delay.count() > 0) wait(fault->Delay);
    if (fault->DropConnection) {
      AbortConnection(req.local_port, req.remote_port);
      return;
    }
    change = {.Truncate = fault->TruncateBody, .Invalid = fault->InvalidBody};
    if (fault->BodyStall.count() > 0) {
      change.Stall = [this, stall = fault->BodyStall] { wait(stall); };
    }
    if (fault->Status != 0) {
      send(res, fault->Status, std::make_shared<const std::string>(std::move(fault->Body)),
           fault->Headers, change);
      return;
    }
  }

  std::string accepted;
  {
    std::lock_guard lock(mutex);
    accepted = "Bearer " + key;
  }
  if (authorization != accepted) {
    send(res, 401,
         std::make_shared<const std::string>(EncodeError("unauthorized", "invalid API key")), {},
         change);
    return;
  }
  if (req.method != "GET") {
    send(res, 405,
         std::make_shared<const std::string>(
             EncodeError("method_not_allowed", "only GET is supported")),
         {}, change);
    return;
  }
  if (std::optional<Fixture> fixture = fixtureFor(req.path)) {
    auto [body, headers] = bodyFor(*fixture, req.get_header_value("Accept-Encoding"));
    send(res, fixture->Status, std::move(body), headers, change);
    return;
  }

  Query query;
  for (const auto& [name, value] : req.params) query.try_emplace(name, value);
  // One state per second: every request within a second sees the same runs, and shares the
  // cached body.
  const Millis now = ToMillis(clock());
  const Answer answer = service.Get(req.path, query, now - now % Second);
  send(res, answer.Status, answer.Body, {}, change);
}

Server::Server(Options options) : state_(std::make_unique<State>(std::move(options))) {
  State& state = *state_;
  const auto handler = [&state](const httplib::Request& req, httplib::Response& res) {
    state.handle(req, res);
  };
  state.http.Get(".*", handler);
  state.http.Post(".*", handler);
  state.http.Put(".*", handler);
  state.http.Patch(".*", handler);
  state.http.Delete(".*", handler);
  state.http.Options(".*", handler);
  state.http.set_keep_alive_timeout(state.options.KeepAlive.count());
  // A kept connection serves every request its client makes, not only the first few.
  state.http.set_keep_alive_max_count(std::numeric_limits<std::size_t>::max());
  state.http.new_task_queue = [&state] {
    return new CountingQueue(CPPHTTPLIB_THREAD_POOL_COUNT, state.connections);
  };
}

Server::~Server() { Stop(); }

Result<> Server::Start() {
  State& state = *state_;
  if (state.thread.joinable()) return {};
  if (state.options.Port == 0) {
    state.port = state.http.bind_to_any_port("127.0.0.1");
  } else if (state.http.bind_to_port("127.0.0.1", state.options.Port)) {
    state.port = state.options.Port;
  } else {
    state.port = -1;
  }
  if (state.port < 0) {
    return Fail(fmt::format("listening on 127.0.0.1:{}: the port is not free", state.options.Port));
  }
  state.listenEnded = false;
  state.thread = std::thread([&state] {
    state.http.listen_after_bind();
    state.listenEnded = true;
  });
  // Stopping only works once the accept loop runs; until then a stop would be lost and the
  // loop would serve forever.
  while (!state.http.is_running() && !state.listenEnded) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  if (!state.http.is_running()) {
    state.thread.join();
    return Fail(fmt::format("serving on 127.0.0.1:{} failed", state.port));
  }
  return {};
}

void Server::Stop() {
  State& state = *state_;
  {
    std::lock_guard lock(state.mutex);
    state.stopped = true;
  }
  state.stopping.notify_all();
  state.http.stop();
  if (state.thread.joinable()) state.thread.join();
}

std::string Server::BaseURL() const { return fmt::format("http://127.0.0.1:{}", state_->port); }

int Server::Port() const { return state_->port; }

void Server::SetKey(std::string key) {
  std::lock_guard lock(state_->mutex);
  state_->key = std::move(key);
}

void Server::SetFixture(std::string path, int status, std::string body, Headers headers) {
  std::lock_guard lock(state_->mutex);
  state_->fixtures.insert_or_assign(
      std::move(path), Fixture{.Status = status,
                               .Body = std::make_shared<const std::string>(std::move(body)),
                               .Headers = std::move(headers)});
}

void Server::ClearFixtures() {
  std::lock_guard lock(state_->mutex);
  state_->fixtures.clear();
}

void Server::PushFault(std::string path, Fault fault) {
  std::lock_guard lock(state_->mutex);
  state_->faults[std::move(path)].push_back(std::move(fault));
}

std::vector<Request> Server::Requests() const {
  std::lock_guard lock(state_->mutex);
  return state_->requests;
}

void Server::ClearRequests() {
  std::lock_guard lock(state_->mutex);
  state_->requests.clear();
}

std::size_t Server::Connections() const { return state_->connections; }

}  // namespace zelk::mock
