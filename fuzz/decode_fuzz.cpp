// Service bodies into records, then records into every report that shows them: whatever the
// body, decoding either fails with one error line or yields records whose rendering is valid
// UTF-8 that cannot steer the terminal; and it fails as invalid JSON exactly when the body
// (its broken UTF-8 repaired, as the decoder does) is not JSON to simdjson's full parse,
// which the decoder's own walk over the tokens must agree with. CMake builds one program per
// result type, naming the type in ZELK_FUZZ_RECORD.
#include <simdjson.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "api/cleaning/utf8_repair.hpp"
#include "api/decode.hpp"
#include "checks.hpp"
#include "rendered.hpp"

namespace {

bool isJSON(std::string_view body) {
  static simdjson::dom::parser parser;
  const std::string repaired = zelk::api::ReplaceInvalidUTF8(body);
  return parser.parse(repaired).error() == simdjson::SUCCESS;
}

bool readsAsInvalidJSON(std::string_view reason) {
  return reason.starts_with("decoding response: invalid JSON") ||
         reason == "decoding response: unexpected end of JSON input";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zelk::fuzz;
  const std::string_view body(reinterpret_cast<const char*>(data), size);
  const auto decoded = zelk::api::decode<ZELK_FUZZ_RECORD>(body);
  if (!decoded) {
    const std::string& reason = decoded.error().Text();
    Require(reason.starts_with("decoding response: "), "a decode error names its context");
    Require(IsOneLine(reason), "a decode error is one line without control characters");
    Require(readsAsInvalidJSON(reason) == !isJSON(body),
            "a body fails as invalid JSON exactly when it is not JSON");
    return 0;
  }
  Require(isJSON(body), "only a JSON body decodes");
  const std::string text = Rendered(*decoded);
  Require(IsValidUTF8(text), "rendered records are valid UTF-8");
  Require(HoldsNoControl(text), "rendered records hold no control character");
  return 0;
}
