// Service bodies into records, then records into every report that shows them: whatever the
// body, decoding either fails with one error line or yields records whose rendering is valid
// UTF-8 that cannot steer the terminal. CMake builds one program per result type, naming the
// type in ZELK_FUZZ_RECORD.
#include <cstdint>
#include <string>
#include <string_view>

#include "api/decode.hpp"
#include "checks.hpp"
#include "rendered.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zelk::fuzz;
  const std::string_view body(reinterpret_cast<const char*>(data), size);
  const auto decoded = zelk::api::decode<ZELK_FUZZ_RECORD>(body);
  if (!decoded) {
    const std::string& reason = decoded.error().Text();
    Require(reason.starts_with("decoding response: "), "a decode error names its context");
    Require(IsOneLine(reason), "a decode error is one line without control characters");
    return 0;
  }
  const std::string text = Rendered(*decoded);
  Require(IsValidUTF8(text), "rendered records are valid UTF-8");
  Require(HoldsNoControl(text), "rendered records hold no control character");
  return 0;
}
