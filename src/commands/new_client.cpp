#include "commands/new_client.hpp"

#include "config/stored_key.hpp"

namespace zelk::commands {

Result<api::Client> newClient(api::Texts texts) {
  auto config = config::Load();
  if (!config) return Fail(config.error());
  return clientFrom(*config, texts);
}

Result<api::Client> clientFrom(const config::Config& config, api::Texts texts) {
  config::FoundKey found = config::FindAPIKey(config);
  if (found.Key.empty()) {
    std::string message = "no API key configured. Run 'zelk login' or set ZELK_API_KEY";
    // A keyring that could not be asked may well hold the key: say why it was not found there.
    if (found.StoreProblem) {
      message += " (system keyring unavailable: " + found.StoreProblem->Text() + ")";
    }
    return Fail(std::move(message));
  }
  return api::Client::New(config.APIURL, std::move(found.Key), texts);
}

}  // namespace zelk::commands
