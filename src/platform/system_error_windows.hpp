// The system's own wording for a failed Windows call, in the form the rest of zelk prints.
#pragma once

#include <optional>
#include <string>

namespace zelk::platform {

// The message of a Windows error code (GetLastError()), without its final period and line
// break: "Access is denied".
std::string SystemErrorText(unsigned long code);

// The message of an error code that a system library numbers in its own range (WinHTTP's
// 12000s, from "winhttp.dll"), looked up in that library's messages, then in the system's:
// nothing when neither has one, as under wine, whose libraries carry no messages.
std::optional<std::string> LibraryErrorText(unsigned long code, const wchar_t* library);

}  // namespace zelk::platform
