/*
 * Lets a test script a mock service that runs in another process, by sending GET requests to that
 * process's control port. The constructor reads the port from a file and starts one service, whose
 * id control then adds to each later request, and the destructor stops it. Failures to reach or
 * use the control server are recorded as test failures, and control then returns an empty string.
 */
#include "support/contract_service.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "api/http/http_get.hpp"
#include "api/query.hpp"
#include "core/text.hpp"

namespace zelk::testing {

// Requests stores names in lower case, so lookups ignore case. A missing header and an empty one
// both give ""; HasHeader tells them apart.
std::string ReceivedRequest::Header(std::string_view name) const {
  const auto found = Headers.find(AsciiLower(name));
  return found == Headers.end() ? "" : found->second;
}

bool ReceivedRequest::HasHeader(std::string_view name) const {
  return Headers.contains(AsciiLower(name));
}

ContractService::ContractService(std::string_view key) {
  const char* portFile = std::getenv("ZELK_CONTRACT_PORT_FILE");
  if (portFile == nullptr) {
    ADD_FAILURE() << "ZELK_CONTRACT_PORT_FILE names no file: run the test through ctest";
    return;
  }
  int controlPort = 0;
  if (!(std::ifstream(portFile) >> controlPort)) {
    ADD_FAILURE() << "no control port in " << portFile;
    return;
  }
  controlURL_ = fmt::format("http://127.0.0.1:{}", controlPort);
  // id_ is still empty here, so this request carries none. The reply is the new service's id and
  // port, such as "3 40123".
  std::istringstream started(control("/start", {{"key", std::string(key)}}));
  started >> id_ >> port_;
}

ContractService::~ContractService() {
  if (Started()) control("/stop", {});
}

std::string ContractService::BaseURL() const { return fmt::format("http://127.0.0.1:{}", port_); }

void ContractService::SetFixture(std::string_view path, int status, const FixtureBody& body,
                                 const std::vector<std::string>& headers) {
  // One header per line, which the server splits at the first colon, so a header must not contain
  // a line break.
  std::string lines;
  for (const std::string& header : headers) lines += header + "\n";
  // The server repeats and compresses the text itself, which keeps the URL short: "ab" repeated
  // 1000 times serves 2000 bytes.
  control("/fixture", {{"path", std::string(path)},
                       {"status", std::to_string(status)},
                       {"text", body.Text},
                       {"repeat", std::to_string(body.Repeat)},
                       {"gzip", body.Gzip ? "1" : "0"},
                       {"headers", lines}});
}

void ContractService::ClearFixtures() { control("/clear-fixtures", {}); }

void ContractService::PushFault(std::string_view path, const ServiceFault& fault) {
  // count() drops the unit and the server reads these numbers as milliseconds, so both durations
  // must be held in milliseconds.
  control("/fault", {{"path", std::string(path)},
                     {"delay_ms", std::to_string(fault.Delay.count())},
                     {"truncate", fault.TruncateBody ? "1" : "0"},
                     {"stall_ms", std::to_string(fault.BodyStall.count())},
                     {"drop", fault.DropConnection ? "1" : "0"}});
}

std::vector<ReceivedRequest> ContractService::Requests() {
  std::vector<ReceivedRequest> requests;
  std::istringstream text(control("/requests", {}));
  std::string line;
  // The outer loop reads a target and the inner one its headers up to the blank line, so a request
  // without headers still gets an entry.
  while (std::getline(text, line)) {
    ReceivedRequest request{.Target = line};
    while (std::getline(text, line) && !line.empty()) {
      const std::size_t colon = line.find(": ");
      if (colon == std::string::npos) continue;
      request.Headers.emplace(AsciiLower(line.substr(0, colon)), line.substr(colon + 2));
    }
    requests.push_back(std::move(request));
  }
  return requests;
}

void ContractService::ClearRequests() { control("/clear-requests", {}); }

std::size_t ContractService::Connections() {
  // Stays 0 when control fails, since nothing can be read from an empty reply.
  std::size_t count = 0;
  std::istringstream(control("/connections", {})) >> count;
  return count;
}

std::string ContractService::control(std::string_view path,
                                     std::map<std::string, std::string> params) {
  if (!id_.empty()) params.emplace("id", id_);
  const std::string url = controlURL_ + std::string(path) + "?" + api::EncodeQuery(params);
  const Result<api::HttpResponse> response = api::HttpGet(url, {});
  if (!response) {
    // ADD_FAILURE lets the function carry on and return a value, which the fatal ASSERT macros do
    // not allow here or in the constructor.
    ADD_FAILURE() << "contract server " << path << ": " << response.error().Text();
    return "";
  }
  // The server answers 404 for an id it does not know and 500 when a service could not start.
  if (response->Status != 200) {
    ADD_FAILURE() << "contract server " << path << ": status " << response->Status;
    return "";
  }
  return std::string(response->Body.View());
}

}  // namespace zelk::testing
