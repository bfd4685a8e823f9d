#include "cli/number_flags.hpp"

#include <fmt/format.h>

#include <charconv>
#include <optional>

#include "core/text.hpp"

namespace zelk::cli {
namespace {

// The whole of `text` read as a T, or nothing.
template <class T>
std::optional<T> parsed(std::string_view text) {
  T value{};
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (error != std::errc() || stop != end) return std::nullopt;
  return value;
}

// Checks the value as typed and hands the parser its plain decimal form, so that the parser's
// own reading (which takes "010" as octal) never differs from what was checked.
template <class T>
CLI::Option* addChecked(CLI::App& app, const std::string& flag, T& variable,
                        const std::string& help, std::string_view kind) {
  CLI::Option* option = app.add_option(flag, variable, help);
  option->transform(CLI::Validator(
      [flag, kind = std::string(kind)](std::string& value) -> std::string {
        const std::optional<T> number = parsed<T>(value);
        if (!number) return InvalidFlagValue(flag, value, kind).Text();
        value = fmt::format("{}", *number);
        return "";
      },
      ""));
  return option;
}

}  // namespace

Error InvalidFlagValue(std::string_view flag, std::string_view value, std::string_view kind) {
  return Error(fmt::format("invalid value {} for {}: expected {}", Quote(value), flag, kind));
}

CLI::Option* AddIntegerOption(CLI::App& app, const std::string& flag, std::int64_t& variable,
                              const std::string& help, std::string_view kind) {
  return addChecked(app, flag, variable, help, kind);
}

CLI::Option* AddNumberOption(CLI::App& app, const std::string& flag, double& variable,
                             const std::string& help, std::string_view kind) {
  return addChecked(app, flag, variable, help, kind);
}

}  // namespace zelk::cli
