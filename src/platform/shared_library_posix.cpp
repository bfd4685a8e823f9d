/*
 * Loads libraries with dlopen and looks symbols up in the handle, which is never closed, so their
 * addresses stay valid.
 */
#include <dlfcn.h>

#include "platform/shared_library.hpp"

namespace zelk::platform {

Result<SharedLibrary> SharedLibrary::Open(const std::string& fileName) {
  // RTLD_LOCAL keeps its symbols from resolving anyone else's.
  void* handle = dlopen(fileName.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    // dlerror clears its message when read, so it is called once and the result kept.
    const char* reason = dlerror();
    return Fail(Error(reason != nullptr ? reason : "cannot load " + fileName));
  }
  return SharedLibrary(handle);
}

void* SharedLibrary::Symbol(const char* name) const { return dlsym(handle_, name); }

}  // namespace zelk::platform
