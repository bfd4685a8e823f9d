// Writing request URLs: the query string of a parameter set and one escaped path segment.
#pragma once

#include <string>
#include <string_view>

#include "api/metrics_filter.hpp"

namespace zelk::api {

// "key=value" pairs joined by "&", keys in ascending byte order (the order Params keeps).
// Letters, digits and "-", "_", ".", "~" stay; a blank becomes "+"; every other byte is
// "%" and two upper-case hex digits. Empty for no parameters.
std::string EncodeQuery(const Params& params);

// A text as exactly one path segment: the same unreserved characters stay, everything else
// (the blank and "/", "?", "#", "%" included) is percent-escaped, so an id can neither
// leave its segment nor add a query.
std::string EscapePathSegment(std::string_view text);

}  // namespace zelk::api
