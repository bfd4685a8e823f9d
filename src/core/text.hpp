// Text helpers every module shares: ASCII case folding and blanks for names that are ASCII
// by definition (header names, JSON keys, command names, CLI type names), and UTF-8
// decoding with the Unicode white space around what a user types.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace zelk {

// Only the letters A-Z and a-z change: unlike std::tolower and std::toupper, the process locale can
// never alter a wire name.
char AsciiLower(char c);
std::string AsciiLower(std::string_view text);
std::string AsciiUpper(std::string_view text);
bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b);
bool StartsWithIgnoringAsciiCase(std::string_view text, std::string_view prefix);

// Blank, tab, line feed, vertical tab, form feed and carriage return.
bool IsAsciiSpace(char c);
std::string_view TrimAsciiSpace(std::string_view text);

// The length of the UTF-8 sequence that `lead` starts, or 0 when it cannot start one
// (continuation bytes, the overlong leads C0 and C1, and F5 to FF).
std::size_t Utf8SequenceLength(unsigned char lead);

// Whether `byte` may follow `lead` as the second byte of its sequence. The narrowed ranges
// after E0, ED, F0 and F4 rule out overlong forms, surrogates and code points past U+10FFFF;
// every later byte only has to be a continuation byte.
bool Utf8SecondByteFits(unsigned char lead, unsigned char byte);
bool IsUtf8Continuation(unsigned char byte);

// The bytes from `at` that fit the sequence its lead byte starts, stopping at the first
// misfit or at the end of the text: the sequence's length exactly when it is well-formed, at
// least 1, and 1 for a byte that cannot start a sequence.
std::size_t Utf8FittingBytes(std::string_view text, std::size_t at);

struct DecodedChar {
  char32_t codePoint = 0;
  std::size_t length = 0;
};

// The character whose encoding starts at text[at]; nullopt unless it is well-formed there.
std::optional<DecodedChar> DecodeUtf8At(std::string_view text, std::size_t at);

// The Unicode White_Space set: the ASCII blanks, NEL, no-break and the other space
// characters, and the line and paragraph separators.
bool IsUnicodeSpace(char32_t c);
// The text without the well-formed white space characters at either end.
std::string_view TrimUnicodeSpace(std::string_view text);

// `text` in double quotes, with quotes, backslashes and control characters escaped, so
// that what the user typed cannot steer the terminal when it is echoed back.
std::string Quote(std::string_view text);

}  // namespace zelk
