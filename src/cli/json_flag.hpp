// --json: the records a command fetched, as one JSON document in place of its report, for
// scripts. Indented when a person reads it at a terminal, compact in a pipe, where lists of
// runs can be large; written as it is made, never held whole. "--json id,status" keeps only
// those members of each record, in that order, as scripts of other CI tools select fields.
#pragma once

#include <CLI/CLI.hpp>
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "api/decode.hpp"
#include "cli/command.hpp"
#include "cli/io.hpp"
#include "core/error.hpp"
#include "wire/records_json.hpp"

namespace zelk::cli {

struct JsonFlag {
  // What the parser stored: empty without the flag, the parser's "true" for --json alone,
  // otherwise the list of members.
  std::string Value;

  explicit operator bool() const { return !Value.empty(); }
  // The members asked for, each once, in the order given; empty for every member.
  std::vector<std::string> Fields() const;
  bool Writes(std::string_view member) const;
};

void AddJsonFlag(CLI::App& app, JsonFlag& json);

// The arguments with each "--json FIELDS" written "--json=FIELDS", so that the parser gives
// the list to the flag. A word is a list when it starts with a letter and holds only letters,
// digits and commas: a run id such as 42 after --json stays an argument ("zelk run --json 42").
Args WithJsonFieldsJoined(const Args& args);

// The error for a field that `Record` does not have, naming the fields it has; `command` is
// the command's path ("zelk runs"). Checked before anything is fetched.
Error UnknownJsonField(std::string_view field, std::string_view command,
                       const std::vector<std::string>& known);

template <class Record>
Result<> CheckJsonFields(const JsonFlag& json, std::string_view command) {
  static const std::vector<std::string> known = wire::MemberNames<Record>();
  for (const std::string& field : json.Fields()) {
    if (std::ranges::find(known, field) == known.end()) {
      return Fail(UnknownJsonField(field, command, known));
    }
  }
  return {};
}

// The records keep the service's texts as sent for --json, whose writer escapes them, and are
// cleaned for the terminal otherwise.
api::Texts TextsFor(bool json);

template <class Data>
void PrintJson(IO& io, const Data& data, const JsonFlag& json) {
  const auto layout = io.StdoutIsTerminal ? wire::JsonLayout::Indented : wire::JsonLayout::Compact;
  wire::WriteJson(
      data, layout,
      [&io](std::string_view piece) {
        io.Out.write(piece.data(), static_cast<std::streamsize>(piece.size()));
      },
      json.Fields());
  io.Out << "\n";
}

}  // namespace zelk::cli
