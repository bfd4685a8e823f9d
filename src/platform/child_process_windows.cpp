#include "platform/child_process_windows.hpp"

#include <windows.h>

#include <cwctype>
#include <string_view>

#include "platform/wide_text_windows.hpp"

namespace zelk::platform {
namespace {

constexpr std::wstring_view kSecretVariable = L"ZELK_API_KEY=";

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

// Variable names are case-insensitive here, so Zelk_Api_Key is the same variable.
bool isSecret(std::wstring_view entry) {
  if (entry.size() < kSecretVariable.size()) return false;
  for (std::size_t i = 0; i < kSecretVariable.size(); ++i) {
    if (std::towupper(entry[i]) != kSecretVariable[i]) return false;
  }
  return true;
}

}  // namespace

std::optional<std::wstring> ProgramIn(const std::wstring& folder, const std::wstring& name) {
  std::wstring path = folder;
  if (!path.empty() && path.back() != L'\\' && path.back() != L'/') path += L'\\';
  path += name;
  const std::wstring_view fileName = std::wstring_view(name).substr(name.find_last_of(L"\\/:") + 1);
  if (fileName.find(L'.') == std::wstring_view::npos) path += L".exe";
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return std::nullopt;
  }
  return path;
}

std::wstring CommandLine(const std::vector<std::string>& command) {
  std::wstring line;
  for (const std::string& argument : command) {
    if (!line.empty()) line.push_back(L' ');
    line += quoted(ToWide(argument));
  }
  return line;
}

std::wstring EnvironmentWithoutSecrets() {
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

}  // namespace zelk::platform
