// Warnings for filter values that would otherwise mislead in silence. The run filters compare
// exactly, so a word no run can carry ("failed", "GitHub") gives an empty table with no
// reason shown; a warning names what was typed and the known words. A value is warned about
// only when it is not a known word and no run carries it: a service that sends a word of its
// own ("Failure") still gets its runs listed without a false "no run has" above them.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "domain/run.hpp"

namespace zelk::views {

// One "warning: ..." line (without its line break) for each of `status` and `provider` that
// is set, is no known word, and is the Status or Provider of none of `runs` (the runs before
// filtering).
std::vector<std::string> FilterWarnings(std::span<const domain::PipelineRun> runs,
                                        std::string_view status, std::string_view provider);

// One "warning: ..." line for each word of a comma-separated provider list that is no known
// provider; the list itself goes to the service as typed.
std::vector<std::string> ProviderListWarnings(std::string_view providers);

}  // namespace zelk::views
