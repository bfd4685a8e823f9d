// "zelk login": asks for an API key, checks it with the service and stores it in the system
// keyring, or in the configuration file where there is none or the user asks for the file.
#pragma once

#include <string>
#include <string_view>

#include "api/key_mask.hpp"
#include "cli/command.hpp"
#include "cli/io.hpp"
#include "config/stored_key.hpp"
#include "core/error.hpp"

namespace zelk::commands {

// Every key the service issues starts with this.
using api::kKeyPrefix;

// The use line and the short description, which the root lists without building the command.
inline constexpr std::string_view kLoginUse = "login";
inline constexpr std::string_view kLoginShort = "Authenticate with Zelkora";

cli::Command NewLoginCmd();

// The dialogue itself, checking the key at the configuration's api_url, where the commands
// will send it, or at `builtInURL` when the file names none: the command passes the built-in
// service address, tests a local service's in its place.
Result<> runLogin(cli::IO& io, const std::string& builtInURL,
                  config::KeyStorage storage = config::KeyStorage::SystemStoreFirst);

}  // namespace zelk::commands
