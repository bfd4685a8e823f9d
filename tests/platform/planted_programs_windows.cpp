/*
 * Plants copies of a marker program beside the test executable and in a temporary working folder,
 * then looks for the ".ran" files they leave when run.
 */
#include "planted_programs_windows.hpp"

#include <windows.h>

#include <chrono>
#include <thread>

namespace zelk::platform {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

fs::path ExecutableFolder() {
  wchar_t path[MAX_PATH];
  const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
  return fs::path(std::wstring(path, length)).parent_path();
}

PlantedPrograms::PlantedPrograms(const std::string& name) {
  working_ = fs::temp_directory_path() / ("zelk-planted-" + std::to_string(GetCurrentProcessId()));
  fs::create_directories(working_);
  previous_ = fs::current_path();
  fs::current_path(working_);
  for (const fs::path& folder : {ExecutableFolder(), working_}) {
    const fs::path copy = folder / (name + ".exe");
    fs::copy_file(ZELK_PLANTED_PROGRAM, copy, fs::copy_options::overwrite_existing);
    copies_.push_back(copy);
  }
}

PlantedPrograms::~PlantedPrograms() {
  // Windows does not remove a folder that is a process's working folder, so the old one is
  // restored first.
  fs::current_path(previous_);
  std::error_code ignored;
  for (const fs::path& copy : copies_) {
    fs::remove(copy, ignored);
    fs::remove(copy.string() + ".ran", ignored);
  }
  fs::remove_all(working_, ignored);
}

bool PlantedPrograms::AnyRan() const {
  // A started copy runs on its own and may not have created its file yet.
  std::this_thread::sleep_for(1500ms);
  for (const fs::path& copy : copies_) {
    if (fs::exists(copy.string() + ".ran")) return true;
  }
  return false;
}

}  // namespace zelk::platform
