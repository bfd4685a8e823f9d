// Small helpers over POSIX descriptors that the loop needs in several places: whole writes,
// close-on-exec non-blocking pipes and draining them.
#pragma once

#include <string_view>

#include "core/error.hpp"

namespace zelk::term {

// Writes all of `bytes`, retrying after interruptions and partial writes.
Result<> WriteAll(int fd, std::string_view bytes);

struct Pipe {
  int Read = -1;
  int Write = -1;
};
// A pipe whose ends are non-blocking and closed on exec.
Result<Pipe> NewPipe();

// Reads and discards whatever is in a non-blocking pipe.
void Drain(int fd);

}  // namespace zelk::term
