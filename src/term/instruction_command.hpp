// Commands that are instructions to the loop itself (quit, batch, timer). The loop recognises
// them and carries them out at once, so a timer or a batch never costs a worker thread.
#pragma once

#include "term/message.hpp"

namespace zelk::term {

struct InstructionCommand {
  Msg Instruction;
  Msg operator()() const { return Instruction; }
};

}  // namespace zelk::term
