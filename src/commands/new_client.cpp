#include "commands/new_client.hpp"

namespace zelk::commands {

Result<api::Client> newClient(api::Texts texts) {
  auto config = config::Load();
  if (!config) return Fail(config.error());
  return clientFrom(*config, texts);
}

Result<api::Client> clientFrom(const config::Config& config, api::Texts texts) {
  std::string key = config.ResolveAPIKey();
  if (key.empty()) return Fail("no API key configured. Run 'zelk login' or set ZELK_API_KEY");
  return api::Client::New(config.APIURL, std::move(key), texts);
}

}  // namespace zelk::commands
