#include "commands/logout.hpp"

#include "commands/cli_names.hpp"
#include "config/config.hpp"
#include "config/stored_key.hpp"

namespace zelk::commands {

namespace {

// What was removed, from where; nothing anywhere is no error, since the outcome the user
// asked for holds either way.
std::string removedText(const config::RemovedKey& removed, const std::string& address) {
  if (!removed.FromStore && !removed.FromFile) return "No API key stored for " + address;
  std::string text = "Removed the API key for " + address + " from ";
  if (removed.FromStore) text += "the system keyring";
  if (removed.FromStore && removed.FromFile) text += " and from ";
  if (removed.FromFile) text += config::Path();
  return text;
}

Result<> runLogout(IO& io) {
  auto config = config::Load();
  if (!config) return Fail(config.error());
  const std::string address = config->APIURL;
  auto removed = config::RemoveAPIKey(std::move(*config));
  if (!removed) return Fail(removed.error());
  // The keyring may still hold a key that a later command would find: not silently.
  if (removed->StoreProblem) {
    io.Err << "warning: system keyring unavailable (" << removed->StoreProblem->Text()
           << "); any key stored there is left in place\n";
  }
  io.Out << removedText(*removed, address) << "\n";
  return {};
}

}  // namespace

Command NewLogoutCmd() {
  Command logout =
      NewCommand(std::string(kLogoutUse), std::string(kLogoutShort),
                 "Remove the API key of the configured service address from the system\n"
                 "keyring and from the config file; the other settings stay.");
  logout.Run = [](IO& io, const Args&) { return runLogout(io); };
  return logout;
}

}  // namespace zelk::commands
