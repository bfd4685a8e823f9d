// Cutting UTF-8 text by bytes without leaving half a character behind.
#pragma once

#include <cstddef>
#include <string_view>

namespace zelk::views {

// The longest prefix of at most `maxBytes` bytes that does not end inside a UTF-8
// character: a cut that lands on a continuation byte backs off to that character's start.
std::string_view Utf8Prefix(std::string_view text, std::size_t maxBytes);

}  // namespace zelk::views
