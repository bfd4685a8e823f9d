#include "commands/login.hpp"

#include <algorithm>
#include <array>
#include <optional>

#include "api/client.hpp"
#include "config/config.hpp"
#include "core/text.hpp"
#include "platform/no_echo.hpp"

namespace zelk::commands {
namespace {

// The prompt and one line of input, line break required. On a terminal, echo goes off
// before the prompt appears, so not even keys typed ahead of it are shown.
Result<std::string> promptForKey(IO& io) {
  std::string line;
  {
    std::optional<platform::NoEcho> hidden;
    if (io.StdinIsTerminal) hidden.emplace();
    io.Out << "Enter your API key: " << std::flush;
    std::getline(io.In, line);
    // The user's Enter was not echoed, so the next output would share the prompt's line.
    if (hidden && hidden->Active()) io.Out << "\n" << std::flush;
  }
  if (io.In.bad()) return Fail("reading input: input/output error");
  if (io.In.eof()) return Fail("reading input: EOF");
  return line;
}

}  // namespace

Result<> runLogin(IO& io, const std::string& validationURL) {
  auto line = promptForKey(io);
  if (!line) return Fail(line.error());
  const std::string key(TrimUnicodeSpace(*line));
  if (!key.starts_with(kKeyPrefix)) {
    return Fail("invalid API key: must start with '" + std::string(kKeyPrefix) + "'");
  }
  if (auto checked = api::Client::New(validationURL, key).ListConnections(); !checked) {
    return Fail("API key validation failed", std::move(checked.error()));
  }
  auto config = config::Load();
  if (!config) return Fail(config.error());
  config->APIKey = key;
  if (auto saved = config->Save(); !saved) return saved;
  io.Out << "Authenticated successfully. Config saved to " << config::Path() << "\n";
  return {};
}

Command NewLoginCmd() {
  Command login = NewCommand(std::string(kLoginUse), std::string(kLoginShort),
                             "Save your API key to ~/.config/zelk/config.yaml");
  login.Run = [](IO& io, const Args&) { return runLogin(io, config::DefaultAPIURL()); };
  return login;
}

}  // namespace zelk::commands
