// Loading a shared library while the program runs, for a dependency that only some commands
// need: the others start without paying for it.
#pragma once

#include <string>

#include "core/error.hpp"

namespace zelk::platform {

class SharedLibrary {
 public:
  // Loads the library by its file name through the system's search path. A loaded library
  // stays for the life of the process: what it set up may be in use until the very end.
  static Result<SharedLibrary> Open(const std::string& fileName);

  // The address of an exported symbol, or nullptr when the library has none of that name.
  void* Symbol(const char* name) const;

  // Sets `out` to the function of that name; false when the library has none.
  template <class Function>
  bool Resolve(const char* name, Function& out) const {
    out = reinterpret_cast<Function>(Symbol(name));
    return out != nullptr;
  }

 private:
  explicit SharedLibrary(void* handle) : handle_(handle) {}

  void* handle_;
};

}  // namespace zelk::platform
