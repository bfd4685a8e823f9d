#include "config/config.hpp"

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>
#include <yaml-cpp/yaml.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>

#include "platform/home_dir.hpp"

namespace zelk::config {
namespace {

constexpr std::int64_t kDefaultRefreshSeconds = 15;

// "<path>: <reason>", the system's own wording for the last failed call.
Error systemError(const std::string& path, int error) {
  return Error(fmt::format("{}: {}", path, std::strerror(error)));
}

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

// The whole file; nullopt when it does not exist.
Result<std::optional<std::string>> readFile(const std::string& path) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return std::optional<std::string>();
    return Fail(systemError(path, errno));
  }
  std::string content;
  char buffer[4096];
  for (;;) {
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      int error = errno;
      close(fd);
      return Fail(systemError(path, error));
    }
    content.append(buffer, static_cast<std::size_t>(n));
  }
  close(fd);
  return std::optional<std::string>(std::move(content));
}

// mkdir -p with 0700 for every directory it creates; existing ones are left alone.
Result<> makeDirs(const std::filesystem::path& dir) {
  std::filesystem::path built;
  for (const auto& part : dir) {
    built /= part;
    if (part.empty() || part == "/") continue;
    if (mkdir(built.c_str(), 0700) == 0 || errno == EEXIST) {
      struct stat info {};
      if (stat(built.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) continue;
      return Fail(systemError(built.string(), ENOTDIR));
    }
    return Fail(systemError(built.string(), errno));
  }
  return {};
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

Result<> writeAll(int fd, std::string_view text, const std::string& path) {
  while (!text.empty()) {
    ssize_t n = write(fd, text.data(), text.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return Fail(systemError(path, errno));
    }
    text.remove_prefix(static_cast<std::size_t>(n));
  }
  return {};
}

// Writes a temporary file beside `path` (created 0600 and exclusively, so nobody else can
// open it in between), flushes it to disk and renames it over `path`: a crash or a full disk
// leaves either the old file or the new one, never half of one.
Result<> replaceFile(const std::string& path, std::string_view text) {
  std::string temporary = path + ".XXXXXX";
  int fd = mkstemp(temporary.data());
  if (fd < 0) return Fail(systemError(temporary, errno));
  auto written = writeAll(fd, text, temporary);
  if (written && fchmod(fd, 0600) != 0) written = Fail(systemError(temporary, errno));
  if (written && fsync(fd) != 0) written = Fail(systemError(temporary, errno));
  if (close(fd) != 0 && written) written = Fail(systemError(temporary, errno));
  if (written && rename(temporary.c_str(), path.c_str()) != 0) {
    written = Fail(systemError(path, errno));
  }
  if (!written) {
    unlink(temporary.c_str());
    return written;
  }
  // Make the rename itself durable.
  if (int dirFd = open(std::filesystem::path(path).parent_path().c_str(), O_RDONLY | O_CLOEXEC);
      dirFd >= 0) {
    fsync(dirFd);
    close(dirFd);
  }
  return {};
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
  auto content = readFile(Path());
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
  if (auto made = makeDirs(Dir()); !made) return Fail("creating config dir", made.error());
  auto text = marshal(*this);
  if (!text) return Fail("marshalling config", text.error());
  if (auto written = replaceFile(Path(), *text); !written) {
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
