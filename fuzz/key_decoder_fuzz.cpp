// Terminal input into key and paste messages. A terminal delivers its bytes in pieces of any
// size, so the same bytes must decode to the same messages however they are cut. The first
// input byte chooses the cut (piece lengths count down from that byte's low bits plus 1 to 1,
// over and over), the rest are the terminal's bytes.
#include <algorithm>
#include <any>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "checks.hpp"
#include "term/key_decoder.hpp"

namespace zelk::fuzz {
namespace {

// The messages as comparable texts: "key:<name>" or "paste:<text>".
std::vector<std::string> describe(const std::vector<term::Msg>& messages) {
  std::vector<std::string> texts;
  for (const auto& message : messages) {
    if (const auto* key = std::any_cast<term::KeyMsg>(&message)) {
      Require(!key->Key.empty(), "a key has a name");
      Require(IsValidUTF8(key->Key), "a key's name is valid UTF-8");
      texts.push_back("key:" + key->Key);
    } else if (const auto* paste = std::any_cast<term::PasteMsg>(&message)) {
      texts.push_back("paste:" + paste->Text);
    } else {
      Require(false, "the key decoder makes only key and paste messages");
    }
  }
  return texts;
}

// Feeds `bytes` in pieces of longestPiece, longestPiece - 1, ... 1 bytes and again, then lets
// a waiting sequence expire.
std::vector<std::string> decodeInPieces(std::string_view bytes, std::size_t longestPiece) {
  term::KeyDecoder decoder;
  std::vector<term::Msg> messages;
  for (std::size_t piece = longestPiece; !bytes.empty();
       piece = piece > 1 ? piece - 1 : longestPiece) {
    const std::size_t length = std::min(piece, bytes.size());
    decoder.Feed(bytes.substr(0, length), messages);
    bytes.remove_prefix(length);
  }
  decoder.Expire(messages);
  Require(!decoder.Waiting(), "nothing waits after the time-out");
  return describe(messages);
}

}  // namespace
}  // namespace zelk::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zelk::fuzz;
  if (size == 0) return 0;
  const std::size_t longestPiece = (data[0] & 0x0F) + 1;
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  Require(decodeInPieces(bytes, longestPiece) == decodeInPieces(bytes, bytes.size()),
          "the messages do not depend on how the input is cut");
  return 0;
}
