#include "config/config.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <string_view>

#include "config/settings_yaml.hpp"
#include "platform/environment.hpp"
#include "platform/files.hpp"
#include "platform/home_dir.hpp"
#include "platform/paths.hpp"

namespace zelk::config {
namespace {

constexpr std::int64_t kDefaultRefreshSeconds = 15;

// A configuration is a few lines; a file far beyond that is a mistake (a log saved under the
// wrong name, say), which parsing would only spend time and memory on.
constexpr std::size_t kLargestFile = 1 << 20;

}  // namespace

std::string DefaultAPIURL() { return ZELK_DEFAULT_API_URL; }

Config Default() {
  return Config{
      .APIURL = DefaultAPIURL(),
      .APIKey = "",
      .RefreshInterval = std::chrono::seconds(kDefaultRefreshSeconds),
      .RefreshSeconds = kDefaultRefreshSeconds,
  };
}

std::string Dir() {
  if (const auto xdg = platform::EnvironmentValue("XDG_CONFIG_HOME")) {
    return platform::JoinPath(*xdg, {"zelk"});
  }
  return platform::JoinPath(platform::HomeDir().value_or(""), {".config", "zelk"});
}

std::string Path() { return platform::JoinPath(Dir(), {"config.yaml"}); }

Result<Config> Load() {
  Config config = Default();
  // A file that another user can change could send the key to an api_url of theirs: neither
  // it nor its folder is used then, as ssh does with its own.
  for (const std::string& path : {Dir(), Path()}) {
    if (Result<> checked = platform::RefuseIfOthersCanChange(path); !checked) {
      return Fail("reading config", checked.error());
    }
  }
  auto content = platform::ReadFileIfPresent(Path(), kLargestFile);
  if (!content) return Fail("reading config", content.error());
  if (!content->has_value()) return config;
  if ((*content)->size() > kLargestFile) {
    return Fail("parsing config", Error(fmt::format("{} is larger than 1 MiB", Path())));
  }
  if (auto parsed = ReadSettings(**content, config); !parsed) {
    return Fail("parsing config", parsed.error());
  }
  if (config.RefreshSeconds > 0) {
    // Beyond what a Duration holds (about 292 years) the interval stays at its largest.
    constexpr auto kLongest = std::chrono::duration_cast<std::chrono::seconds>(Duration::max());
    config.RefreshInterval = std::min(std::chrono::seconds(config.RefreshSeconds), kLongest);
  }
  return config;
}

Result<> Config::Save() const {
  if (auto made = platform::CreatePrivateDirectory(Dir()); !made)
    return Fail("creating config dir", made.error());
  auto text = WriteSettings(*this);
  if (!text) return Fail("marshalling config", text.error());
  if (auto written = platform::ReplaceFileAtomically(Path(), *text); !written) {
    return Fail("writing config", written.error());
  }
  return {};
}

std::string Config::ResolveAPIKey() const {
  return platform::EnvironmentValue("ZELK_API_KEY").value_or(APIKey);
}

}  // namespace zelk::config
