#include "commands/login.hpp"

#include <algorithm>
#include <array>
#include <optional>

#include "api/client.hpp"
#include "config/config.hpp"
#include "platform/no_echo.hpp"

namespace zelk::commands {
namespace {

// Code points that count as white space: ASCII blanks and controls, NEL, and the
// Unicode White_Space set.
bool isSpace(char32_t c) {
  constexpr std::array<char32_t, 16> kUnicodeSpaces{0x85,   0xA0,   0x1680, 0x2000, 0x2001, 0x2002,
                                                    0x2003, 0x2004, 0x2005, 0x2006, 0x2007, 0x2008,
                                                    0x2009, 0x200A, 0x2028, 0x2029};
  if (c == ' ' || (c >= '\t' && c <= '\r')) return true;
  if (c == 0x202F || c == 0x205F || c == 0x3000) return true;
  return std::ranges::find(kUnicodeSpaces, c) != kUnicodeSpaces.end();
}

// The code point whose encoding starts at text[at], and its length; nullopt when the bytes
// are not valid UTF-8 there.
std::optional<std::pair<char32_t, std::size_t>> decodeAt(std::string_view text, std::size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  std::size_t length = lead < 0x80           ? 1
                       : (lead >> 5) == 0x6  ? 2
                       : (lead >> 4) == 0xE  ? 3
                       : (lead >> 3) == 0x1E ? 4
                                             : 0;
  if (length == 0 || at + length > text.size()) return std::nullopt;
  char32_t c = length == 1 ? lead : lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[at + i]);
    if ((next & 0xC0) != 0x80) return std::nullopt;
    c = (c << 6) | (next & 0x3F);
  }
  return std::pair{c, length};
}

std::string_view trimSpace(std::string_view text) {
  while (!text.empty()) {
    auto first = decodeAt(text, 0);
    if (!first || !isSpace(first->first)) break;
    text.remove_prefix(first->second);
  }
  while (!text.empty()) {
    std::size_t start = text.size() - 1;
    while (start > 0 && text.size() - start < 4 &&
           (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) {
      --start;
    }
    auto last = decodeAt(text, start);
    if (!last || start + last->second != text.size() || !isSpace(last->first)) break;
    text.remove_suffix(last->second);
  }
  return text;
}

// The prompt and one line of input, line break required. On a terminal, echo goes off
// before the prompt appears, so not even keys typed ahead of it are shown.
Result<std::string> promptForKey(IO& io) {
  std::string line;
  {
    std::optional<platform::NoEcho> hidden;
    if (io.StdinIsTerminal) hidden.emplace();
    io.Out << "Enter your API key: " << std::flush;
    std::getline(io.In, line);
    // The user's Enter was not echoed, so the next output would share the prompt's line.
    if (hidden && hidden->Active()) io.Out << "\n" << std::flush;
  }
  if (io.In.bad()) return Fail("reading input: input/output error");
  if (io.In.eof()) return Fail("reading input: EOF");
  return line;
}

// The service's answer with every copy of the key blanked out: a service that echoes what
// it was sent must not put the key on the user's screen.
Error withoutKey(const Error& error, const std::string& key) {
  if (key.size() <= kKeyPrefix.size() || error.Text().find(key) == std::string::npos) {
    return error;
  }
  std::string text = error.Text();
  for (std::size_t at = text.find(key); at != std::string::npos; at = text.find(key, at)) {
    text.replace(at, key.size(), "[API key]");
  }
  return Error(std::move(text));
}

}  // namespace

Result<> runLogin(IO& io, const std::string& validationURL) {
  auto line = promptForKey(io);
  if (!line) return Fail(line.error());
  const std::string key(trimSpace(*line));
  if (!key.starts_with(kKeyPrefix)) {
    return Fail("invalid API key: must start with '" + std::string(kKeyPrefix) + "'");
  }
  if (auto checked = api::Client::New(validationURL, key).ListConnections(); !checked) {
    return Fail("API key validation failed", withoutKey(checked.error(), key));
  }
  auto config = config::Load();
  if (!config) return Fail(config.error());
  config->APIKey = key;
  if (auto saved = config->Save(); !saved) return saved;
  io.Out << "Authenticated successfully. Config saved to " << config::Path() << "\n";
  return {};
}

Command NewLoginCmd() {
  Command login = NewCommand("login", "Authenticate with Zelkora",
                             "Save your API key to ~/.config/zelk/config.yaml");
  login.Run = [](IO& io, const Args&) { return runLogin(io, config::DefaultAPIURL()); };
  return login;
}

}  // namespace zelk::commands
