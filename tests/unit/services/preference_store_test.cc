/*
 * Tests the preference store plug-in through the Preferences client on the fixture's messenger. It
 * covers each kind written to the JSON file with owner-only permissions and read back after a
 * restart, and changes seen before their saves finish and saved in the order made. Broken files
 * are moved aside and the defaults used. Values of the wrong kind are dropped, with a load problem
 * handed out once. Failed writes are undone, and unreadable folders and leftover temporaries are
 * handled. A test that writes the file by hand after the fixture is built calls restart() so that
 * a new plug-in loads it.
 */
#include <fcntl.h>
#include <linux/capability.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <optional>
#include <regex>
#include <sstream>

#include "app/src/plugins/preference_store/preference_keys.h"
#include "tests/unit/services/app_log_capture.h"
#include "tests/unit/services/preference_store_fixture.h"

namespace torvane::app::services {
namespace {

using torvane::testing::awaitFuture;

// Throws if the file is missing or not JSON, which fails the test at that point.
nlohmann::json readJson(const std::filesystem::path& path) {
  std::ifstream in(path);
  return nlohmann::json::parse(in);
}

// Creates the parent folders first, so it works after a test has removed the whole folder.
void writeText(const std::filesystem::path& path, const std::string& text) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path) << text;
}

// Sorted so comparisons do not depend on directory order. Folders are listed along with files.
std::vector<std::string> filesIn(const std::filesystem::path& directory) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

using PreferenceStoreTest = PreferenceStoreFixture;

// The kind the application keeps under the key; none for a key it does not know.
std::optional<plugins::preference_keys::Kind> kindOf(const std::string& key) {
  // A linear search of the declared kinds by exact key.
  const auto known = std::find_if(std::begin(plugins::preference_keys::kKinds),
                                  std::end(plugins::preference_keys::kKinds),
                                  [&](const auto& entry) { return key == entry.key; });
  // Not declared: no kind, which readsItsValue turns into a throw.
  if (known == std::end(plugins::preference_keys::kKinds)) return std::nullopt;
  return known->kind;
}

// Whether the application reads a value of any kind under the key.
bool readsAnyValue(const Preferences& preferences, const std::string& key) {
  // True as soon as one getter finds a value. Each getter gives nothing for a missing key or a
  // value of another kind.
  return preferences.getString(key) || preferences.getStringList(key) || preferences.getInt(key) ||
         preferences.getBool(key);
}

// Whether the application reads a value under the key through the getter of the kind it keeps
// there.
bool readsItsValue(const Preferences& preferences, const std::string& key) {
  // value() throws std::bad_optional_access for an undeclared key, so readsItsValue must only be
  // given declared keys.
  switch (kindOf(key).value()) {
    case plugins::preference_keys::Kind::text:
      return preferences.getString(key).has_value();
    case plugins::preference_keys::Kind::textList:
      return preferences.getStringList(key).has_value();
    case plugins::preference_keys::Kind::integer:
      return preferences.getInt(key).has_value();
    case plugins::preference_keys::Kind::boolean:
      return preferences.getBool(key).has_value();
  }
  // Reached only for a value outside the enumerators.
  return false;
}

TEST_F(PreferenceStoreTest, MissingFileGivesNoPreferences) {
  auto preferences = loadPreferences();
  EXPECT_FALSE(readsAnyValue(*preferences, "theme_mode"));
  EXPECT_EQ(preferences->getString("theme_mode"), std::nullopt);
  // Loading with no file must not create one.
  EXPECT_FALSE(std::filesystem::exists(file_));
}

TEST_F(PreferenceStoreTest, EachKindIsWrittenPrivatelyAndReadBackAfterARestart) {
  auto preferences = loadPreferences();
  awaitFuture(preferences->setString("theme_mode", "dark")).value();
  awaitFuture(preferences->setStringList("favorite_vms", {"p:z:a", "p:z:b"})).value();
  // A value beyond the 32-bit range, to show integers are kept as 64-bit both in the file and in
  // memory.
  awaitFuture(preferences->setInt("auto_refresh_interval", -9000000000LL)).value();
  awaitFuture(preferences->setBool("notifications_enabled", false)).value();

  struct stat info {};
  ASSERT_EQ(stat(file_.c_str(), &info), 0);
  // Only the owner may read or write the file.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_EQ(filesIn(file_.parent_path()), std::vector<std::string>{"preferences.json"})
      << "no temporary file is left behind";
  EXPECT_EQ(readJson(file_), nlohmann::json::parse(R"({"theme_mode": "dark",
      "favorite_vms": ["p:z:a", "p:z:b"], "auto_refresh_interval": -9000000000,
      "notifications_enabled": false})"));

  // The in-memory values are dropped, so the reads that follow come from the file alone.
  restart();
  auto reloaded = loadPreferences();
  EXPECT_EQ(reloaded->getString("theme_mode"), "dark");
  EXPECT_EQ(reloaded->getStringList("favorite_vms"), (std::vector<std::string>{"p:z:a", "p:z:b"}));
  EXPECT_EQ(reloaded->getInt("auto_refresh_interval"), -9000000000LL);
  EXPECT_EQ(reloaded->getBool("notifications_enabled"), false);
}

TEST_F(PreferenceStoreTest, ChangesAreSeenAtOnceBeforeTheyAreSaved) {
  auto preferences = loadPreferences();
  // A setter returns a future at once. The getter already sees the new value before that future is
  // awaited.
  auto saving = preferences->setString("rdp_client", "krdc");
  EXPECT_EQ(preferences->getString("rdp_client"), "krdc");
  awaitFuture(saving).value();
  auto removing = preferences->remove("rdp_client");
  EXPECT_FALSE(readsAnyValue(*preferences, "rdp_client"));
  awaitFuture(removing).value();
  // Removing the last key leaves an empty JSON object; the file is not deleted.
  EXPECT_EQ(readJson(file_), nlohmann::json::object());
}

TEST_F(PreferenceStoreTest, AValueOfAnotherKindCountsAsMissing) {
  writeText(file_, R"({"window_ratio": 3, "recent_words": "not a list"})");
  auto preferences = loadPreferences();
  // Capture starts after the load, so it counts only the two mismatched reads below, one log line
  // each.
  AppLogCapture log;
  EXPECT_EQ(preferences->getString("window_ratio"), std::nullopt);
  EXPECT_EQ(preferences->getStringList("recent_words"), std::nullopt);
  EXPECT_EQ(preferences->getInt("window_ratio"), 3);
  EXPECT_EQ(log.lines().size(), 2u);
  // readStringList tells a value of another kind, which it throws for, from a missing key, for
  // which it returns an empty list.
  EXPECT_THROW(preferences->readStringList("recent_words"), async::GenericFailure)
      << "a holder that reads before it writes learns that it could not read";
  EXPECT_TRUE(preferences->readStringList("missing").empty());
}

TEST_F(PreferenceStoreTest, ChangesMadeWithoutWaitingAreSavedInTheOrderMade) {
  auto preferences = loadPreferences();
  std::vector<async::Future<void>> saves;
  // A hundred saves and a removal are started without waiting. The file must end with the last of
  // each in the order issued: counter 49, list removed.
  for (int i = 0; i < 50; ++i) {
    saves.push_back(preferences->setInt("counter", i));
    saves.push_back(preferences->setStringList("list", {std::to_string(i)}));
  }
  saves.push_back(preferences->remove("list"));
  awaitFuture(async::whenAll(saves)).value();
  EXPECT_EQ(readJson(file_), nlohmann::json::parse(R"({"counter": 49})"));
  restart();
  EXPECT_EQ(loadPreferences()->getInt("counter"), 49);
}

// Reads the raw bytes so kept-aside content can be compared exactly, even when it is not JSON or
// not UTF-8.
std::string textOf(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The name the store gives the first broken file it keeps aside under the fixture.
// TwoBrokenFilesInOneSecondAreBothKept shows that a second one gets a "-2" suffix.
const std::filesystem::path kAside = "preferences.json.broken-20260101T000000Z";

class BrokenPreferenceFileTest : public PreferenceStoreFixture,
                                 public ::testing::WithParamInterface<const char*> {};

// Truncated JSON, a JSON array and an empty file all count as unusable, with the same reason, "it
// is not a JSON object".
TEST_P(BrokenPreferenceFileTest, IsKeptAsideAndTheDefaultsAreUsed) {
  writeText(file_, GetParam());
  AppLogCapture log;
  auto preferences = loadPreferences();
  EXPECT_FALSE(readsAnyValue(*preferences, "theme_mode"));

  const auto aside = file_.parent_path() / kAside;
  ASSERT_TRUE(std::filesystem::exists(aside));
  EXPECT_EQ(textOf(aside), GetParam()) << "the broken content is kept as it was";
  EXPECT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(
      preferences->takeLoadProblem(),
      (plugins::PreferenceLoadProblem{plugins::PreferenceLoadProblem::Kind::unusable,
                                      file_.string(), aside.string(), "it is not a JSON object"}));
  // takeLoadProblem hands the problem out once and then gives nothing.
  EXPECT_EQ(preferences->takeLoadProblem(), std::nullopt) << "told once";

  // The next save writes a fresh file holding only the new value, and the kept-aside copy stays.
  awaitFuture(preferences->setString("theme_mode", "light")).value();
  EXPECT_EQ(readJson(file_), nlohmann::json::parse(R"({"theme_mode": "light"})"));
  EXPECT_TRUE(std::filesystem::exists(aside));
}

INSTANTIATE_TEST_SUITE_P(Contents, BrokenPreferenceFileTest,
                         ::testing::Values("{\"theme_mode\": \"da", "[1, 2]", ""));

class UnknownValueKindTest : public PreferenceStoreFixture,
                             public ::testing::WithParamInterface<const char*> {};

// One value of an unreadable kind among good ones: only that key is dropped. The original goes
// aside whole and the file is rewritten without the key. Because the rewritten file is valid, the
// next start reports nothing.
TEST_P(UnknownValueKindTest, DropsOnlyThatValueAndKeepsTheFileAside) {
  const std::string original =
      std::string(R"({"theme_mode": "dark", "favorite_vms": ["p:z:a"], )") + GetParam() +
      R"(, "auto_refresh_interval": 60})";
  writeText(file_, original);
  auto preferences = loadPreferences();

  EXPECT_EQ(preferences->getString("theme_mode"), "dark");
  EXPECT_EQ(preferences->getStringList("favorite_vms"), std::vector<std::string>{"p:z:a"});
  EXPECT_EQ(preferences->getInt("auto_refresh_interval"), 60);
  EXPECT_FALSE(readsAnyValue(*preferences, "broken"));
  const auto aside = file_.parent_path() / kAside;
  EXPECT_EQ(textOf(aside), original);
  EXPECT_EQ(readJson(file_), nlohmann::json::parse(R"({"theme_mode": "dark",
      "favorite_vms": ["p:z:a"], "auto_refresh_interval": 60})"));
  const auto problem = preferences->takeLoadProblem();
  ASSERT_TRUE(problem.has_value());
  EXPECT_EQ(problem->kind, plugins::PreferenceLoadProblem::Kind::valuesDropped);
  EXPECT_EQ(problem->keptAs, aside.string());
  EXPECT_NE(problem->reason.find("\"broken\""), std::string::npos) << problem->reason;

  restart();
  EXPECT_EQ(loadPreferences()->takeLoadProblem(), std::nullopt) << "the next start is clean";
}

// A float, an object, a list mixing text and number, and null: none fits a declared kind.
INSTANTIATE_TEST_SUITE_P(Values, UnknownValueKindTest,
                         ::testing::Values(R"("broken": 1.5)", R"("broken": {"a": 1})",
                                           R"("broken": ["a", 1])", R"("broken": null)"));

// The file as it was, kept aside, and what the store keeps of it.
struct DroppedCase {
  // Label for SCOPED_TRACE, so a failure names its case.
  const char* what;
  std::string original;
  // The JSON that must remain in the rewritten file. Each of its keys must be readable through its
  // own kind.
  const char* kept;
  // A piece of text the problem's reason must contain.
  const char* reasonNames;
};

TEST_F(PreferenceStoreTest, OnlyWhatCannotBeReadIsDroppedTheFileKeptAsideAndTheUserTold) {
  // The boolean case also drops auto_refresh_interval, which holds true, though its reason checks
  // only the first key. The list case keeps the list without its unreadable item. A bad key is
  // named in the reason only as "a key".
  const std::vector<DroppedCase> cases = {
      {"a key the application reads as a list holds a text",
       R"({"selected_project_ids": "x", "theme_mode": "dark"})", R"({"theme_mode": "dark"})",
       "\"selected_project_ids\""},
      {"a boolean setting holds a number",
       R"({"notifications_enabled": 0, "auto_refresh_interval": true, "app_locale": "es"})",
       R"({"app_locale": "es"})", "\"notifications_enabled\""},
      {"a byte that is not UTF-8 in a text value",
       "{\"rdp_client\": \"free\xffrdp\", \"theme_mode\": \"dark\"}", R"({"theme_mode": "dark"})",
       "\"rdp_client\""},
      {"one text of a list: the other texts stay",
       "{\"favorite_vms\": [\"p:z:a\", \"p:z:\xc3\", \"p:z:b\"], \"theme_mode\": \"dark\"}",
       R"({"favorite_vms": ["p:z:a", "p:z:b"], "theme_mode": "dark"})", "\"favorite_vms\""},
      {"a key", "{\"th\xe9me\": \"x\", \"theme_mode\": \"dark\"}", R"({"theme_mode": "dark"})",
       "a key"},
      {"a NUL, which no text of the store can carry",
       R"({"vnc_client": "tiger\u0000vnc", "theme_mode": "dark"})", R"({"theme_mode": "dark"})",
       "\"vnc_client\""},
  };
  for (const DroppedCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Clearing the folder lets each case find kAside free, rather than a "-2" name, and starts
    // with no earlier temporaries.
    std::filesystem::remove_all(file_.parent_path());
    writeText(file_, c.original);
    restart();
    auto preferences = loadPreferences();
    const nlohmann::json kept = nlohmann::json::parse(c.kept);
    for (const auto& [key, value] : kept.items())
      EXPECT_TRUE(readsItsValue(*preferences, key)) << key;
    EXPECT_EQ(readJson(file_), kept);
    const auto aside = file_.parent_path() / kAside;
    EXPECT_EQ(textOf(aside), c.original) << "nothing of the file is lost";
    const auto problem = preferences->takeLoadProblem();
    ASSERT_TRUE(problem.has_value());
    EXPECT_EQ(problem->kind, plugins::PreferenceLoadProblem::Kind::valuesDropped);
    EXPECT_EQ(problem->keptAs, aside.string());
    EXPECT_NE(problem->reason.find(c.reasonNames), std::string::npos) << problem->reason;
  }
}

// Every key the application keeps, read from the header that declares them all.
std::vector<std::string> declaredKeys() {
  // Reads the source text of the header and not the compiled table. A key declared in any other
  // layout is missed, which is why the count is checked below.
  const std::string header =
      textOf(TORVANE_SOURCE_DIR "/app/src/plugins/preference_store/preference_keys.h");
  // Group 1 captures the quoted key of each constexpr char array declaration.
  const std::regex declaration(R"re(inline constexpr char k\w+\[\] = "([^"]+)";)re");
  std::vector<std::string> keys;
  for (std::sregex_iterator it(header.begin(), header.end(), declaration), end; it != end; ++it) {
    keys.push_back((*it)[1]);
  }
  return keys;
}

// A JSON value that does not fit the given kind: a number for text, text for a list or an integer,
// and 1 for a boolean, so 1 is not taken as true.
nlohmann::json valueOfAnotherKind(plugins::preference_keys::Kind kind) {
  switch (kind) {
    case plugins::preference_keys::Kind::text:
      return 7;
    case plugins::preference_keys::Kind::textList:
      return "a text";
    case plugins::preference_keys::Kind::integer:
      return "wide";
    case plugins::preference_keys::Kind::boolean:
      return 1;
  }
  // Reached only for a value outside the enumerators.
  return nullptr;
}

TEST_F(PreferenceStoreTest, EveryKeyHoldingAValueOfAnotherKindIsDroppedAndTheUserTold) {
  const std::vector<std::string> keys = declaredKeys();
  // Fewer than ten matches means the regex no longer fits the header. Each loop below would then
  // pass with nothing tested.
  ASSERT_GE(keys.size(), 10u) << "the declarations were not found";
  for (const std::string& key : keys) {
    SCOPED_TRACE(key);
    const std::optional<plugins::preference_keys::Kind> kind = kindOf(key);
    // A key declared in the header but missing from kKinds fails here.
    ASSERT_TRUE(kind.has_value()) << "the key has no kind";
    std::filesystem::remove_all(file_.parent_path());
    // A file holding just that one key, rewritten from scratch for each key.
    writeText(file_, nlohmann::json{{key, valueOfAnotherKind(*kind)}}.dump());
    restart();
    auto preferences = loadPreferences();

    EXPECT_FALSE(readsAnyValue(*preferences, key));
    const auto problem = preferences->takeLoadProblem();
    ASSERT_TRUE(problem.has_value());
    EXPECT_EQ(problem->kind, plugins::PreferenceLoadProblem::Kind::valuesDropped);
    // The reason must name the key in quotes, with this exact wording.
    EXPECT_NE(problem->reason.find("\"" + key + "\" held a value of another kind"),
              std::string::npos)
        << problem->reason;
  }
}

TEST_F(PreferenceStoreTest, AFailedWriteIsUndoneSoThatNoLaterWriteSavesIt) {
  auto preferences = loadPreferences();
  awaitFuture(preferences->setString("theme_mode", "dark")).value();
  awaitFuture(preferences->setStringList("favorite_vms", {"p:z:a"})).value();
  // A file where the directory should be: no temporary file can be made there, even as root.
  std::filesystem::remove_all(file_.parent_path());
  writeText(dir_ / "placeholder", "");
  std::filesystem::rename(dir_ / "placeholder", file_.parent_path());

  // A failed set and a failed remove both report an error through their futures.
  EXPECT_TRUE(awaitFuture(preferences->setString("theme_mode", "light")).hasError());
  EXPECT_TRUE(awaitFuture(preferences->remove("favorite_vms")).hasError());
  auto first = preferences->setStringList("favorite_vms", {"p:z:a", "p:z:b"});
  auto second = preferences->setStringList("favorite_vms", {"p:z:a", "p:z:b", "p:z:c"});
  EXPECT_EQ(preferences->getStringList("favorite_vms"),
            (std::vector<std::string>{"p:z:a", "p:z:b", "p:z:c"}))
      << "the newest change is read while it is on its way";
  EXPECT_TRUE(awaitFuture(first).hasError());
  EXPECT_TRUE(awaitFuture(second).hasError());
  // Each failed change is undone in memory, back to the last saved value, even after a newer
  // pending change had been read.
  EXPECT_EQ(preferences->getString("theme_mode"), "dark");
  EXPECT_EQ(preferences->getStringList("favorite_vms"), std::vector<std::string>{"p:z:a"});

  // Removing the placeholder lets the store create the folder again. The saved file then holds the
  // earlier saved values and the new boolean, and none of the failed changes.
  std::filesystem::remove(file_.parent_path());
  awaitFuture(preferences->setBool("notifications_enabled", false)).value();
  EXPECT_EQ(readJson(file_), nlohmann::json::parse(R"({"theme_mode": "dark",
      "favorite_vms": ["p:z:a"], "notifications_enabled": false})"));
}

// Reads as an ordinary user does, even as root: without the capabilities that pass over file
// permissions, for as long as the object lives (this thread only, as capabilities are).
class WithoutPermissionOverride {
 public:
  // Reads the thread's capabilities into saved_, then clears the two that pass over file read,
  // write and search permissions from the effective set. Both numbers are below 32, so only the
  // first data word changes. Version 3 headers use two data words.
  WithoutPermissionOverride() {
    header_.version = _LINUX_CAPABILITY_VERSION_3;
    syscall(SYS_capget, &header_, saved_);
    __user_cap_data_struct reduced[2] = {saved_[0], saved_[1]};
    reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
    syscall(SYS_capset, &header_, reduced);
  }
  // Puts back the saved capabilities, so the test thread is as before once the object goes out of
  // scope.
  ~WithoutPermissionOverride() { syscall(SYS_capset, &header_, saved_); }

 private:
  __user_cap_header_struct header_{};
  __user_cap_data_struct saved_[2]{};
};

TEST_F(PreferenceStoreTest, AFolderThatCannotBeReadIsReportedAndItsFileNeverReplaced) {
  writeText(file_, R"({"theme_mode": "dark"})");
  // The folder gets no permissions. It must be given them back before the fixture's directory can
  // be read or removed.
  std::filesystem::permissions(file_.parent_path(), std::filesystem::perms::none);
  std::shared_ptr<Preferences> preferences;
  std::optional<plugins::PreferenceLoadProblem> problem;
  {
    const WithoutPermissionOverride asAUser;
    AppLogCapture log;
    preferences = loadPreferences();
    problem = preferences->takeLoadProblem();
    EXPECT_FALSE(readsAnyValue(*preferences, "theme_mode"));
    // A save after an unreadable load is refused, so a file the store could not read is never
    // replaced.
    EXPECT_TRUE(awaitFuture(preferences->setString("theme_mode", "light")).hasError());
  }
  // Restored as the owner, after the capabilities are back.
  std::filesystem::permissions(file_.parent_path(), std::filesystem::perms::owner_all);

  ASSERT_TRUE(problem.has_value());
  EXPECT_EQ(problem->kind, plugins::PreferenceLoadProblem::Kind::unreadable);
  EXPECT_EQ(problem->file, file_.string());
  // The reason is the system's text for the failed access.
  EXPECT_EQ(problem->reason, "Permission denied");
  EXPECT_EQ(readJson(file_), nlohmann::json::parse(R"({"theme_mode": "dark"})"));
  EXPECT_EQ(filesIn(file_.parent_path()), std::vector<std::string>{"preferences.json"});
}

TEST_F(PreferenceStoreTest, TemporariesThatKilledRunsLeftAreRemovedAtTheNextStartAndNothingElse) {
  writeText(file_, R"({"theme_mode": "dark"})");
  const std::filesystem::path dir = file_.parent_path();
  // Names the store must leave alone: each differs from the removable form by its base file,
  // suffix, length or a held lock.
  const std::vector<std::string> kept{
      "other.json.torvane-tmp-Ab12Cd",        // beside another file
      "preferences.json.AbCdEf",              // an older run's form: maybe the user's
      "preferences.json.backup",              // the user's
      "preferences.json.torvane-tmp-Ab12C",   // not the exact form
      "preferences.json.torvane-tmp-Held01",  // a live writer holds it
  };
  for (const std::string& name : kept) writeText(dir / name, "kept");
  // The one removable temporary: exact prefix, six characters after it, a regular file and not
  // locked. Its half-written JSON must not be loaded.
  writeText(dir / "preferences.json.torvane-tmp-Ab12Cd", R"({"theme_mode": "li)");
  // A folder with a removable-looking name is left, as the expected list below shows.
  std::filesystem::create_directory(dir / "preferences.json.torvane-tmp-Dir123");
  const int writer = open((dir / "preferences.json.torvane-tmp-Held01").c_str(), O_RDONLY);
  // The exclusive lock stands for a live writer. It is held until the new plug-in has loaded.
  ASSERT_EQ(flock(writer, LOCK_EX), 0);

  restart();
  auto preferences = loadPreferences();
  close(writer);

  EXPECT_EQ(preferences->getString("theme_mode"), "dark");
  std::vector<std::string> expected = kept;
  expected.push_back("preferences.json");
  expected.push_back("preferences.json.torvane-tmp-Dir123");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(filesIn(dir), expected);
}

TEST_F(PreferenceStoreTest, TwoBrokenFilesInOneSecondAreBothKept) {
  writeText(file_, "first broken");
  // Uses the plug-in the fixture started with, so the first broken file goes aside without a
  // restart.
  loadPreferences();
  writeText(file_, "second broken");
  restart();
  loadPreferences();
  // Both loads fall in the same second. The second kept-aside file gets "-2", and no new
  // preferences.json exists because nothing was saved.
  EXPECT_EQ(filesIn(file_.parent_path()),
            (std::vector<std::string>{"preferences.json.broken-20260101T000000Z",
                                      "preferences.json.broken-20260101T000000Z-2"}));
}

TEST_F(PreferenceStoreTest, AFailedWriteIsReportedAndLogged) {
  auto preferences = loadPreferences();
  awaitFuture(preferences->setString("theme_mode", "dark")).value();
  // A file where the directory should be: no temporary file can be made there, even as root.
  std::filesystem::remove_all(file_.parent_path());
  writeText(dir_ / "placeholder", "");
  std::filesystem::rename(dir_ / "placeholder", file_.parent_path());

  AppLogCapture log;
  auto failed = awaitFuture(preferences->setString("theme_mode", "light"));
  // The failure reaches the caller as a ChannelError with the write-failed code, not as any other
  // exception.
  try {
    failed.value();
    FAIL() << "the failed write was reported as saved";
  } catch (const app::plugins::ChannelError& error) {
    EXPECT_EQ(error.code(), plugins::kWriteFailedError);
  }
  ASSERT_FALSE(log.lines().empty());
  // The last log line names the key and starts with the error's printed form.
  EXPECT_TRUE(log.lines().back().starts_with("Preference \"theme_mode\" not saved: ChannelError("))
      << log.lines().back();
}

}  // namespace
}  // namespace torvane::app::services
