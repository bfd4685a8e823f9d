/*
 * Wraps each instruction in an InstructionCommand, which the loop recognises by type and carries
 * out on its own thread.
 */
#include "term/message.hpp"

#include <algorithm>
#include <utility>

#include "term/instruction_command.hpp"

namespace zelk::term {

Cmd Quit() { return InstructionCommand{QuitMsg{}}; }

Cmd Batch(std::vector<Cmd> cmds) {
  std::erase_if(cmds, [](const Cmd& cmd) { return !cmd; });
  if (cmds.empty()) return {};
  // A lone survivor is returned unwrapped, so a batch of one empty command and a is just a.
  if (cmds.size() == 1) return std::move(cmds.front());
  return InstructionCommand{BatchMsg{std::move(cmds)}};
}

Cmd Tick(std::chrono::milliseconds after, std::function<Msg()> fire) {
  return InstructionCommand{TimerMsg{after, std::move(fire)}};
}

Cmd Emit(std::string bytes) { return InstructionCommand{EmitMsg{std::move(bytes)}}; }

}  // namespace zelk::term
