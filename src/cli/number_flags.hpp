// Flags whose value is a number. Each says in words what its value must be, and a value that
// is not one is refused naming the flag and that kind, in one line:
//   invalid value "abc" for --interval: expected a positive number of seconds
#pragma once

#include <CLI/CLI.hpp>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/error.hpp"

namespace zelk::cli {

inline constexpr std::string_view kWholeDays = "a whole number of days";
inline constexpr std::string_view kPositiveCount = "a positive whole number";
inline constexpr std::string_view kPositiveSeconds = "a positive number of seconds";

// The error for `value` given to `flag` ("--limit"), which must be `kind`.
Error InvalidFlagValue(std::string_view flag, std::string_view value, std::string_view kind);

// Adds `flag` bound to `variable`. The value must be a decimal integer that `variable` holds
// (no other base, no fraction, no overflow into the largest one); range rules beyond that are
// the action's, which reports them with InvalidFlagValue and the same kind.
CLI::Option* AddIntegerOption(CLI::App& app, const std::string& flag, std::int64_t& variable,
                              const std::string& help, std::string_view kind);

// The same for a decimal number with an optional fraction and exponent.
CLI::Option* AddNumberOption(CLI::App& app, const std::string& flag, double& variable,
                             const std::string& help, std::string_view kind);

}  // namespace zelk::cli
