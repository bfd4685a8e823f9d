// Runs the whole command tree in this process on string streams, the way main would, with
// the configuration directory, HOME and ZELK_API_KEY of a fresh temporary home, and no
// keyring but a private one.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "cli/io.hpp"
#include "commands/root.hpp"
#include "support/private_keyring.hpp"
#include "support/scoped_env.hpp"

namespace zelk::commands {

struct Outcome {
  std::string Out;
  std::string Err;    // what the streams' Err received (main prints the error, not this)
  std::string Error;  // the returned error's text, empty on success
  bool Ok = false;
};

class InProcessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    env_.Set("HOME", home_.Path().string());
    env_.Set("XDG_CONFIG_HOME", (home_.Path() / "xdg").string());
    env_.Unset("ZELK_API_KEY");
    // Never the user's own keyring: the private one a test runs in (tests/support/
    // private_keyring), or a session bus that is not there.
    if (testing::NoPrivateKeyring()) {
      env_.Set("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + (home_.Path() / "no-bus").string());
    }
  }

  std::filesystem::path configFile() const { return home_.Path() / "xdg" / "zelk" / "config.yaml"; }

  // The configuration file's text as it is on disk, empty when there is none.
  std::string configText() const {
    std::ifstream in(configFile());
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
  }

  // Runs `zelk <args>` with `input` on standard input, its output coloured when `color` is on
  // (as main decides for a terminal that takes colour).
  static Outcome run(const cli::Args& args, const std::string& input = "", bool color = false) {
    std::istringstream in(input);
    std::ostringstream out;
    std::ostringstream err;
    cli::IO io{.In = in, .Out = out, .Err = err, .Color = color};
    auto result = Execute(NewRootCmdFor(args, ZELK_VERSION), args, io);
    return {out.str(), err.str(), result ? "" : result.error().Text(), result.has_value()};
  }

  testing::ScopedEnv env_;
  testing::TempDir home_;
};

}  // namespace zelk::commands
