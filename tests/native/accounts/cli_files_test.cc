// The CLI's account, its account list and its kept token read from its own files: where the files
// are plain the answer is the real CLI's own, and wherever a layout could be read otherwise the
// read declines and the CLI runs.
#include "native/src/cli_files/cli_answers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "native/src/accounts/active_account.h"
#include "native/src/process/process_runner.h"
#include "native/src/text/trimmed.h"
#include "tests/fixtures/support/file_text.h"
#include "tests/fixtures/support/isolated_environment.h"

namespace torvane::native::cli_files {
namespace {

namespace fs = std::filesystem;
using fixtures::IsolatedEnvironment;
using Listed = std::vector<std::pair<std::string, bool>>;

// The installed CLI: its start script is copied, and its code, install data and VERSION are linked
// into each test installation.
const fs::path kRealRoot = "/usr/lib/google-cloud-sdk";

// One parameter row. It holds the files and variables to prepare and what the file reads are
// expected to return.
struct Layout {
  const char* name = "";
  // With std::nullopt, no active_config file is written.
  std::optional<std::string> activeConfig = "default";
  std::map<std::string, std::string> configurations = {};
  // Written as the test installation's own properties file only when it is not empty.
  std::string installationProperties = {};
  std::map<std::string, std::string> variables = {};
  // Each address becomes one row of credentials.db, which has account_id as its primary key.
  std::vector<std::string> storedAccounts = {"ada@example.com", "grace@example.com"};
  // When set, its text is written to the gce file in the configuration directory.
  std::optional<std::string> gceFile = std::nullopt;
  // What the files say; none: the read declines.
  std::optional<std::string> account = std::nullopt;
  // The expected accounts, each with whether it is the active one. std::nullopt means the list
  // read must decline.
  std::optional<Listed> listed = std::nullopt;
};

// Most layouts set this variable to false. "maybe a VM" leaves it unset and has no gce file, and
// there the list read is expected to decline.
constexpr const char* kOffVm = "CLOUDSDK_CORE_CHECK_GCE_METADATA";

// Built once as a static and shared: KeptTokenTest prepares front(), the plain default layout with
// ada active.
const std::vector<Layout>& layouts() {
  // The first eight layouts expect both answers from the files. In each layout from "maybe a VM"
  // on, at least one answer is std::nullopt. In "the active account has no stored credentials",
  // the account still reads as ada, but only the stored grace is listed.
  static const std::vector<Layout> all{
      {.name = "the default configuration names the account",
       .configurations = {{"default", "[core]\naccount = ada@example.com\n"}},
       .variables = {{kOffVm, "false"}},
       .account = "ada@example.com",
       .listed = Listed{{"ada@example.com", true}, {"grace@example.com", false}}},
      {.name = "another configuration is the active one",
       .activeConfig = "work",
       .configurations = {{"default", "[core]\naccount = ada@example.com\n"},
                          {"work", "[core]\naccount = grace@example.com\n"}},
       .variables = {{kOffVm, "false"}},
       .account = "grace@example.com",
       .listed = Listed{{"ada@example.com", false}, {"grace@example.com", true}}},
      {.name = "a variable names the configuration",
       .configurations = {{"default", "[core]\naccount = ada@example.com\n"},
                          {"work", "[core]\naccount = grace@example.com\n"}},
       .variables = {{kOffVm, "false"}, {"CLOUDSDK_ACTIVE_CONFIG_NAME", "work"}},
       .account = "grace@example.com",
       .listed = Listed{{"ada@example.com", false}, {"grace@example.com", true}}},
      {.name = "a variable names the account",
       .configurations = {{"default", "[core]\naccount = ada@example.com\n"}},
       .variables = {{kOffVm, "false"}, {"CLOUDSDK_CORE_ACCOUNT", "grace@example.com"}},
       .account = "grace@example.com",
       .listed = Listed{{"ada@example.com", false}, {"grace@example.com", true}}},
      // The CLI's code lies in the real installation, whose properties it reads (the real
      // installation's, which set no account), not those beside the link.
      {.name = "properties beside a link to the CLI's code are not its own",
       .configurations = {{"default", "[core]\naccount = ada@example.com\n"}},
       .installationProperties = "[core]\naccount = grace@example.com\n",
       .variables = {{kOffVm, "false"}},
       .account = "ada@example.com",
       .listed = Listed{{"ada@example.com", true}, {"grace@example.com", false}}},
      {.name = "other spellings of a key and comments",
       .configurations = {{"default",
                           "# mine\n[core]\n; the work one\nAccount: grace@example.com\n"
                           "Check_GCE_Metadata = False\n"}},
       .account = "grace@example.com",
       .listed = Listed{{"ada@example.com", false}, {"grace@example.com", true}}},
      {.name = "the CLI found before that this machine is no VM",
       .configurations = {{"default", "[core]\naccount = ada@example.com\n"}},
       .gceFile = "False",
       .account = "ada@example.com",
       .listed = Listed{{"ada@example.com", true}, {"grace@example.com", false}}},
      {.name = "the active account has no stored credentials",
       .configurations = {{"default", "[core]\naccount = ada@example.com\n"}},
       .variables = {{kOffVm, "false"}},
       .storedAccounts = {"grace@example.com"},
       .account = "ada@example.com",
       .listed = Listed{{"grace@example.com", false}}},
      // The layouts the read leaves to the CLI.
      {.name = "maybe a VM, whose own account the list would add",
       .configurations = {{"default", "[core]\naccount = ada@example.com\n"}},
       .account = "ada@example.com"},
      {.name = "no account set",
       .configurations = {{"default", "[core]\nproject = alpha\n"}},
       .variables = {{kOffVm, "false"}},
       .listed = Listed{{"ada@example.com", false}, {"grace@example.com", false}}},
      {.name = "a continued line",
       .configurations = {{"default", "[core]\naccount = ada@example.com\n  grace@example.com\n"}},
       .variables = {{kOffVm, "false"}}},
      {.name = "a percent sign",
       .configurations = {{"default", "[core]\naccount = ada%40example.com\n"}},
       .variables = {{kOffVm, "false"}}},
      {.name = "an impersonated service account",
       .configurations = {{"default",
                           "[core]\naccount = ada@example.com\n[auth]\n"
                           "impersonate_service_account = sa@p.iam.gserviceaccount.com\n"}},
       .variables = {{kOffVm, "false"}}},
      {.name = "another universe",
       .configurations = {{"default",
                           "[core]\naccount = ada@example.com\n"
                           "universe_domain = example.org\n"}},
       .variables = {{kOffVm, "false"}}},
      {.name = "an account of another universe stored",
       .configurations = {{"default", "[core]\naccount = ada@example.com\n"}},
       .variables = {{kOffVm, "false"}},
       .storedAccounts = {"ada@example.com", "ada@example.com#example.org"},
       .account = "ada@example.com"},
      {.name = "no active configuration named",
       .activeConfig = std::nullopt,
       .configurations = {{"default", "[core]\naccount = ada@example.com\n"}},
       .variables = {{kOffVm, "false"}}},
      {.name = "the active configuration's file missing",
       .activeConfig = "work",
       .configurations = {{"default", "[core]\naccount = ada@example.com\n"}},
       .variables = {{kOffVm, "false"}}},
      {.name = "an empty variable",
       .configurations = {{"default", "[core]\naccount = ada@example.com\n"}},
       .variables = {{kOffVm, "false"}, {"CLOUDSDK_CORE_ACCOUNT", ""}}},
  };
  return all;
}

// A whole installation whose files are the real one's but for its own properties, first on PATH,
// and the CLI's configuration directory of `layout`.
class CliFilesFixture : public ::testing::Test {
 protected:
  // Builds the installation, puts it first on PATH, writes the configuration directory and the
  // credentials store, and sets the layout's variables last.
  void prepare(const Layout& layout) {
    const fs::path root = env_.path("sdk");
    fs::create_directories(root / "bin");
    // A copy, not a link: the CLI's start script finds its installation from its own path.
    fs::copy_file(kRealRoot / "bin" / "gcloud", root / "bin" / "gcloud");
    // Linking these entries lets the copied script run the real CLI code, while any properties
    // file at root belongs to the test alone.
    for (const char* entry : {".install", "lib"}) {
      fs::create_directory_symlink(kRealRoot / entry, root / entry);
    }
    fs::create_symlink(kRealRoot / "VERSION", root / "VERSION");
    if (!layout.installationProperties.empty()) {
      fixtures::writeFile(root / "properties", layout.installationProperties);
    }
    // The copied bin comes first, so both the program's reads and cli() find this installation.
    env_.setVariable("PATH", (root / "bin").string() + ":/usr/bin:/bin");

    const fs::path config = env_.cloudsdkConfig();
    fs::create_directories(config / "configurations");
    // The active_config file holds only the configuration's name, with no newline.
    if (layout.activeConfig) fixtures::writeFile(config / "active_config", *layout.activeConfig);
    for (const auto& [name, text] : layout.configurations) {
      // Each configuration is written to a file named config_ followed by its name, such as
      // config_work.
      fixtures::writeFile(config / "configurations" / ("config_" + name), text);
    }
    if (layout.gceFile) fixtures::writeFile(config / "gce", *layout.gceFile);
    // One address per line. The script splits stdin on whitespace and inserts each address with
    // the same authorized-user credential JSON.
    std::string rows;
    for (const std::string& account : layout.storedAccounts) rows += account + "\n";
    python(
        "import sqlite3, sys, json\n"
        "db = sqlite3.connect(sys.argv[1] + '/credentials.db')\n"
        "db.execute('CREATE TABLE credentials (account_id TEXT PRIMARY KEY, value BLOB)')\n"
        "for account in sys.stdin.read().split():\n"
        "  db.execute('INSERT INTO credentials VALUES (?, ?)', (account, json.dumps({\n"
        "    'type': 'authorized_user', 'client_id': 'c', 'client_secret': 's',\n"
        "    'refresh_token': 'r', 'token_uri': 'http://127.0.0.1:9/token'})))\n"
        "db.commit()\n",
        rows);
    for (const auto& [name, value] : layout.variables) env_.setVariable(name, value);
  }

  // Runs python3 -c with the configuration directory as argv[1] and the given text on stdin. A
  // non-zero exit fails the test and shows the script's error output.
  void python(const std::string& script, const std::string& input) {
    process::ProcessOptions options;
    options.input = input;
    const auto result = process::runProcess(
        {"/usr/bin/python3", "-c", script, env_.cloudsdkConfig().string()}, options);
    ASSERT_TRUE(result.succeeded()) << result.errorOutput;
  }

  // Runs the gcloud that PATH finds first, with prompts disabled. It expects success and returns
  // stdout without surrounding whitespace.
  static std::string cli(const std::vector<std::string>& args) {
    std::vector<std::string> argv{"gcloud"};
    argv.insert(argv.end(), args.begin(), args.end());
    process::ProcessOptions options;
    options.environment = {{"CLOUDSDK_CORE_DISABLE_PROMPTS", "1"}};
    const auto result = process::runProcess(argv, options);
    EXPECT_TRUE(result.succeeded()) << result.errorOutput;
    return text::trimmed(result.output);
  }

  IsolatedEnvironment env_;
};

class CliFilesTest : public CliFilesFixture, public ::testing::WithParamInterface<Layout> {
 protected:
  // Each parameter gets a fresh IsolatedEnvironment and is prepared before its test body runs.
  void SetUp() override { prepare(GetParam()); }
};

// Every layout must show the CLI as installed. Whenever the layout expects an answer, the real CLI
// is run as well and must give that same answer, so each expected value is checked against gcloud
// itself.
TEST_P(CliFilesTest, ReadsWhatTheCliWouldAnswerOrDeclines) {
  const Layout& layout = GetParam();
  EXPECT_TRUE(cliInstalledAsFilesShow());
  EXPECT_EQ(activeAccountInFiles(), layout.account);
  const auto listed = listedAccountsInFiles();
  // Presence is asserted before the values are compared, so *listed is only read when a listing
  // was expected and returned.
  ASSERT_EQ(listed.has_value(), layout.listed.has_value());
  if (layout.account) {
    EXPECT_EQ(cli({"config", "get-value", "account", "--quiet"}), *layout.account)
        << "the real CLI's own answer";
  }
  if (layout.listed) {
    Listed read;
    // Only the address and the active flag are compared.
    for (const auto& each : *listed) read.emplace_back(each.account, each.active);
    EXPECT_EQ(read, *layout.listed);
    Listed byTheCli;
    for (const auto& each :
         accounts::accountsListed(nlohmann::json::parse(cli({"auth", "list", "--format=json"})))) {
      byTheCli.emplace_back(each.account, each.status == "ACTIVE");
    }
    EXPECT_EQ(byTheCli, *layout.listed) << "the real CLI's own answer";
  }
}

// Layout names contain spaces and quotes, so the test names are made from them.
INSTANTIATE_TEST_SUITE_P(Layouts, CliFilesTest, ::testing::ValuesIn(layouts()),
                         [](const auto& info) {
                           std::string name;
                           for (const char c : std::string(info.param.name)) {
                             // Every character that is not a letter or digit becomes an
                             // underscore, so "no account set" gives no_account_set. The cast to
                             // unsigned char keeps isalnum defined for bytes above 127.
                             name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                           }
                           return name;
                         });

// A token the CLI keeps is what it prints without refreshing it; one it would refresh soon is
// left to the CLI.
struct KeptToken {
  const char* name;
  // Minutes from now until the kept token expires. A negative value means it has already expired.
  int minutesLeft;
  // Whether the file read is expected to return the token.
  bool read;
};

class KeptTokenTest : public CliFilesFixture, public ::testing::WithParamInterface<KeptToken> {
 protected:
  // Prepares the default layout, then writes access_tokens.db with one row for ada. Its expiry is
  // the current UTC time plus minutesLeft, stored in a column declared TIMESTAMP.
  void SetUp() override {
    prepare(layouts().front());
    python(
        "import sqlite3, sys, datetime\n"
        "db = sqlite3.connect(sys.argv[1] + '/access_tokens.db',\n"
        "                     detect_types=sqlite3.PARSE_DECLTYPES)\n"
        "db.execute('CREATE TABLE access_tokens (account_id TEXT PRIMARY KEY, access_token TEXT,'\n"
        "           ' token_expiry TIMESTAMP, rapt_token TEXT, id_token TEXT)')\n"
        "expiry = datetime.datetime.utcnow() + datetime.timedelta(minutes=int(sys.stdin.read()))\n"
        "db.execute('INSERT INTO access_tokens VALUES (?, ?, ?, NULL, NULL)',\n"
        "           ('ada@example.com', 'ya29.kept-for-ada', expiry))\n"
        "db.commit()\n",
        std::to_string(GetParam().minutesLeft));
  }
};

TEST_P(KeptTokenTest, IsTheTokenTheCliPrintsOrLeftToIt) {
  // With a margin of 10 minutes, 60 minutes left is read, while 6 minutes left and an expiry one
  // minute ago both decline.
  const auto kept = keptAccessTokenInFiles(std::chrono::minutes(10));
  ASSERT_EQ(kept.has_value(), GetParam().read);
  // When nothing was read, there is no token to compare with the CLI's.
  if (!kept) return;
  EXPECT_EQ(kept->token, "ya29.kept-for-ada");
  // The CLI must print this very token, which shows that the kept token is the one it would answer
  // with.
  EXPECT_EQ(cli({"auth", "print-access-token", "--quiet"}), kept->token)
      << "the real CLI's own answer";
}

// Covers well beyond the margin, within it, and already past expiry.
INSTANTIATE_TEST_SUITE_P(Expiries, KeptTokenTest,
                         ::testing::Values(KeptToken{"AnHourLeft", 60, true},
                                           KeptToken{"SixMinutesLeft", 6, false},
                                           KeptToken{"Expired", -1, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace torvane::native::cli_files
