// The YAML form of the settings: reading config.yaml strictly (a malformed file is an error
// with its line and column, never a guess at what was meant) and writing it back.
#pragma once

#include <string>
#include <string_view>

#include "config/config.hpp"
#include "core/error.hpp"

namespace zelk::config {

// Applies the settings that `text` holds to `config`; keys it does not hold keep their value
// and keys that no setting has are ignored. The text must be one YAML document whose root is a
// mapping (or empty), with each key at most once and no deeper nesting than any hand-written
// configuration needs. Errors read "line L, column C: reason".
Result<> ReadSettings(std::string_view text, Config& config);

// The three stored settings as three lines of YAML, in the order api_url, api_key,
// refresh_interval; texts are quoted only where they would not read back as written.
Result<std::string> WriteSettings(const Config& config);

}  // namespace zelk::config
