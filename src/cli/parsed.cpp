/*
 * Reads parse results back from the app by option name.
 */
#include "cli/parsed.hpp"

namespace zelk::cli {
namespace {

// An option that this command never registered counts as not given, so any node may be asked.
bool flagSet(const CLI::App& app, std::string_view name) {
  const CLI::Option* option = app.get_option_no_throw(std::string(name));
  return option != nullptr && option->count() > 0;
}

}  // namespace

bool HelpRequested(const CLI::App& app) { return flagSet(app, "--help"); }

bool VersionRequested(const CLI::App& app) { return flagSet(app, "--version"); }

Args PositionalArgs(const CLI::App& app) {
  const CLI::Option* slot = app.get_option_no_throw(std::string(kArgsSlot));
  return slot == nullptr ? Args{} : slot->results();
}

}  // namespace zelk::cli
