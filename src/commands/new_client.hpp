// The service client every data command starts with: the stored address, and the key from
// ZELK_API_KEY, the configuration file or the system keyring.
#pragma once

#include "api/client.hpp"
#include "config/config.hpp"
#include "core/error.hpp"

namespace zelk::commands {

// Makes no request: a key the service does not accept shows up on the first call.
Result<api::Client> newClient(api::Texts texts = api::Texts::Cleaned);

// The same client from an already loaded configuration (the dashboard also needs its
// refresh interval, so it loads the file once and builds the client from it).
Result<api::Client> clientFrom(const config::Config& config,
                               api::Texts texts = api::Texts::Cleaned);

}  // namespace zelk::commands
