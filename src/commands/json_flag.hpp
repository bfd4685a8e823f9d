// --json: the records a command fetched, as one JSON document in place of its report, for
// scripts. Indented when a person reads it at a terminal, compact in a pipe, where lists of
// runs can be large; written as it is made, never held whole.
#pragma once

#include <CLI/CLI.hpp>

#include "api/decode.hpp"
#include "commands/io.hpp"
#include "wire/records_json.hpp"

namespace zelk::commands {

void AddJsonFlag(CLI::App& app, bool& json);

// The records keep the service's texts as sent for --json, whose writer escapes them, and are
// cleaned for the terminal otherwise.
api::Texts TextsFor(bool json);

template <class Data>
void PrintJson(IO& io, const Data& data) {
  const auto layout = io.StdoutIsTerminal ? wire::JsonLayout::Indented : wire::JsonLayout::Compact;
  wire::WriteJson(data, layout, [&io](std::string_view piece) {
    io.Out.write(piece.data(), static_cast<std::streamsize>(piece.size()));
  });
  io.Out << "\n";
}

}  // namespace zelk::commands
