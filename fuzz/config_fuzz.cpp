// Configuration files as a careless user or a broken editor might leave them. Whatever the
// file holds, loading either fails with one "parsing config: " line or gives settings that
// survive being saved and loaded again unchanged. The files live in a private directory of
// their own (in memory where /dev/shm exists), never in the user's configuration.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "checks.hpp"
#include "config/config.hpp"

namespace zelk::fuzz {
namespace {

std::filesystem::path scratchDir;

void removeScratch() { std::filesystem::remove_all(scratchDir); }

std::filesystem::path makeScratch() {
  const std::filesystem::path base = std::filesystem::is_directory("/dev/shm")
                                         ? std::filesystem::path("/dev/shm")
                                         : std::filesystem::temp_directory_path();
  std::string pattern = (base / "zelk-config-fuzz-XXXXXX").string();
  Require(mkdtemp(pattern.data()) != nullptr, "a scratch directory can be made");
  return pattern;
}

void writeFile(const std::string& path, std::string_view content) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
  Require(out.good(), "the configuration file can be written");
}

}  // namespace
}  // namespace zelk::fuzz

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  using namespace zelk::fuzz;
  scratchDir = makeScratch();
  std::atexit(removeScratch);
  setenv("XDG_CONFIG_HOME", scratchDir.c_str(), 1);
  std::filesystem::create_directories(zelk::config::Dir());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zelk::fuzz;
  writeFile(zelk::config::Path(), std::string_view(reinterpret_cast<const char*>(data), size));
  const auto loaded = zelk::config::Load();
  if (!loaded) {
    const std::string& reason = loaded.error().Text();
    Require(reason.starts_with("parsing config: "), "a bad file fails as a parse error");
    Require(IsOneLine(reason), "a parse error is one line without control characters");
    return 0;
  }
  Require(loaded->Save().has_value(), "loaded settings can be saved");
  const auto reloaded = zelk::config::Load();
  Require(reloaded.has_value(), "saved settings load again");
  Require(reloaded->APIURL == loaded->APIURL, "the service address survives saving");
  Require(reloaded->APIKey == loaded->APIKey, "the API key survives saving");
  Require(reloaded->RefreshSeconds == loaded->RefreshSeconds,
          "the refresh interval survives saving");
  return 0;
}
