#include <windows.h>

#include <cwctype>
#include <optional>
#include <string_view>

#include "platform/handle_windows.hpp"
#include "platform/process.hpp"
#include "platform/system_error_windows.hpp"
#include "platform/wide_text_windows.hpp"

namespace zelk::platform {
namespace {

constexpr std::wstring_view kSecretVariable = L"ZELK_API_KEY=";

// The program in the system folder, and only there: a search of the path would look in the
// application's folder and the working folder first, where anyone who can leave a file (a
// download, an unpacked archive) could plant a rundll32.exe that zelk would then run.
std::optional<std::wstring> findProgram(const std::wstring& program) {
  wchar_t folder[MAX_PATH];
  const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return std::nullopt;
  std::wstring path = std::wstring(folder, length) + L"\\" + program;
  if (program.find(L'.') == std::wstring::npos) path += L".exe";
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return std::nullopt;
  }
  return path;
}

// Quoted so that the program's own command-line parsing gives back exactly `argument`: inside
// quotes, backslashes are literal except before a quote, where they and the quote are escaped.
std::wstring quoted(const std::wstring& argument) {
  if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
    return argument;
  }
  std::wstring out = L"\"";
  std::size_t backslashes = 0;
  for (const wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    out.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    out.push_back(c);
  }
  out.append(backslashes * 2, L'\\');
  out.push_back(L'"');
  return out;
}

std::wstring commandLine(const std::vector<std::string>& command) {
  std::wstring line;
  for (const std::string& argument : command) {
    if (!line.empty()) line.push_back(L' ');
    line += quoted(ToWide(argument));
  }
  return line;
}

// Variable names are case-insensitive here, so Zelk_Api_Key is the same variable.
bool isSecret(std::wstring_view entry) {
  if (entry.size() < kSecretVariable.size()) return false;
  for (std::size_t i = 0; i < kSecretVariable.size(); ++i) {
    if (std::towupper(entry[i]) != kSecretVariable[i]) return false;
  }
  return true;
}

// Our environment block without the API key: entries each ended by a null, the block by one
// more.
std::wstring environmentWithoutSecrets() {
  std::wstring block;
  wchar_t* strings = GetEnvironmentStringsW();
  for (const wchar_t* entry = strings; entry != nullptr && *entry != L'\0';) {
    const std::wstring_view text(entry);
    if (!isSecret(text)) {
      block.append(text);
      block.push_back(L'\0');
    }
    entry += text.size() + 1;
  }
  FreeEnvironmentStringsW(strings);
  block.push_back(L'\0');
  return block;
}

}  // namespace

Result<> StartDetached(const std::vector<std::string>& command) {
  if (command.empty()) return Fail("starting a program: no program named");
  const std::string& program = command.front();
  std::optional<std::wstring> path = findProgram(ToWide(program));
  if (!path) return Fail(program + " not found");

  std::wstring line = commandLine(command);
  std::wstring environment = environmentWithoutSecrets();
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION started{};
  // No console of its own or ours, a process group of its own (our ctrl+c is not its), and no
  // handle inherited: its standard streams are nothing.
  const DWORD flags = DETACHED_PROCESS | CREATE_NEW_PROCESS_GROUP | CREATE_UNICODE_ENVIRONMENT;
  if (CreateProcessW(path->c_str(), line.data(), nullptr, nullptr, FALSE, flags, environment.data(),
                     nullptr, &startup, &started) == 0) {
    return Fail("starting " + program + ": " + SystemErrorText(GetLastError()));
  }
  // Never waited for: closing our handles lets the system forget it when it ends.
  Handle process(started.hProcess);
  Handle thread(started.hThread);
  return {};
}

}  // namespace zelk::platform
