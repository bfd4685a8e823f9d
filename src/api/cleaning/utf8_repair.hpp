// Repair of ill-formed UTF-8 in response bodies: the service's texts are shown even when a
// few bytes are broken, each broken sequence standing as U+FFFD.
#pragma once

#include <string>
#include <string_view>

namespace zelk::api {

// `bytes` with each maximal ill-formed subpart (a byte that cannot start a sequence, or the
// longest prefix of a sequence that cannot be completed) replaced by U+FFFD (EF BF BD).
// Well-formed UTF-8 is copied unchanged.
std::string ReplaceInvalidUTF8(std::string_view bytes);

}  // namespace zelk::api
