// The Credential Manager: one generic credential per service address, named "zelk:<address>",
// kept for the user on this machine only (it would roam with a domain profile otherwise).
#include <windows.h>
// After windows.h, which it builds on.
#include <wincred.h>

#include "platform/credential_store.hpp"
#include "platform/system_error_windows.hpp"
#include "platform/wide_text_windows.hpp"

namespace zelk::platform {
namespace {

std::wstring targetName(const std::string& address) { return ToWide("zelk:" + address); }

Error lastError() { return Error(SystemErrorText(GetLastError())); }

}  // namespace

Result<std::optional<std::string>> StoredKey(const std::string& address) {
  PCREDENTIALW credential = nullptr;
  if (!CredReadW(targetName(address).c_str(), CRED_TYPE_GENERIC, 0, &credential)) {
    if (GetLastError() == ERROR_NOT_FOUND) return std::nullopt;
    return Fail(lastError());
  }
  // The key is kept as UTF-16, as other programs that read generic credentials expect.
  const std::wstring key(reinterpret_cast<const wchar_t*>(credential->CredentialBlob),
                         credential->CredentialBlobSize / sizeof(wchar_t));
  SecureZeroMemory(credential->CredentialBlob, credential->CredentialBlobSize);
  CredFree(credential);
  return FromWide(key);
}

Result<> StoreKey(const std::string& address, const std::string& key) {
  std::wstring target = targetName(address);
  std::wstring blob = ToWide(key);
  std::wstring user = L"zelk";
  CREDENTIALW credential{};
  credential.Type = CRED_TYPE_GENERIC;
  credential.TargetName = target.data();
  credential.CredentialBlobSize = static_cast<DWORD>(blob.size() * sizeof(wchar_t));
  credential.CredentialBlob = reinterpret_cast<LPBYTE>(blob.data());
  credential.Persist = CRED_PERSIST_LOCAL_MACHINE;
  credential.UserName = user.data();
  const bool written = CredWriteW(&credential, 0);
  const DWORD code = GetLastError();
  SecureZeroMemory(blob.data(), blob.size() * sizeof(wchar_t));
  if (!written) return Fail(SystemErrorText(code));
  return {};
}

Result<bool> ForgetKey(const std::string& address) {
  if (CredDeleteW(targetName(address).c_str(), CRED_TYPE_GENERIC, 0)) return true;
  if (GetLastError() == ERROR_NOT_FOUND) return false;
  return Fail(lastError());
}

}  // namespace zelk::platform
