// The CAs a user names in the environment are trusted beside the system's: an HTTPS service on
// loopback whose certificate a CA made here has signed, as a TLS-inspecting proxy's would be.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <httplib.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "api/http/http_get.hpp"
#include "support/scoped_env.hpp"

namespace zelk::api {
namespace {

namespace fs = std::filesystem;
using ::testing::AllOf;
using ::testing::HasSubstr;
using ::testing::StartsWith;
using zelk::testing::ScopedEnv;
using zelk::testing::TempDir;

// Success means the shell's exit status was zero. The redirection is appended to the text, so in a
// chain joined by && it applies to the last command only.
bool run(const std::string& command) {
  return std::system((command + " 2>/dev/null").c_str()) == 0;
}

// A CA, a certificate for "localhost" that it signed, and the CA alone in a hashed folder, as
// SSL_CERT_DIR expects one.
struct Certificates {
  // The steps depend on each other: the CA must exist before it can sign, and the signing needs
  // both the request and the file with the alternative name. The && chain stops at the first
  // failure and leaves Made false. The keys are written without a passphrase (-nodes), so the
  // server can load its own unattended.
  explicit Certificates(const fs::path& dir)
      : CA(dir / "ca.pem"),
        Folder(dir / "cas"),
        Certificate(dir / "server.pem"),
        Key(dir / "server.key") {
    const std::string d = dir.string();
    fs::create_directories(Folder);
    Made =
        run("openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 1"
            " -subj /CN=zelk-test-ca -keyout " +
            d + "/ca.key -out " + CA.string()) &&
        run("openssl req -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes"
            " -subj /CN=localhost -keyout " +
            Key.string() + " -out " + d + "/server.csr") &&
        run("printf 'subjectAltName=DNS:localhost\\n' > " + d + "/san.cnf") &&
        run("openssl x509 -req -days 1 -in " + d + "/server.csr -CA " + CA.string() + " -CAkey " +
            d + "/ca.key -CAcreateserial -extfile " + d + "/san.cnf -out " +
            Certificate.string()) &&
        run("cp " + CA.string() + " " + Folder.string() + " && openssl rehash " + Folder.string());
  }

  fs::path CA, Folder, Certificate, Key;
  bool Made = false;
};

// Making certificates and starting a server is slow, so both are done once for the suite and kept
// in static members. The environment is handled per test through env_, which belongs to each
// fixture object.
class TrustedCA : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new TempDir;
    certificates_ = new Certificates(dir_->Path());
    // Without certificates no server is created and its pointer stays null, which the teardown
    // allows for. The failure is reported by SetUp, in every test.
    if (!certificates_->Made) return;
    server_ =
        new httplib::SSLServer(certificates_->Certificate.c_str(), certificates_->Key.c_str());
    server_->Get("/v1/repos", [](const httplib::Request&, httplib::Response& response) {
      response.set_content(R"({"data":[]})", "application/json");
    });
    port_ = server_->bind_to_any_port("127.0.0.1");
    // Connections wait in the backlog from the bind on, so the listener needs no head start.
    listener_ = new std::thread([] { server_->listen_after_bind(); });
  }
  static void TearDownTestSuite() {
    if (server_ != nullptr) {
      // The order matters: stop() makes listen_after_bind return, so that join() can finish.
      // Destroying a thread that is still joinable would end the process, and the server must
      // outlive the thread that runs it.
      server_->stop();
      listener_->join();
    }
    delete listener_;
    delete server_;
    delete certificates_;
    delete dir_;
  }

  void SetUp() override {
    ASSERT_TRUE(certificates_->Made) << "openssl could not make the certificates";
    ASSERT_GT(port_, 0);
    // Clears what the machine's own environment may name, so that each test starts with no extra
    // CA and sets only what it needs.
    for (const char* name : {"CURL_CA_BUNDLE", "SSL_CERT_FILE", "SSL_CERT_DIR"}) env_.Unset(name);
  }

  // The host is a parameter because the same listener is reached both by the name in the
  // certificate and by an address that is not in it.
  static Result<HttpResponse> get(const std::string& host) {
    return HttpGet("https://" + host + ":" + std::to_string(port_) + "/v1/repos", {});
  }

  ScopedEnv env_;
  static inline TempDir* dir_ = nullptr;
  static inline Certificates* certificates_ = nullptr;
  static inline httplib::SSLServer* server_ = nullptr;
  static inline std::thread* listener_ = nullptr;
  static inline int port_ = 0;
};

TEST_F(TrustedCA, AnUnknownCAIsRefused) {
  const Result<HttpResponse> response = get("localhost");
  ASSERT_FALSE(response);
  // This is OpenSSL's wording for a chain whose issuer is not among the trusted CAs. It shows that
  // the refusal comes from the missing CA and not from the host name or the connection.
  EXPECT_THAT(response.error().Text(), AllOf(StartsWith("executing request: "),
                                             HasSubstr("unable to get local issuer certificate")));
}

TEST_F(TrustedCA, EachWayOfNamingTheCAIsHonoured) {
  // The first two variables name a file, the last one the hashed folder that holds a copy of the
  // same CA.
  const std::pair<const char*, fs::path> ways[] = {
      {"CURL_CA_BUNDLE", certificates_->CA},
      {"SSL_CERT_FILE", certificates_->CA},
      {"SSL_CERT_DIR", certificates_->Folder},
  };
  for (const auto& [name, value] : ways) {
    SCOPED_TRACE(name);
    // Declared inside the loop, so each way has an object of its own that ends before the next one
    // is set.
    ScopedEnv named;
    named.Set(name, value.string());
    const Result<HttpResponse> response = get("localhost");
    ASSERT_TRUE(response) << response.error().Text();
    EXPECT_EQ(response->Status, 200);
  }
}

TEST_F(TrustedCA, ANamedCAStillChecksTheHostName) {
  // With the CA named, the chain verifies, which leaves the host name as the only reason to
  // refuse.
  env_.Set("SSL_CERT_FILE", certificates_->CA.string());
  const Result<HttpResponse> response = get("127.0.0.1");  // the certificate names localhost
  ASSERT_FALSE(response);
  EXPECT_THAT(response.error().Text(),
              AllOf(StartsWith("executing request: "), HasSubstr("'127.0.0.1'")));
}

}  // namespace
}  // namespace zelk::api
