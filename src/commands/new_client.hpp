// The service client every data command starts with: the stored address, and the key from
// ZELK_API_KEY or the configuration file.
#pragma once

#include "api/client.hpp"
#include "core/error.hpp"

namespace zelk::commands {

// Makes no request: a key the service does not accept shows up on the first call.
Result<api::Client> newClient();

}  // namespace zelk::commands
