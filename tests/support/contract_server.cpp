// zelk-contract-server: mock services for the HTTP contract tests, run as a process of its own
// so that a test built for another system (the Windows build under wine) can use them over
// 127.0.0.1. A control port starts one mock service per test and scripts it: fixtures
// (bodies built here, gzip included, so the test needs no compressor of its own), faults,
// and the requests received. Writes "CONTROL_PORT\n" to the file given by --port-file once it
// serves, and ends on SIGINT, SIGTERM or after --lifetime seconds, whichever comes first.
#include <fmt/format.h>
#include <httplib.h>
#include <zlib.h>

#include <CLI/CLI.hpp>
#include <charconv>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "tools/mock/mock_server.hpp"
#include "tools/mock/stop_signals.hpp"

namespace {

using zelk::mock::Fault;
using zelk::mock::Headers;
using zelk::mock::Server;

std::string gzipped(std::string_view plain) {
  z_stream stream{};
  // 15 window bits plus 16 asks zlib for a gzip wrapper rather than a zlib one.
  deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY);
  std::string out(deflateBound(&stream, plain.size()), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(plain.data()));
  stream.avail_in = static_cast<uInt>(plain.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  deflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

long number(const httplib::Request& req, const char* name) {
  const std::string text = req.get_param_value(name);
  long value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

// "name: value" lines, names as given.
Headers headerLines(std::string_view text) {
  Headers headers;
  while (!text.empty()) {
    const std::size_t end = std::min(text.find('\n'), text.size());
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(std::min(end + 1, text.size()));
    if (const std::size_t colon = line.find(':'); colon != std::string_view::npos) {
      std::string_view value = line.substr(colon + 1);
      while (value.starts_with(' ')) value.remove_prefix(1);
      headers.emplace(std::string(line.substr(0, colon)), std::string(value));
    }
  }
  return headers;
}

class Services {
 public:
  // A fresh mock service on a free port: its id and port.
  std::string Start(std::string key) {
    auto server = std::make_unique<Server>();
    server->SetKey(std::move(key));
    if (!server->Start()) return {};
    std::lock_guard lock(mutex_);
    const int id = ++lastId_;
    const int port = server->Port();
    servers_.emplace(id, std::move(server));
    return fmt::format("{} {}", id, port);
  }

  void Stop(int id) {
    std::unique_ptr<Server> server;
    {
      std::lock_guard lock(mutex_);
      const auto found = servers_.find(id);
      if (found == servers_.end()) return;
      server = std::move(found->second);
      servers_.erase(found);
    }
    server->Stop();
  }

  // The service, alive while the control request that asked for it runs.
  Server* Find(int id) {
    std::lock_guard lock(mutex_);
    const auto found = servers_.find(id);
    return found == servers_.end() ? nullptr : found->second.get();
  }

  void StopAll() {
    std::lock_guard lock(mutex_);
    for (auto& [id, server] : servers_) server->Stop();
    servers_.clear();
  }

 private:
  std::mutex mutex_;
  int lastId_ = 0;
  std::map<int, std::unique_ptr<Server>> servers_;
};

// Every request of one service: the target on its own line, then its header lines, then a
// blank line.
std::string describeRequests(const Server& server) {
  std::string text;
  for (const zelk::mock::Request& request : server.Requests()) {
    text += request.Target + "\n";
    for (const auto& [name, value] : request.Headers) text += fmt::format("{}: {}\n", name, value);
    text += "\n";
  }
  return text;
}

void route(httplib::Server& control, Services& services) {
  control.Get("/start", [&services](const httplib::Request& req, httplib::Response& res) {
    const std::string started = services.Start(req.get_param_value("key"));
    res.status = started.empty() ? 500 : 200;
    res.set_content(started, "text/plain");
  });
  control.Get("/stop", [&services](const httplib::Request& req, httplib::Response&) {
    services.Stop(static_cast<int>(number(req, "id")));
  });
  // The remaining routes act on one service, named by "id".
  const auto on = [&control, &services](const char* path, auto action) {
    control.Get(path, [&services, action](const httplib::Request& req, httplib::Response& res) {
      Server* server = services.Find(static_cast<int>(number(req, "id")));
      if (server == nullptr) {
        res.status = 404;
        return;
      }
      action(*server, req, res);
    });
  };
  // The body is "text" repeated "repeat" times (once when absent), gzip-compressed when
  // "gzip" is 1; "headers" holds header lines.
  on("/fixture", [](Server& server, const httplib::Request& req, httplib::Response&) {
    std::string body;
    const std::string text = req.get_param_value("text");
    const long times = req.has_param("repeat") ? number(req, "repeat") : 1;
    body.reserve(text.size() * static_cast<std::size_t>(times));
    for (long i = 0; i < times; ++i) body += text;
    Headers headers = headerLines(req.get_param_value("headers"));
    if (number(req, "gzip") == 1) {
      body = gzipped(body);
      headers.emplace("content-encoding", "gzip");
    }
    server.SetFixture(req.get_param_value("path"), static_cast<int>(number(req, "status")),
                      std::move(body), std::move(headers));
  });
  on("/fault", [](Server& server, const httplib::Request& req, httplib::Response&) {
    server.PushFault(req.get_param_value("path"),
                     Fault{.Delay = std::chrono::milliseconds(number(req, "delay_ms")),
                           .TruncateBody = number(req, "truncate") == 1,
                           .BodyStall = std::chrono::milliseconds(number(req, "stall_ms")),
                           .DropConnection = number(req, "drop") == 1});
  });
  on("/requests", [](Server& server, const httplib::Request&, httplib::Response& res) {
    res.set_content(describeRequests(server), "text/plain");
  });
  on("/connections", [](Server& server, const httplib::Request&, httplib::Response& res) {
    res.set_content(std::to_string(server.Connections()), "text/plain");
  });
  on("/clear-fixtures",
     [](Server& server, const httplib::Request&, httplib::Response&) { server.ClearFixtures(); });
  on("/clear-requests",
     [](Server& server, const httplib::Request&, httplib::Response&) { server.ClearRequests(); });
}

}  // namespace

int main(int argc, char** argv) {
  std::string portFile;
  int lifetime = 1800;
  CLI::App app{"Mock services for the HTTP contract tests", "zelk-contract-server"};
  app.add_option("--port-file", portFile, "File to write the control port to")->required();
  app.add_option("--lifetime", lifetime, "Seconds after which the server ends by itself");
  CLI11_PARSE(app, argc, argv);

  const zelk::mock::StopSignals stopSignals;

  Services services;
  httplib::Server control;
  route(control, services);
  const int port = control.bind_to_any_port("127.0.0.1");
  if (port < 0) {
    fmt::print(stderr, "zelk-contract-server: no free port on 127.0.0.1\n");
    return 1;
  }
  std::thread serving([&control] { control.listen_after_bind(); });
  while (!control.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));

  // Written whole under another name and renamed, so a reader never sees half a number.
  const std::string partial = portFile + ".partial";
  std::ofstream(partial) << port << "\n";
  std::filesystem::rename(partial, portFile);

  stopSignals.Wait(std::chrono::seconds(lifetime));
  control.stop();
  serving.join();
  services.StopAll();
  return 0;
}
