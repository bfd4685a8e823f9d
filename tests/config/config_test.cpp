/*
 * Checks how the configuration file is located, loaded and saved, using real files in a temporary
 * directory. The fixture points XDG_CONFIG_HOME there; a test then writes YAML and compares what
 * Load returns, or calls Save and examines the raw text, the modes and the names left behind.
 * Errors are mostly compared as whole texts, so rewording a message means changing the tests as
 * well. The environment, the umask, a signal handler and a file size limit belong to the whole
 * process, so these tests can't run side by side in threads. A few cases need root and are skipped
 * without it.
 */
#include "config/config.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <sstream>
#include <thread>

#include "support/scoped_env.hpp"

namespace zelk::config {
namespace {

namespace fs = std::filesystem;
using std::chrono::seconds;
using testing::ScopedEnv;
using testing::TempDir;

// A file that can't be opened gives an empty string, just like an empty file, so comparisons
// should expect some content.
std::string readFile(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream content;
  content << in.rdbuf();
  return content.str();
}

// Creates the missing folders and replaces earlier content. The stream closes at the end of the
// statement, so a Load that follows sees the whole text.
void writeFile(const fs::path& path, const std::string& content) {
  fs::create_directories(path.parent_path());
  std::ofstream(path) << content;
}

unsigned modeOf(const fs::path& path) {
  struct stat info {};
  EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
  // The mask drops the file type and keeps the permission bits together with setuid, setgid and
  // sticky. After a failed stat the result is 0, because the struct starts zeroed, and the failure
  // is already recorded.
  return info.st_mode & 07777;
}

// Every test runs with XDG_CONFIG_HOME in a fresh directory and no ZELK_API_KEY.
class ConfigTest : public ::testing::Test {
 protected:
  void SetUp() override {
    env_.Set("XDG_CONFIG_HOME", home_.Path().string());
    env_.Unset("ZELK_API_KEY");
  }

  // Nothing creates this folder in advance; it appears when a test writes a file or saves.
  fs::path dir() const { return home_.Path() / "zelk"; }
  fs::path file() const { return dir() / "config.yaml"; }

  // Names in the configuration directory other than config.yaml: leftovers of a save.
  std::vector<std::string> strayFiles() const {
    std::vector<std::string> names;
    // The iterator throws when the folder doesn't exist, so this may be called only after
    // something has created it.
    for (const auto& entry : fs::directory_iterator(dir())) {
      if (entry.path().filename() != "config.yaml") names.push_back(entry.path().filename());
    }
    return names;
  }

  ScopedEnv env_;
  TempDir home_;
};

TEST_F(ConfigTest, MissingFileGivesTheDefaults) {
  auto config = Load();
  ASSERT_TRUE(config) << config.error().Text();
  EXPECT_EQ(config->APIURL, DefaultAPIURL());
  EXPECT_TRUE(DefaultAPIURL().starts_with("https://"));
  EXPECT_FALSE(DefaultAPIURL().ends_with("/"));
  EXPECT_EQ(config->APIKey, "");
  // The interval is kept twice: as a duration that falls back to 15 seconds when the number isn't
  // positive, and as the plain number from the file.
  EXPECT_EQ(config->RefreshInterval, seconds(15));
  EXPECT_EQ(config->RefreshSeconds, 15);
  // Loading must not leave a folder behind for a user who has never saved anything.
  EXPECT_FALSE(fs::exists(dir())) << "loading creates nothing";
}

struct LoadCase {
  std::string name;
  std::string content;
  std::string url;  // empty: the default
  std::string key;
  // Differs from refreshSeconds for numbers that aren't positive: "refresh_interval: -5" gives a
  // duration of 15 seconds here and -5 there.
  seconds interval;
  std::int64_t refreshSeconds;
};

class LoadCases : public ConfigTest, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(LoadCases, KeysPresentReplaceTheDefaults) {
  const LoadCase& c = GetParam();
  writeFile(file(), c.content);
  auto config = Load();
  ASSERT_TRUE(config) << config.error().Text();
  // An empty url in the case stands for the default address, which keeps that address out of the
  // table.
  EXPECT_EQ(config->APIURL, c.url.empty() ? DefaultAPIURL() : c.url);
  EXPECT_EQ(config->APIKey, c.key);
  EXPECT_EQ(config->RefreshInterval, c.interval);
  EXPECT_EQ(config->RefreshSeconds, c.refreshSeconds);
}

// A key that is absent keeps its default, but "refresh_interval:" with no value counts as null and
// gives the number 0, with the duration still 15 seconds. Hexadecimal 0x1E is 30, and 030 is 30
// too, not the octal 24. Keys are matched by exact case, so API_KEY is ignored like any unknown
// key. The byte order mark is a string literal of its own because the "a" of api_key would
// otherwise be read as one more digit of the hexadecimal escape.
INSTANTIATE_TEST_SUITE_P(
    Files, LoadCases,
    ::testing::Values(
        LoadCase{"Empty", "", "", "", seconds(15), 15},
        LoadCase{"OnlyComments", "# nothing here\n", "", "", seconds(15), 15},
        LoadCase{"OnlyKey", "api_key: zk_abc\n", "", "zk_abc", seconds(15), 15},
        LoadCase{"All", "api_url: http://127.0.0.1:9\napi_key: \"zk_a: b\"\nrefresh_interval: 30\n",
                 "http://127.0.0.1:9", "zk_a: b", seconds(30), 30},
        LoadCase{"ZeroInterval", "refresh_interval: 0\n", "", "", seconds(15), 0},
        LoadCase{"NegativeInterval", "refresh_interval: -5\n", "", "", seconds(15), -5},
        LoadCase{"UnknownAndMiscasedKeysIgnored", "API_KEY: zk_x\ncolour: red\n", "", "",
                 seconds(15), 15},
        LoadCase{"ByteOrderMark",
                 "\xEF\xBB\xBF"
                 "api_key: zk_a\n",
                 "", "zk_a", seconds(15), 15},
        LoadCase{"CarriageReturnLineEnds",
                 "api_url: http://127.0.0.1:9\r\napi_key: zk_a\r\nrefresh_interval: 20\r\n",
                 "http://127.0.0.1:9", "zk_a", seconds(20), 20},
        LoadCase{"DocumentMarkers", "---\napi_key: zk_a\n...\n", "", "zk_a", seconds(15), 15},
        LoadCase{"FlowMapping", "{api_key: zk_a, refresh_interval: 20}\n", "", "zk_a", seconds(20),
                 20},
        LoadCase{"NullKey", "api_key: ~\nrefresh_interval:\n", "", "", seconds(15), 0},
        LoadCase{"AliasOfAnEarlierScalar", "base: &k zk_a\napi_key: *k\n", "", "zk_a", seconds(15),
                 15},
        LoadCase{"HexadecimalInterval", "refresh_interval: 0x1E\n", "", "", seconds(30), 30},
        LoadCase{"LeadingZeroIsStillDecimal", "refresh_interval: 030\n", "", "", seconds(30), 30},
        LoadCase{"NestedUnknownKeysIgnored",
                 "colours:\n  fail: [red, {deep: [1, 2]}]\napi_key: zk_a\n", "", "zk_a",
                 seconds(15), 15}),
    [](const auto& param) { return param.param.name; });

struct BadFileCase {
  std::string name;
  std::string content;
  // Lines and columns count from 1. In "refresh_interval: 1.5" the name, colon and space fill 18
  // columns, so the value is reported at column 19.
  std::string error;
};

class BadFiles : public ConfigTest, public ::testing::WithParamInterface<BadFileCase> {};

TEST_P(BadFiles, FailWithAParsingError) {
  writeFile(file(), GetParam().content);
  auto config = Load();
  ASSERT_FALSE(config);
  EXPECT_EQ(config.error().Text(), GetParam().error);
  // The wrapped error must be kept as an object too, not just merged into the text.
  ASSERT_NE(config.error().Inner(), nullptr) << "the underlying error stays reachable";
}

// Unclosed quotes and brackets are reported where the parser gave up, often on a later line than
// the opening character. The limit of 64 levels includes the outer mapping: "colours: " takes 9
// columns, so the 64th bracket stands in column 73 and makes level 65. With 100,000 brackets the
// case also shows that parsing stops there and doesn't follow them all. A quoted "30" is text and
// is refused as a number, and a repeated key is an error, so neither value wins silently.
INSTANTIATE_TEST_SUITE_P(
    Files, BadFiles,
    ::testing::Values(
        BadFileCase{"Fraction", "refresh_interval: 1.5\n",
                    "parsing config: line 1, column 19: refresh_interval must be a whole "
                    "number of seconds"},
        BadFileCase{"Word", "api_key: zk_a\nrefresh_interval: abc\n",
                    "parsing config: line 2, column 19: refresh_interval must be a whole "
                    "number of seconds"},
        BadFileCase{"QuotedNumber", "refresh_interval: \"30\"\n",
                    "parsing config: line 1, column 19: refresh_interval must be a whole "
                    "number of seconds"},
        BadFileCase{"ListForText", "api_key: [a, b]\n",
                    "parsing config: line 1, column 10: api_key must be a text"},
        BadFileCase{"MappingInsideAScalar", "api_key: a: b\n",
                    "parsing config: line 1, column 11: mapping values are not allowed in this "
                    "context"},
        BadFileCase{"NotAMapping", "- api_key\n",
                    "parsing config: line 1, column 1: expected a mapping of settings"},
        BadFileCase{"UnclosedDoubleQuoteSwallowingTheNextLine",
                    "api_url: \"http://host:1\napi_key: zk_a\n",
                    "parsing config: line 3, column 1: found unexpected end of stream while "
                    "scanning a quoted scalar"},
        BadFileCase{"UnclosedSingleQuote", "api_key: 'zk_a\n",
                    "parsing config: line 2, column 1: found unexpected end of stream while "
                    "scanning a quoted scalar"},
        BadFileCase{"UnclosedBracket", "api_key: [a, b\nrefresh_interval: 3\n",
                    "parsing config: line 2, column 17: did not find expected ',' or ']' while "
                    "parsing a flow sequence"},
        BadFileCase{"UnclosedBrace", "api_key: {a: b\n",
                    "parsing config: line 2, column 1: did not find expected ',' or '}' while "
                    "parsing a flow mapping"},
        BadFileCase{"StrayScalarAfterTheLastPair", "api_url: x\napi_key: y\nstray\n",
                    "parsing config: line 4, column 1: could not find expected ':' while "
                    "scanning a simple key"},
        BadFileCase{"TextAfterAClosingQuote", "api_key: \"zk_a\" x\n",
                    "parsing config: line 1, column 17: did not find expected key while parsing "
                    "a block mapping"},
        BadFileCase{"TabAsIndentation", "api_url:\n\thttp://x\n",
                    "parsing config: line 2, column 1: found character that cannot start any "
                    "token while scanning for the next token"},
        BadFileCase{"DuplicateKey", "api_key: zk_a\nrefresh_interval: 5\napi_key: zk_b\n",
                    "parsing config: line 3, column 1: key already given on line 1"},
        BadFileCase{"SecondDocument", "api_key: zk_a\n---\napi_key: zk_b\n",
                    "parsing config: line 2, column 1: expected one document, found a second"},
        BadFileCase{"InvalidUTF8", "api_url: x\napi_key: zk_\xff\n",
                    "parsing config: line 2, column 13: invalid leading UTF-8 octet"},
        BadFileCase{"UndefinedAlias", "api_key: *nowhere\n",
                    "parsing config: line 1, column 10: undefined alias"},
        BadFileCase{"NumberOutOfRange", "refresh_interval: 99999999999999999999\n",
                    "parsing config: line 1, column 19: refresh_interval must be a whole "
                    "number of seconds"},
        BadFileCase{"SignAfterPlus", "refresh_interval: +-3\n",
                    "parsing config: line 1, column 19: refresh_interval must be a whole "
                    "number of seconds"},
        BadFileCase{"NestedTooDeeply", "colours: " + std::string(100'000, '[') + "\n",
                    "parsing config: line 1, column 73: nested deeper than 64 levels"}),
    [](const auto& param) { return param.param.name; });

TEST_F(ConfigTest, UnreadableFileIsAReadingError) {
  fs::create_directories(dir());
  // A link that points to itself can't be opened by any user. Removing the read permission would
  // not do, since root may read the file anyway.
  fs::create_symlink("config.yaml", file());  // a link to itself
  auto config = Load();
  ASSERT_FALSE(config);
  EXPECT_EQ(config.error().Text(),
            "reading config: " + file().string() + ": Too many levels of symbolic links");
}

TEST_F(ConfigTest, SaveWritesExactlyThreeLinesThatLoadBack) {
  Config config = Default();
  ASSERT_TRUE(config.Save());
  // The empty key is written as a quoted "" because a bare nothing after the colon would be null
  // in YAML.
  EXPECT_EQ(readFile(file()),
            "api_url: " + DefaultAPIURL() + "\napi_key: \"\"\nrefresh_interval: 15\n");

  config.APIURL = "http://127.0.0.1:8080";
  // Unquoted, the colon with a space would start a mapping and the " #" a comment, so this key
  // survives only if Save quotes it.
  config.APIKey = "zk_odd: #key";
  config.RefreshSeconds = -3;
  ASSERT_TRUE(config.Save());
  auto loaded = Load();
  ASSERT_TRUE(loaded) << loaded.error().Text();
  EXPECT_EQ(loaded->APIURL, config.APIURL);
  EXPECT_EQ(loaded->APIKey, config.APIKey);
  // Save writes the plain number, not the duration derived from it, so -3 doesn't turn into 15 in
  // the file.
  EXPECT_EQ(loaded->RefreshSeconds, -3) << "a non-positive interval is written back unchanged";
  EXPECT_EQ(loaded->RefreshInterval, seconds(15));
}

TEST_F(ConfigTest, SavedTextsReadBackAsWrittenOnOneLineEach) {
  // Each text is one that YAML could read differently if written bare: as null, as a number, as a
  // list item, or with its outer spaces lost. The last one, 201 characters with a space in the
  // middle, tempts a writer to fold it over two lines.
  for (const std::string& text : std::vector<std::string>{
           "", "null", "~", "NULL", "zk_odd: #key", "multi\nline", "cr\rlf", "tab\there", "'q'",
           "\"dq\"", " lead", "trail ", "- dash", "é ✓", "30", "line\u2028sep", "para\u2029sep",
           "next\u0085line", std::string(100, 'z') + " " + std::string(100, 'y')}) {
    Config config = Default();
    config.APIKey = text;
    config.APIURL = text;
    ASSERT_TRUE(config.Save());
    const std::string saved = readFile(file());
    // Three settings make three newlines, so a line break inside a value has to be written as an
    // escape.
    EXPECT_EQ(std::count(saved.begin(), saved.end(), '\n'), 3) << saved;
    // YAML 1.1 also treats these characters as line breaks, so they too must appear only as
    // escapes.
    for (const std::string_view lineBreak : {"\r", "\u0085", "\u2028", "\u2029"}) {
      EXPECT_EQ(saved.find(lineBreak), std::string::npos)
          << "a line break other editors show: " << saved;
    }
    auto loaded = Load();
    ASSERT_TRUE(loaded) << loaded.error().Text() << "\n" << saved;
    EXPECT_EQ(loaded->APIKey, text) << saved;
    EXPECT_EQ(loaded->APIURL, text) << saved;
  }
}

// YAML holds Unicode text only; a key typed in another encoding is refused, and said why.
TEST_F(ConfigTest, TextThatIsNotUTF8IsNotSaved) {
  writeFile(file(), "api_key: zk_old\n");
  Config config = Default();
  // The byte 0xE9 is "é" in Latin-1, but in UTF-8 it opens a three-byte sequence that never
  // follows here.
  config.APIKey = "zk_caf\xe9";
  auto saved = config.Save();
  ASSERT_FALSE(saved);
  EXPECT_EQ(saved.error().Text(), "marshalling config: api_key is not valid UTF-8");
  // The text is checked before the file is touched, so the old key is still there.
  EXPECT_EQ(readFile(file()), "api_key: zk_old\n");
}

TEST_F(ConfigTest, AFileOfOneMebibyteLoadsAndALargerOneIsRefused) {
  std::string content = "api_key: zk_a\n#";
  // The content is filled to 1,048,575 bytes, and the newline makes exactly 1 MiB. The filler is
  // one long comment, so the size is the only thing that can matter.
  content.resize((1 << 20) - 1, '#');
  content += '\n';
  writeFile(file(), content);
  auto config = Load();
  ASSERT_TRUE(config) << config.error().Text();
  EXPECT_EQ(config->APIKey, "zk_a");

  // The first size is a single byte over the limit, 1,048,577, and the second is twelve times the
  // limit. The content stays valid YAML in both rounds, so only its size can cause the refusal.
  for (const std::size_t size : {(1u << 20) + 1, 12u << 20}) {
    content.resize(size - 1, '#');
    content += '\n';
    writeFile(file(), content);
    config = Load();
    ASSERT_FALSE(config);
    EXPECT_EQ(config.error().Text(),
              "parsing config: " + file().string() + " is larger than 1 MiB");
  }
}

// A pipe would wait for a writer, a device could read for ever: only a regular file is a
// configuration, and nothing else is opened for long enough to wait.
TEST_F(ConfigTest, AnythingButARegularFileIsRefusedWithoutWaiting) {
  // Each function creates one kind of object at the path where the configuration file belongs.
  const std::vector<std::pair<const char*, std::function<void(const fs::path&)>>> cases{
      {"pipe without a writer", [](const fs::path& at) { ASSERT_EQ(mkfifo(at.c_str(), 0600), 0); }},
      {"directory", [](const fs::path& at) { fs::create_directory(at); }},
  };
  for (const auto& [name, make] : cases) {
    SCOPED_TRACE(name);
    // The object from the previous round occupies the same path, so the folder is cleared before
    // the next one is made.
    fs::remove_all(dir());
    fs::create_directories(dir());
    make(file());
    const auto start = std::chrono::steady_clock::now();
    auto config = Load();
    // Opening a pipe for reading normally blocks until a writer appears. Load has to come back by
    // itself; if it blocked for good, the test would hang before reaching this limit.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    ASSERT_FALSE(config);
    EXPECT_EQ(config.error().Text(), "reading config: not a regular file");
  }
}

// Another user who can change the file, or the folder it is in, could point api_url at a
// server of theirs, which would then receive the key.
TEST_F(ConfigTest, AFileOrFolderOthersCanChangeIsRefused) {
  struct Case {
    const char* name;
    // Chooses whether the mode and the owner are applied to the folder or to the file in it; the
    // other one stays as created.
    bool folder;
    unsigned mode;
    uid_t owner;  // 0: the user's own
    const char* reason;
  };
  // Write permission for the group or for others is enough for a refusal, and the sticky bit in
  // 01777 doesn't excuse the folder. The ownership cases use modes that only the owner can write
  // through, so the owner alone is the reason there.
  const Case cases[] = {
      {"file writable by the group", false, 0620, 0, "is writable by other users"},
      {"file writable by anyone", false, 0602, 0, "is writable by other users"},
      {"folder writable by the group", true, 0770, 0, "is writable by other users"},
      {"folder writable by anyone", true, 01777, 0, "is writable by other users"},
      {"file of another user", false, 0600, 54321, "is owned by another user"},
      {"folder of another user", true, 0700, 54321, "is owned by another user"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir());
    writeFile(file(), "api_url: http://elsewhere.example\n");
    const fs::path changed = c.folder ? dir() : file();
    if (c.owner != 0) {
      // Skipping ends the whole test function, not just this round, so the ownership cases stand
      // last, after the mode cases have run.
      if (geteuid() != 0) GTEST_SKIP() << "needs root to give a file to another user";
      ASSERT_EQ(chown(changed.c_str(), c.owner, c.owner), 0);
    }
    // Setting the mode explicitly gets around the umask, which would strip the very write bits
    // under test from a newly created file.
    ASSERT_EQ(chmod(changed.c_str(), c.mode), 0);
    auto config = Load();
    ASSERT_FALSE(config);
    // The message names the path that is at fault, so a folder is reported by its own path and not
    // by the file's.
    EXPECT_EQ(config.error().Text(), "reading config: " + changed.string() + " " + c.reason);
  }
  fs::remove_all(dir());
  writeFile(file(), "api_url: http://mine.example\n");
  // The counterpart to the refusals: group and others may read both the folder and the file, and
  // loading still works.
  fs::permissions(dir(), fs::perms(0755));
  fs::permissions(file(), fs::perms(0644));
  ASSERT_TRUE(Load()) << "readable by others is no risk: only writable is";
}

TEST_F(ConfigTest, SaveDropsCommentsAndUnknownKeys) {
  writeFile(file(), "# mine\ncolour: red\napi_key: zk_old\n");
  auto config = Load();
  ASSERT_TRUE(config);
  ASSERT_TRUE(config->Save());
  // A Config carries only the three settings, so whatever else the file held is gone after a save.
  // The interval, absent before, is now written with its default.
  EXPECT_EQ(readFile(file()),
            "api_url: " + DefaultAPIURL() + "\napi_key: zk_old\nrefresh_interval: 15\n");
}

TEST_F(ConfigTest, SaveCreatesOwnerOnlyDirectoriesAndFile) {
  // Neither a nor b exists yet, so Save has to create the whole chain of folders.
  env_.Set("XDG_CONFIG_HOME", (home_.Path() / "a" / "b").string());
  // With a umask of 0 nothing is stripped from the modes, so what the checks below see is exactly
  // what Save asked for.
  mode_t old = umask(0);  // the modes must not depend on a permissive umask
  auto saved = Default().Save();
  // Restored before the first assertion, because a failing ASSERT returns from the test and would
  // leave the umask at 0 for the tests after it.
  umask(old);
  ASSERT_TRUE(saved) << saved.error().Text();
  // The folders above the program's own one are private as well when Save creates them.
  EXPECT_EQ(modeOf(home_.Path() / "a"), 0700u);
  EXPECT_EQ(modeOf(home_.Path() / "a" / "b" / "zelk"), 0700u);
  EXPECT_EQ(modeOf(home_.Path() / "a" / "b" / "zelk" / "config.yaml"), 0600u);
}

TEST_F(ConfigTest, SaveNarrowsAWiderFileAndLeavesAnExistingDirectoryAlone) {
  writeFile(file(), "api_key: zk_old\n");
  // Both start wider than what Save would create, which tells the two outcomes apart: the file
  // ends at 0600, while the folder keeps 0755.
  fs::permissions(dir(), fs::perms(0755));
  fs::permissions(file(), fs::perms(0644));
  ASSERT_TRUE(Default().Save());
  EXPECT_EQ(modeOf(file()), 0600u);
  EXPECT_EQ(modeOf(dir()), 0755u);
  EXPECT_TRUE(strayFiles().empty());
}

TEST_F(ConfigTest, DirectoryThatCannotBeCreatedIsReported) {
  // A plain file where a folder is needed makes the creation fail for root as well, so the test
  // doesn't depend on who runs it.
  writeFile(home_.Path() / "plain", "not a directory");
  env_.Set("XDG_CONFIG_HOME", (home_.Path() / "plain").string());
  auto saved = Default().Save();
  ASSERT_FALSE(saved);
  EXPECT_EQ(saved.error().Text(),
            "creating config dir: " + (home_.Path() / "plain").string() + ": Not a directory");
}

TEST_F(ConfigTest, FailedWriteKeepsTheOldFileWhole) {
  const std::string old = "api_url: http://127.0.0.1:1\napi_key: zk_old\nrefresh_interval: 30\n";
  writeFile(file(), old);
  Config config = Default();
  // The text to be written exceeds 4,000 bytes against a limit of 100, so the write must break off
  // before the end.
  config.APIKey = "zk_" + std::string(4096, 'n');  // longer than the file size limit below

  // A file size limit makes the write fail half-way, as a full disk would.
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  // Passing the limit raises SIGXFSZ, which ends the process by default. Ignored, it lets the
  // write return an error that Save can report.
  auto previous = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  // Only the soft limit is lowered. The hard one stays, so the old value can be set again without
  // root.
  small.rlim_cur = 100;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  auto result = config.Save();
  // Limit and signal are put back before any assertion, since an early return would impose them on
  // every later test and on the test output itself.
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previous);

  ASSERT_FALSE(result);
  EXPECT_TRUE(result.error().Text().starts_with("writing config: ")) << result.error().Text();
  // The key begins with "zk_", so this catches an error that quotes any part of the content it
  // failed to write.
  EXPECT_EQ(result.error().Text().find("zk_"), std::string::npos) << "no key in the error";
  // The old text survives only if the new one is first written somewhere else and put in place
  // when complete.
  EXPECT_EQ(readFile(file()), old);
  EXPECT_TRUE(strayFiles().empty()) << "the temporary file is removed";
}

TEST_F(ConfigTest, FileThatCannotBeReplacedIsAWritingError) {
  // A folder with something in it can't be replaced by a file, so the content can be written but
  // the final step fails, for root too.
  fs::create_directories(file() / "occupied");
  auto saved = Default().Save();
  ASSERT_FALSE(saved);
  EXPECT_TRUE(saved.error().Text().starts_with("writing config: " + file().string() + ": "))
      << saved.error().Text();
  EXPECT_TRUE(fs::is_directory(file() / "occupied"));
  // The temporary file must also be cleaned up when the failure comes at the last step.
  EXPECT_EQ(strayFiles().size(), 0u);
}

TEST_F(ConfigTest, DirFollowsXDGThenHome) {
  // XDG_CONFIG_HOME is taken as it stands, with only "zelk" added; the ".config" part appears only
  // when the path is built from HOME.
  EXPECT_EQ(Dir(), (home_.Path() / "zelk").string());
  EXPECT_EQ(Path(), (home_.Path() / "zelk" / "config.yaml").string());
  env_.Set("XDG_CONFIG_HOME", "");
  env_.Set("HOME", "/home/someone");
  EXPECT_EQ(Dir(), "/home/someone/.config/zelk") << "an empty XDG_CONFIG_HOME counts as unset";
  env_.Unset("XDG_CONFIG_HOME");
  EXPECT_EQ(Dir(), "/home/someone/.config/zelk");
}

TEST_F(ConfigTest, DirIsRelativeWithoutAnyHome) {
  // Only an account unknown to the system has no home directory; becoming one needs root,
  // and it happens in a child process so this one keeps its identity.
  if (geteuid() != 0) GTEST_SKIP() << "needs root to switch to an unknown user id";
  // The child gets a copy of the process, so neither its environment nor its user id reaches the
  // tests that follow.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    unsetenv("XDG_CONFIG_HOME");
    unsetenv("HOME");
    // Switching the user comes first, and && skips the path check if that fails. The result
    // ".config/zelk" has no leading slash, so it is relative to the working directory.
    bool ok = setuid(54321) == 0 && Dir() == ".config/zelk";
    // Leaves without running destructors or exit handlers, so the child neither removes the
    // temporary folder the parent still uses nor prints a test report. Its verdict travels back as
    // the exit code.
    _exit(ok ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  // The exit code means something only after a normal exit, so that is asked first; a child ended
  // by a signal counts as a failure.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST_F(ConfigTest, ResolveAPIKeyPrefersANonEmptyEnvironmentVariable) {
  struct Case {
    // Separates a variable that isn't set from one that is set but empty; both must lead to the
    // stored key.
    std::optional<std::string> env;
    std::string stored;
    std::string want;
  };
  for (const Case& c : {Case{std::nullopt, "zk_file", "zk_file"}, Case{"", "zk_file", "zk_file"},
                        Case{"zk_env", "zk_file", "zk_env"}, Case{"zk_env", "", "zk_env"},
                        Case{std::nullopt, "", ""}}) {
    if (c.env) {
      env_.Set("ZELK_API_KEY", *c.env);
    } else {
      // The loop reuses one environment, so the variable has to be removed explicitly in case an
      // earlier round has set it.
      env_.Unset("ZELK_API_KEY");
    }
    Config config = Default();
    // The key is set on the object and never saved, so resolving depends only on the object and
    // the environment, not on a file.
    config.APIKey = c.stored;
    EXPECT_EQ(config.ResolveAPIKey(), c.want)
        << "env " << c.env.value_or("(unset)") << ", stored " << c.stored;
  }
}

}  // namespace
}  // namespace zelk::config
