/*
 * Builds URL text byte by byte: both public functions share one escaping loop and differ only in
 * how a blank is written.
 */
#include "api/query.hpp"

namespace zelk::api {

namespace {

bool isUnreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '_' || c == '.' || c == '~';
}

void appendEscaped(std::string& out, std::string_view text, bool blankAsPlus) {
  static constexpr char hex[] = "0123456789ABCDEF";
  for (char ch : text) {
    // A plain char may be signed, and a byte from 0x80 up would then give a negative index into
    // the hex table.
    const auto c = static_cast<unsigned char>(ch);
    if (isUnreserved(c)) {
      out += ch;
    } else if (c == ' ' && blankAsPlus) {
      out += '+';
    } else {
      out += '%';
      // High half first: "/" is 0x2F, so hex[2] and hex[15] give "%2F".
      out += hex[c >> 4];
      out += hex[c & 0xF];
    }
  }
}

}  // namespace

std::string EncodeQuery(const Params& params) {
  std::string out;
  for (const auto& [key, value] : params) {
    // Each pair writes at least its "=", so `out` is empty only before the first one.
    if (!out.empty()) out += '&';
    appendEscaped(out, key, true);
    out += '=';
    appendEscaped(out, value, true);
  }
  return out;
}

std::string EscapePathSegment(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  appendEscaped(out, text, false);
  return out;
}

}  // namespace zelk::api
