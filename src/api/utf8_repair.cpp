#include "api/utf8_repair.hpp"

#include <cstddef>

namespace zelk::api {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// What a lead byte allows: the total length of its sequence and the range of its second
// byte (later bytes are always 0x80–0xBF). Length 0 means the byte cannot start a sequence.
struct LeadRule {
  std::size_t length = 0;
  unsigned char secondLow = 0x80;
  unsigned char secondHigh = 0xBF;
};

// The table of well-formed byte sequences: the narrowed second-byte ranges exclude
// overlong forms (E0, F0), surrogates (ED) and code points above U+10FFFF (F4).
LeadRule leadRule(unsigned char lead) {
  if (lead < 0x80) return {1};
  if (lead >= 0xC2 && lead <= 0xDF) return {2};
  if (lead == 0xE0) return {3, 0xA0, 0xBF};
  if (lead == 0xED) return {3, 0x80, 0x9F};
  if (lead >= 0xE1 && lead <= 0xEF) return {3};
  if (lead == 0xF0) return {4, 0x90, 0xBF};
  if (lead >= 0xF1 && lead <= 0xF3) return {4};
  if (lead == 0xF4) return {4, 0x80, 0x8F};
  return {};
}

// Bytes of the sequence at `start` that fit the rules, stopping at the first misfit; equal to
// the rule's length exactly when the sequence is well-formed.
std::size_t fittingBytes(std::string_view bytes, std::size_t start, const LeadRule& rule) {
  std::size_t count = 1;
  while (count < rule.length && start + count < bytes.size()) {
    const auto c = static_cast<unsigned char>(bytes[start + count]);
    const unsigned char low = count == 1 ? rule.secondLow : 0x80;
    const unsigned char high = count == 1 ? rule.secondHigh : 0xBF;
    if (c < low || c > high) break;
    ++count;
  }
  return count;
}

}  // namespace

std::string ReplaceInvalidUTF8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() + 16);
  std::size_t i = 0;
  while (i < bytes.size()) {
    const LeadRule rule = leadRule(static_cast<unsigned char>(bytes[i]));
    if (rule.length == 0) {
      out += kReplacement;
      ++i;
      continue;
    }
    const std::size_t fitting = fittingBytes(bytes, i, rule);
    if (fitting == rule.length) {
      out.append(bytes.substr(i, fitting));
    } else {
      out += kReplacement;
    }
    i += fitting;
  }
  return out;
}

}  // namespace zelk::api
