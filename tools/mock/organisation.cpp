#include "organisation.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <span>

#include "draw.hpp"

namespace zelk::mock {

namespace {

// Keeps the Draws apart: the company, the first repository and the first connection share both the
// seed and index 0.
enum Stream : std::uint64_t { CompanyStream = 1, RepoStream, ConnectionStream };

constexpr std::array<std::string_view, 6> companies{"northwind", "bluefin", "kestrel",
                                                    "tidewater", "lumen",   "orbital"};

constexpr std::array<std::string_view, 15> repoNames{
    "payments-api",    "web-frontend",   "mobile-app",        "auth-service",   "data-pipeline",
    "infra-terraform", "search-indexer", "notifications",     "billing-worker", "docs-site",
    "analytics-etl",   "api-gateway",    "inventory-service", "design-system",  "ml-models"};

constexpr std::array<std::string_view, 4> providers{"github", "gitlab", "bitbucket", "jenkins"};

// Jobs has six slots and kinds with fewer leave the rest empty, so JobCount is what keeps
// makePipeline from picking a nameless job.
struct PipelineKind {
  std::string_view Name;
  std::array<std::string_view, 6> Jobs;
  std::size_t JobCount;
  Millis ShortestTypical;
  Millis LongestTypical;
};

// Always built first for a repository: everything has a build and tests.
constexpr std::array<PipelineKind, 6> pipelineKinds{{
    {"build",
     {"checkout", "install", "compile", "package", "upload-artifacts"},
     5,
     3 * Minute,
     10 * Minute},
    {"test",
     {"checkout", "install", "unit-tests", "integration-tests", "coverage"},
     5,
     4 * Minute,
     15 * Minute},
    {"lint", {"checkout", "install", "lint", "typecheck"}, 4, 1 * Minute, 150 * Second},
    {"deploy",
     {"checkout", "build-image", "push-image", "deploy-staging", "smoke-tests",
      "deploy-production"},
     6,
     2 * Minute,
     7 * Minute},
    {"e2e", {"checkout", "provision", "e2e-tests", "teardown"}, 4, 8 * Minute, 22 * Minute},
    {"release", {"checkout", "build", "sign", "publish"}, 4, 5 * Minute, 12 * Minute},
}};

// How likely a repository is to have each kind beyond build and test.
constexpr std::array<double, 6> pipelineChance{1.0, 1.0, 0.6, 0.7, 0.35, 0.25};

// Takes the first jobCount jobs of the kind, never a gap in the middle: a deploy pipeline with
// three jobs ends at push-image.
PipelineProfile makePipeline(const PipelineKind& kind, Draw& draw) {
  PipelineProfile pipeline{.Name = std::string(kind.Name)};
  const auto jobCount =
      static_cast<std::size_t>(draw.Between(2, static_cast<std::int64_t>(kind.JobCount)));
  double total = 0;
  for (std::size_t i = 0; i < jobCount; ++i) {
    pipeline.Jobs.emplace_back(kind.Jobs[i]);
    // The first job (checkout) is short; the others carry the work.
    const double weight = i == 0 ? 0.3 : 0.5 + draw.Unit() * 2.0;
    pipeline.JobShares.push_back(weight);
    total += weight;
  }
  // Scales the weights by their sum: two jobs weighing 0.3 and 1.2 get shares of 0.2 and 0.8.
  for (double& share : pipeline.JobShares) share /= total;
  pipeline.TypicalMs = draw.Between(kind.ShortestTypical, kind.LongestTypical);
  // A draw of 0.75 gives 0.15, durations 15 % longer after a week; draws below 0.5 make the
  // pipeline faster.
  pipeline.Drift = (draw.Unit() - 0.5) * 0.6;
  return pipeline;
}

// The first entry is the provider's main organisation; the last return serves jenkins.
std::vector<std::string> orgsOf(std::string_view company, std::string_view provider) {
  if (provider == "github") return {std::string(company), fmt::format("{}-labs", company)};
  if (provider == "gitlab") return {fmt::format("{}-platform", company)};
  if (provider == "bitbucket") return {fmt::format("{}-data", company)};
  return {fmt::format("{}-ops", company)};
}

// Most repositories live on github; each provider gets at least one.
std::string_view providerOf(std::size_t index, Draw& draw) {
  // The first four repositories take the providers in table order, which relies on there being at
  // least four repositories.
  if (index < providers.size()) return providers[index];
  // The limits are cumulative: half github, a quarter gitlab, 15 % bitbucket and the remaining 10
  // % jenkins.
  const double u = draw.Unit();
  if (u < 0.5) return "github";
  if (u < 0.75) return "gitlab";
  if (u < 0.9) return "bitbucket";
  return "jenkins";
}

// Keeps the top bits, four per digit: 12 digits shift right by 16 and leave 48 bits, padded with
// zeros. digits must be 1 to 16, since 0 would shift by the full 64 bits, which is undefined.
std::string hexOf(std::uint64_t value, int digits) {
  return fmt::format("{:0{}x}", value >> (64 - 4 * digits), digits);
}

// Every repository has a test pipeline.
constexpr std::size_t kTestPipeline = 1;
// As when a repository's runners get slower: every one of its pipelines takes longer.
constexpr double kLastDaySlowdown = 1.6;

// So that every organisation shows what its insights look for, the busiest repository got
// slower in the last day, and the test pipeline of the next busiest is flaky, failing in one
// of its test jobs. Chosen from what was drawn, drawing nothing, so every other figure stays
// as it was.
void markSlowingAndFlakyPipelines(std::vector<RepoProfile>& repos) {
  std::vector<RepoProfile*> busiest;
  for (RepoProfile& repo : repos) busiest.push_back(&repo);
  std::stable_sort(busiest.begin(), busiest.end(), [](const RepoProfile* a, const RepoProfile* b) {
    return a->Weight > b->Weight;
  });
  for (PipelineProfile& pipeline : busiest[0]->Pipelines)
    pipeline.LastDaySlowdown = kLastDaySlowdown;
  PipelineProfile& flaky = busiest[1]->Pipelines[kTestPipeline];
  flaky.FlakyJob = std::min<std::size_t>(3, flaky.Jobs.size() - 1);
}

}  // namespace

std::vector<domain::Repository> Organisation::Repositories() const {
  std::vector<domain::Repository> out;
  out.reserve(Repos.size());
  for (const RepoProfile& repo : Repos) {
    out.push_back(
        {.Name = repo.Name, .Provider = repo.Provider, .ConnectionID = repo.ConnectionID});
  }
  return out;
}

// The pointer leads into Repos, so it holds only while that vector is neither changed nor
// destroyed.
const RepoProfile* Organisation::FindRepo(std::string_view name) const {
  for (const RepoProfile& repo : Repos) {
    if (repo.Name == name) return &repo;
  }
  return nullptr;
}

Organisation MakeOrganisation(std::uint64_t seed, Millis origin) {
  Organisation org;
  Draw companyDraw(seed, CompanyStream, 0);
  org.Company = std::string(companyDraw.Pick(std::span<const std::string_view>(companies)));
  const std::string tenant = "tnt_" + hexOf(companyDraw.Next(), 12);

  // Connection ids first, so repositories can point at theirs.
  std::array<std::string, providers.size()> connectionIDs;
  for (std::size_t p = 0; p < providers.size(); ++p) {
    Draw draw(seed, ConnectionStream, p);
    connectionIDs[p] = "conn_" + hexOf(draw.Next(), 12);
  }

  // A shuffled choice of distinct names: swap each pick to the front.
  std::array<std::string_view, repoNames.size()> names = repoNames;
  const auto repoCount = static_cast<std::size_t>(companyDraw.Between(6, 12));
  for (std::size_t i = 0; i < repoCount; ++i) {
    Draw draw(seed, RepoStream, i);
    std::swap(names[i], names[static_cast<std::size_t>(
                            draw.Between(static_cast<std::int64_t>(i), names.size() - 1))]);
    const std::string_view provider = providerOf(i, draw);
    const std::size_t providerIndex = static_cast<std::size_t>(
        std::find(providers.begin(), providers.end(), provider) - providers.begin());
    const std::vector<std::string> orgs = orgsOf(org.Company, provider);
    // The second github organisation is a small one.
    const std::string& repoOrg = orgs.size() > 1 && draw.Chance(0.25) ? orgs[1] : orgs[0];

    RepoProfile repo{
        .Name = fmt::format("{}/{}", repoOrg, names[i]),
        .Org = repoOrg,
        .ShortName = std::string(names[i]),
        .Provider = std::string(provider),
        .ConnectionID = connectionIDs[providerIndex],
        .FailureRate = 0.04 + draw.Unit() * 0.12,
        .Weight = 0.4 + draw.Unit(),
    };
    for (std::size_t k = 0; k < pipelineKinds.size(); ++k) {
      if (draw.Chance(pipelineChance[k]))
        repo.Pipelines.push_back(makePipeline(pipelineKinds[k], draw));
    }
    org.Repos.push_back(std::move(repo));
  }

  markSlowingAndFlakyPipelines(org.Repos);

  for (std::size_t p = 0; p < providers.size(); ++p) {
    Draw draw(seed, ConnectionStream, p);
    draw.Next();  // the id's draw
    domain::Connection connection{
        .ID = connectionIDs[p],
        .TenantID = tenant,
        .Provider = std::string(providers[p]),
        .ProviderAccountID = std::to_string(draw.Between(10'000'000, 99'999'999)),
        .CreatedAt =
            FormatTimestamp(origin - draw.Between(30, 400) * Day - draw.Between(0, Day - 1)),
    };
    if (providers[p] == "github") connection.Scopes = {"repo", "workflow", "read:org"};
    if (providers[p] == "gitlab") connection.Scopes = {"read_api", "read_repository"};
    if (providers[p] == "bitbucket") connection.Scopes = {"pipeline", "repository"};
    if (providers[p] == "jenkins") connection.Scopes = {"read"};
    for (const RepoProfile& repo : org.Repos) {
      if (repo.Provider != providers[p]) continue;
      connection.SelectedRepos.push_back(repo.Name);
      if (std::find(connection.Orgs.begin(), connection.Orgs.end(), repo.Org) ==
          connection.Orgs.end()) {
        connection.Orgs.push_back(repo.Org);
      }
    }
    org.Connections.push_back(std::move(connection));
  }
  return org;
}

}  // namespace zelk::mock
