#include "platform/child_process_windows.hpp"

#include <windows.h>

#include <algorithm>
#include <cwctype>
#include <string_view>

#include "platform/environment.hpp"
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

// A folder named from its drive or its server: one relative to the working folder (".", or an
// empty entry) would search the folder where anyone could have left a program.
bool isAbsolute(std::wstring_view folder) {
  const auto separator = [](wchar_t c) { return c == L'\\' || c == L'/'; };
  if (folder.size() >= 3 && std::iswalpha(folder[0]) != 0 && folder[1] == L':' &&
      separator(folder[2])) {
    return true;
  }
  return folder.size() >= 2 && separator(folder[0]) && separator(folder[1]);
}

}  // namespace

std::optional<std::wstring> FindInPath(const std::string& program) {
  const std::wstring name = ToWide(program);
  if (name.find_first_of(L"\\/:") != std::wstring::npos) return ProgramIn(L"", name);
  const std::wstring folders = ToWide(EnvironmentValue("PATH").value_or(""));
  std::size_t start = 0;
  while (start <= folders.size()) {
    const std::size_t end = std::min(folders.find(L';', start), folders.size());
    std::wstring_view folder = std::wstring_view(folders).substr(start, end - start);
    // A folder with a semicolon in its name is written in quotes.
    if (folder.size() >= 2 && folder.front() == L'"' && folder.back() == L'"') {
      folder = folder.substr(1, folder.size() - 2);
    }
    if (isAbsolute(folder)) {
      if (auto path = ProgramIn(std::wstring(folder), name)) return path;
    }
    start = end + 1;
  }
  return std::nullopt;
}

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
