/*
 * Handles the text form of --json on both sides of the parse. WithJsonFieldsJoined must rewrite
 * the arguments before the parser sees them; the parser then fills JsonFlag::Value through the
 * binding made by AddJsonFlag. Fields and Writes read that value afresh on every call, so nothing
 * is cached.
 */
#include "cli/json_flag.hpp"

#include <fmt/format.h>

#include "core/text.hpp"

namespace zelk::cli {
namespace {

constexpr std::string_view kJsonFlag = "--json";
// What the parser stores for a flag given without a value.
constexpr std::string_view kAlone = "true";

bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isAsciiDigit(char c) { return c >= '0' && c <= '9'; }

// "id,status" passes, while "42" fails on its first character and "--limit" on its dash. Whether
// the words name real members is left to CheckJsonFields.
bool looksLikeFields(std::string_view word) {
  return !word.empty() && isAsciiLetter(word.front()) && std::ranges::all_of(word, [](char c) {
    return isAsciiLetter(c) || isAsciiDigit(c) || c == ',';
  });
}

}  // namespace

std::vector<std::string> JsonFlag::Fields() const {
  std::vector<std::string> fields;
  if (Value.empty() || Value == kAlone) return fields;
  // The bound includes Value.size(), so "id," yields "id" and an empty field, which
  // CheckJsonFields can then refuse instead of it vanishing.
  for (std::size_t start = 0; start <= Value.size();) {
    const std::size_t comma = std::min(Value.find(',', start), Value.size());
    std::string field = Value.substr(start, comma - start);
    if (std::ranges::find(fields, field) == fields.end()) fields.push_back(std::move(field));
    start = comma + 1;
  }
  return fields;
}

bool JsonFlag::Writes(std::string_view member) const {
  const std::vector<std::string> fields = Fields();
  return fields.empty() || std::ranges::find(fields, member) != fields.end();
}

// The parser writes to json.Value during the parse, so `json` must still be alive then.
void AddJsonFlag(CLI::App& app, JsonFlag& json) {
  app.add_flag(std::string(kJsonFlag), json.Value,
               "Print the records as JSON instead of the report");
}

Args WithJsonFieldsJoined(const Args& args) {
  Args joined;
  joined.reserve(args.size());
  for (std::size_t i = 0; i < args.size(); ++i) {
    // After "--" every word is an argument.
    if (args[i] == "--") {
      joined.insert(joined.end(), args.begin() + static_cast<std::ptrdiff_t>(i), args.end());
      break;
    }
    // The increment of i consumes the list as well: "runs --json id,status" becomes "runs
    // --json=id,status", two words instead of three.
    if (args[i] == kJsonFlag && i + 1 < args.size() && looksLikeFields(args[i + 1])) {
      joined.push_back(std::string(kJsonFlag) + "=" + args[++i]);
    } else {
      joined.push_back(args[i]);
    }
  }
  return joined;
}

Error UnknownJsonField(std::string_view field, std::string_view command,
                       const std::vector<std::string>& known) {
  std::string list;
  for (const std::string& name : known) list += (list.empty() ? "" : ", ") + name;
  return Error(fmt::format("unknown field {} for --json; the fields of {} are {}", Quote(field),
                           command, list));
}

api::Texts TextsFor(bool json) { return json ? api::Texts::AsSent : api::Texts::Cleaned; }

}  // namespace zelk::cli
