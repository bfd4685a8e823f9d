// A mock service in zelk-contract-server, scripted over its control port on 127.0.0.1: the
// HTTP contract tests use it the same way from every build, the Windows build under wine
// included, since the server runs on the build machine as a process of its own. Each test
// starts its own service, so tests running at the same time never see each other's requests.
#pragma once

#include <chrono>
#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zelk::testing {

// A body the server builds: `Text` repeated `Repeat` times, gzip-compressed (and announced as
// such) when `Gzip` is set.
struct FixtureBody {
  std::string Text;
  std::size_t Repeat = 1;
  bool Gzip = false;
};

// One scripted misbehaviour, used up by the next request for its path.
struct ServiceFault {
  std::chrono::milliseconds Delay{0};
  // Announces the whole body's length, sends only its first half, then closes.
  bool TruncateBody = false;
  // Sends the first half of the body, waits this long, then sends the rest.
  std::chrono::milliseconds BodyStall{0};
  // Closes the connection without sending anything.
  bool DropConnection = false;
};

struct ReceivedRequest {
  std::string Target;
  std::multimap<std::string, std::string> Headers;  // names in lower case

  std::string Header(std::string_view name) const;
  bool HasHeader(std::string_view name) const;
};

class ContractService {
 public:
  // Starts a service that accepts `key`. The control port is read from the file that
  // ZELK_CONTRACT_PORT_FILE names; a failure is reported to the running test and leaves
  // Started() false.
  explicit ContractService(std::string_view key);
  ~ContractService();
  ContractService(const ContractService&) = delete;
  ContractService& operator=(const ContractService&) = delete;

  bool Started() const { return port_ > 0; }
  // "http://127.0.0.1:PORT"
  std::string BaseURL() const;
  int Port() const { return port_; }

  // A fixed answer for a path whatever its query; headers as "name: value" lines.
  void SetFixture(std::string_view path, int status, const FixtureBody& body,
                  const std::vector<std::string>& headers = {});
  void ClearFixtures();
  void PushFault(std::string_view path, const ServiceFault& fault);
  std::vector<ReceivedRequest> Requests();
  void ClearRequests();
  // Connections the service accepted.
  std::size_t Connections();

 private:
  // GETs a control path; the body of a 200 answer, or a failure added to the running test.
  std::string control(std::string_view path, std::map<std::string, std::string> params);

  std::string controlURL_;
  std::string id_;
  int port_ = 0;
};

}  // namespace zelk::testing
