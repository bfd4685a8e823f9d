// Provider connections and repositories: what the service knows of the user's CI/CD accounts.
#pragma once

#include <string>
#include <vector>

namespace zelk::domain {

struct Connection {
  std::string ID;
  std::string TenantID;
  std::string Provider;
  std::string ProviderAccountID;
  std::vector<std::string> Scopes;
  std::vector<std::string> Orgs;
  std::vector<std::string> SelectedRepos;
  std::string CreatedAt;

  bool operator==(const Connection&) const = default;
};

struct Repository {
  std::string Name;
  std::string Provider;
  std::string ConnectionID;

  bool operator==(const Repository&) const = default;
};

}  // namespace zelk::domain
