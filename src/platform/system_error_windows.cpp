/*
 * Turns Windows error codes into text through one FormatMessageW helper, which the two public
 * functions call with or without a library's module.
 */
#include "platform/system_error_windows.hpp"

#include <windows.h>

#include "platform/wide_text_windows.hpp"

namespace zelk::platform {

namespace {

std::optional<std::string> messageText(unsigned long code, HMODULE library) {
  const DWORD source = library != nullptr ? FORMAT_MESSAGE_FROM_HMODULE : 0;
  wchar_t* buffer = nullptr;
  const DWORD length =
      FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | source | FORMAT_MESSAGE_FROM_SYSTEM |
                         FORMAT_MESSAGE_IGNORE_INSERTS,
                     library, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  if (length == 0) return std::nullopt;
  // The system allocated the buffer, so the text is copied out before LocalFree releases it.
  std::string text = FromWide(std::wstring_view(buffer, length));
  LocalFree(buffer);
  // "Access is denied.\r\n" loses "\n", "\r" and "." in turn.
  while (!text.empty() &&
         (text.back() == '\n' || text.back() == '\r' || text.back() == ' ' || text.back() == '.')) {
    text.pop_back();
  }
  return text;
}

}  // namespace

std::string SystemErrorText(unsigned long code) {
  return messageText(code, nullptr).value_or("error " + std::to_string(code));
}

std::optional<std::string> LibraryErrorText(unsigned long code, const wchar_t* library) {
  // GetModuleHandleW finds only a module already loaded and adds no reference to release; for any
  // other it gives null, which leaves the system's messages alone.
  return messageText(code, GetModuleHandleW(library));
}

}  // namespace zelk::platform
