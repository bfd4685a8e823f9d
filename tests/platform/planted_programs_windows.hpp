// Copies of the planted program (planted_program_windows.cpp) under the name of a program that
// zelk starts, in the two places a careless search looks first: the executable's folder and the
// working folder, which the copies make the test's working folder for their lifetime.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace zelk::platform {

std::filesystem::path ExecutableFolder();

class PlantedPrograms {
 public:
  explicit PlantedPrograms(const std::string& name);
  ~PlantedPrograms();
  PlantedPrograms(const PlantedPrograms&) = delete;
  PlantedPrograms& operator=(const PlantedPrograms&) = delete;

  // Whether any copy ran, given a moment to do so.
  bool AnyRan() const;

 private:
  std::filesystem::path working_;
  std::filesystem::path previous_;
  std::vector<std::filesystem::path> copies_;
};

}  // namespace zelk::platform
