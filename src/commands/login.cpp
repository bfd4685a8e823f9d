#include "commands/login.hpp"

#include <algorithm>
#include <array>
#include <optional>

#include "api/client.hpp"
#include "commands/cli_names.hpp"
#include "config/config.hpp"
#include "config/stored_key.hpp"
#include "core/text.hpp"
#include "platform/config_file_help.hpp"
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

// Where the key went. Falling back to the file is announced: the user may have expected the
// keyring, and a plain-text key is worth knowing about.
void reportSaved(IO& io, const config::SavedKey& saved) {
  if (saved.Place == config::KeyPlace::SystemStore) {
    io.Out << "Authenticated successfully. Key saved in the system keyring; config saved to "
           << config::Path() << "\n";
    return;
  }
  if (saved.StoreProblem) {
    io.Err << "warning: no system keyring available; the key is stored in plain text in "
           << config::Path() << "\n";
  }
  io.Out << "Authenticated successfully. Config saved to " << config::Path() << "\n";
}

}  // namespace

Result<> runLogin(IO& io, const std::string& builtInURL, config::KeyStorage storage) {
  auto line = promptForKey(io);
  if (!line) return Fail(line.error());
  const std::string key(TrimUnicodeSpace(*line));
  if (!key.starts_with(kKeyPrefix)) {
    return Fail("invalid API key: must start with '" + std::string(kKeyPrefix) + "'");
  }
  auto config = config::Load();
  if (!config) return Fail(config.error());
  // The key is checked by the service that every later command sends it to, so a key for a
  // staging or self-hosted service never reaches the public one.
  const std::string& checkURL =
      config->APIURL == config::DefaultAPIURL() ? builtInURL : config->APIURL;
  if (auto checked = api::Client::New(checkURL, key).ListConnections(); !checked) {
    return Fail("API key validation failed", std::move(checked.error()));
  }
  auto saved = config::SaveAPIKey(std::move(*config), key, storage);
  if (!saved) return Fail(saved.error());
  reportSaved(io, *saved);
  return {};
}

Command NewLoginCmd() {
  Command login = NewCommand(std::string(kLoginUse), std::string(kLoginShort),
                             "Save your API key to " + std::string(platform::ConfigFileInHelp()));
  auto insecureStorage = std::make_shared<bool>(false);
  login.App->add_flag("--insecure-storage", *insecureStorage,
                      "Save the key in the config file in plain text, not the system keyring");
  login.Run = [insecureStorage](IO& io, const Args&) {
    return runLogin(
        io, config::DefaultAPIURL(),
        *insecureStorage ? config::KeyStorage::FileOnly : config::KeyStorage::SystemStoreFirst);
  };
  return login;
}

}  // namespace zelk::commands
