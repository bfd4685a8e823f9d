// Writing bytes to the terminal, with the loop's wording for a failure.
#pragma once

#include <string_view>

#include "core/error.hpp"

namespace zelk::term {

// Writes all of `bytes`; fails with "writing to the terminal: <reason>".
Result<> WriteToTerminal(int fd, std::string_view bytes);

}  // namespace zelk::term
