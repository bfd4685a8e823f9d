#include "config/config.hpp"

#include <fmt/format.h>
#include <yaml-cpp/yaml.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "platform/files.hpp"
#include "platform/home_dir.hpp"

namespace zelk::config {
namespace {

constexpr std::int64_t kDefaultRefreshSeconds = 15;

// The position that yaml-cpp reports, counted from 1 as editors do.
std::string located(const YAML::Mark& mark, std::string_view what) {
  if (mark.is_null()) return std::string(what);
  return fmt::format("line {}, column {}: {}", mark.line + 1, mark.column + 1, what);
}

Result<std::string> readText(const YAML::Node& node, std::string_view key) {
  if (node.IsNull()) return std::string();
  if (!node.IsScalar()) return Fail(located(node.Mark(), fmt::format("{} must be a text", key)));
  return node.Scalar();
}

// A whole number written plainly; a quoted "30" is a text, and 1.5 or "abc" are no integers.
Result<std::int64_t> readInteger(const YAML::Node& node, std::string_view key) {
  if (node.IsNull()) return 0;
  std::int64_t value = 0;
  if (!node.IsScalar() || node.Tag() == "!" || !YAML::convert<std::int64_t>::decode(node, value)) {
    return Fail(located(node.Mark(), fmt::format("{} must be a whole number of seconds", key)));
  }
  return value;
}

// Applies the keys present in `root` to `config`; unknown keys are ignored.
Result<> applyYAML(const YAML::Node& root, Config& config) {
  if (root.IsNull()) return {};
  if (!root.IsMap()) return Fail(located(root.Mark(), "expected a mapping of settings"));
  if (const YAML::Node url = root["api_url"]) {
    auto text = readText(url, "api_url");
    if (!text) return Fail(text.error());
    config.APIURL = *text;
  }
  if (const YAML::Node key = root["api_key"]) {
    auto text = readText(key, "api_key");
    if (!text) return Fail(text.error());
    config.APIKey = *text;
  }
  if (const YAML::Node refresh = root["refresh_interval"]) {
    auto seconds = readInteger(refresh, "refresh_interval");
    if (!seconds) return Fail(seconds.error());
    config.RefreshSeconds = *seconds;
  }
  return {};
}

Result<> parse(const std::string& content, Config& config) {
  try {
    return applyYAML(YAML::Load(content), config);
  } catch (const YAML::Exception& e) {
    return Fail(located(e.mark, e.msg));
  }
}

Result<std::string> marshal(const Config& config) {
  YAML::Emitter out;
  out << YAML::BeginMap;
  out << YAML::Key << "api_url" << YAML::Value << config.APIURL;
  out << YAML::Key << "api_key" << YAML::Value << config.APIKey;
  out << YAML::Key << "refresh_interval" << YAML::Value << config.RefreshSeconds;
  out << YAML::EndMap;
  if (!out.good()) return Fail(out.GetLastError());
  return std::string(out.c_str()) + "\n";
}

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
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg != nullptr && *xdg != '\0') {
    return (std::filesystem::path(xdg) / "zelk").string();
  }
  std::filesystem::path base = platform::HomeDir().value_or("");
  return (base / ".config" / "zelk").string();
}

std::string Path() { return (std::filesystem::path(Dir()) / "config.yaml").string(); }

Result<Config> Load() {
  Config config = Default();
  auto content = platform::ReadFileIfPresent(Path());
  if (!content) return Fail("reading config", content.error());
  if (!content->has_value()) return config;
  if (auto parsed = parse(**content, config); !parsed) {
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
  auto text = marshal(*this);
  if (!text) return Fail("marshalling config", text.error());
  if (auto written = platform::ReplaceFileAtomically(Path(), *text); !written) {
    return Fail("writing config", written.error());
  }
  return {};
}

std::string Config::ResolveAPIKey() const {
  if (const char* key = std::getenv("ZELK_API_KEY"); key != nullptr && *key != '\0') {
    return key;
  }
  return APIKey;
}

}  // namespace zelk::config
