// Masking of API keys in service texts: a service that echoes what it was sent ("key zk_abc
// was revoked") must not put the key on the user's screen, nor any other key it names.
#pragma once

#include <string>
#include <string_view>

namespace zelk::api {

// What every key begins with; it is all that is shown of one.
inline constexpr std::string_view kKeyPrefix = "zk_";

// `text` with every copy of `apiKey` (letter case ignored) and every run that looks like a key
// (the prefix in any case, then at least one letter, digit, "_" or "-") replaced by "zk_…".
std::string MaskKeys(std::string_view text, std::string_view apiKey);

}  // namespace zelk::api
