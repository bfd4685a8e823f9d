// The settings that outlive one run: the service address, the stored API key and the
// dashboard's refresh interval, kept in config.yaml in the user's configuration directory.
#pragma once

#include <cstdint>
#include <string>

#include "core/clock.hpp"
#include "core/error.hpp"

namespace zelk::config {

struct Config {
  std::string APIURL;
  std::string APIKey;
  // Derived from RefreshSeconds when loading; never stored.
  Duration RefreshInterval;
  // The interval as stored, kept as read even when it is 0 or negative.
  std::int64_t RefreshSeconds = 0;

  // Writes the three settings to Path(), creating the directory (0700) when missing. The
  // file is replaced atomically and always ends up with mode 0600.
  Result<> Save() const;

  // ZELK_API_KEY when it is set and not empty, otherwise APIKey; may be empty.
  std::string ResolveAPIKey() const;
};

// The built-in service address (HTTPS, no trailing slash).
std::string DefaultAPIURL();

Config Default();

// $XDG_CONFIG_HOME/zelk when that is set and not empty, otherwise ~/.config/zelk, or the
// relative .config/zelk when no home directory is known. Creates nothing.
std::string Dir();

// Dir()/config.yaml.
std::string Path();

// The file's settings over the defaults; a missing file gives the defaults.
Result<Config> Load();

}  // namespace zelk::config
