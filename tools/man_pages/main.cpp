// zelk-man-pages DIR: writes the manual page of every zelk command into DIR. The build runs
// it, so the installed manual is always the one of the command tree that was built.
#include <filesystem>
#include <fstream>
#include <iostream>

#include "cli/man_page.hpp"
#include "commands/root.hpp"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: zelk-man-pages DIR\n";
    return 1;
  }
  const std::filesystem::path dir = argv[1];
  std::error_code error;
  std::filesystem::create_directories(dir, error);
  if (error) {
    std::cerr << "creating " << dir.string() << ": " << error.message() << "\n";
    return 1;
  }
  for (const auto& page :
       zelk::cli::ManPages(zelk::commands::NewRootCmd(ZELK_VERSION), ZELK_VERSION)) {
    const std::filesystem::path file = dir / page.FileName;
    std::ofstream out(file, std::ios::binary);
    out << page.Text;
    out.close();
    if (!out) {
      std::cerr << "writing " << file.string() << ": failed\n";
      return 1;
    }
  }
  return 0;
}
