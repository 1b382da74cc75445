// The secure storage plug-in against a real Secret Service, and against a bus without one.
// Each suite runs in its own private session bus (see CMakeLists.txt), never the user's.

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "secure_storage_channel.h"
#include "support/invoke_result.h"
#include "support/session_bus.h"
#include "tests/fixtures/support/test_env.h"
#include "torvane/plugins/secure_storage_plugin.h"

namespace {

using torvane::test::InvokeResult;

constexpr char kSecretService[] = "org.freedesktop.secrets";

GVariant* key_args(const char* key) {
  // Builds a one-element tuple holding an a{sv}, with the key inserted as a string, matching the
  // argument shape the plug-in reads.
  return g_variant_new_parsed("({'key': <%s>},)", key);
}

GVariant* write_args(const char* key, const char* value) {
  return g_variant_new_parsed("({'key': <%s>, 'value': <%s>},)", key, value);
}

// The answer of one call: the error code, or "ok", and for a read the value if any.
struct Answer {
  std::string code;
  std::optional<std::string> value;
  std::string message;
};

class SecureStorageChannel {
 public:
  // Each channel object has its own messenger with only the secure storage handler served on it.
  SecureStorageChannel() { torvane::plugins::secure_storage::serve_secure_storage(messenger_); }
  ~SecureStorageChannel() {
    g_object_unref(messenger_);
    // Drains the loop after dropping the messenger, so deferred work finishes before the next
    // test.
    torvane::test::drain_main_loop();
  }

  Answer call(const char* method, GVariant* args = nullptr) {
    InvokeResult answer;
    torvane::test::invoke_and_wait(messenger_, TORVANE_SECURE_STORAGE_CHANNEL, method, args,
                                   answer);
    // code is "ok" when no error came back; message is kept for failure output.
    Answer result{answer.error_code.value_or("ok"), std::nullopt, answer.error_message};
    // A read answers with a maybe-string; Nothing leaves value empty, which tells a missing key
    // apart from a stored empty string.
    if (answer.result != nullptr && g_variant_is_of_type(answer.result, G_VARIANT_TYPE("ms"))) {
      g_autoptr(GVariant) inner = g_variant_get_maybe(answer.result);
      if (inner != nullptr) result.value = g_variant_get_string(inner, nullptr);
    }
    return result;
  }

 private:
  TorvaneMessenger* messenger_ = torvane_messenger_new();
};

class SecureStorageWithKeyringTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The suite stops on a bus that already has a Secret Service, so it only works with a keyring
    // daemon it starts itself.
    ASSERT_FALSE(torvane::test::session_bus_has_name(kSecretService, true))
        << "a Secret Service is already on this bus; run through ctest, which gives a private one";
    environment_ = std::make_unique<torvane::fixtures::IsolatedEnvironment>();
    const auto runtime_dir = environment_->path("runtime");
    std::filesystem::create_directories(runtime_dir);
    // The XDG base directory rules require the runtime directory to be private to its owner, mode
    // 0700.
    chmod(runtime_dir.c_str(), 0700);
    environment_->setVariable("XDG_RUNTIME_DIR", runtime_dir);
    const auto password = environment_->path("keyring-password");
    std::ofstream(password) << "test-keyring-password";
    // --unlock makes the daemon unlock its keyring with a password read from standard input; the
    // password file is handed to ChildProcess together with the command.
    daemon_ = std::make_unique<torvane::fixtures::ChildProcess>(
        std::vector<std::string>{"gnome-keyring-daemon", "--foreground", "--unlock",
                                 "--components=secrets"},
        password);
    // No test runs until the daemon owns the Secret Service name, and the daemon's stderr is
    // printed if it never does.
    ASSERT_TRUE(torvane::fixtures::waitUntil([] {
      return torvane::test::session_bus_has_name(kSecretService, false);
    })) << daemon_->stderrText();
  }

  static void TearDownTestSuite() {
    // The daemon is stopped before the environment that holds its runtime directory is removed.
    daemon_.reset();
    environment_.reset();
  }

  SecureStorageChannel channel_;

  // These are static so that one daemon and one environment serve every test of the suite.
  static inline std::unique_ptr<torvane::fixtures::IsolatedEnvironment> environment_;
  static inline std::unique_ptr<torvane::fixtures::ChildProcess> daemon_;
};

TEST_F(SecureStorageWithKeyringTest, WriteReadReplaceAndDeleteRoundTrip) {
  EXPECT_EQ(channel_.call("read", key_args("rdp_pass_vm-1")).value, std::nullopt);
  EXPECT_EQ(channel_.call("write", write_args("rdp_pass_vm-1", "s3cr3t ñ")).code, "ok");
  const Answer read = channel_.call("read", key_args("rdp_pass_vm-1"));
  EXPECT_EQ(read.code, "ok") << read.message;
  EXPECT_EQ(read.value, "s3cr3t ñ");

  // Writing an empty string replaces the value, which then reads back as "" rather than as absent.
  EXPECT_EQ(channel_.call("write", write_args("rdp_pass_vm-1", "")).code, "ok");
  EXPECT_EQ(channel_.call("read", key_args("rdp_pass_vm-1")).value, "");
  EXPECT_EQ(channel_.call("read", key_args("rdp_pass_vm-2")).value, std::nullopt);

  EXPECT_EQ(channel_.call("delete", key_args("rdp_pass_vm-1")).code, "ok");
  EXPECT_EQ(channel_.call("read", key_args("rdp_pass_vm-1")).value, std::nullopt);
  // Deleting a key that is already gone still answers ok.
  EXPECT_EQ(channel_.call("delete", key_args("rdp_pass_vm-1")).code, "ok");
}

TEST_F(SecureStorageWithKeyringTest, DeleteAllRemovesEveryKey) {
  EXPECT_EQ(channel_.call("write", write_args("rdp_user_a", "alice")).code, "ok");
  EXPECT_EQ(channel_.call("write", write_args("rdp_user_b", "bob")).code, "ok");
  EXPECT_EQ(channel_.call("deleteAll").code, "ok");
  EXPECT_EQ(channel_.call("read", key_args("rdp_user_a")).value, std::nullopt);
  EXPECT_EQ(channel_.call("read", key_args("rdp_user_b")).value, std::nullopt);
}

TEST_F(SecureStorageWithKeyringTest, RejectsMissingKeyOrValue) {
  // Rejected inputs are: no arguments, an empty key, a non-string key, and a write without a
  // value; the rejected write must store nothing.
  EXPECT_EQ(channel_.call("read").code, "invalid_arguments");
  EXPECT_EQ(channel_.call("read", key_args("")).code, "invalid_arguments");
  EXPECT_EQ(channel_.call("delete", g_variant_new_parsed("({'key': <7>},)")).code,
            "invalid_arguments");
  EXPECT_EQ(channel_.call("write", key_args("rdp_user_c")).code, "invalid_arguments");
  EXPECT_EQ(channel_.call("read", key_args("rdp_user_c")).value, std::nullopt);
  // An unknown method on a served channel answers not implemented.
  EXPECT_EQ(channel_.call("list").code, TORVANE_ERROR_NOT_IMPLEMENTED);
}

class SecureStorageWithoutServiceTest : public testing::Test {
 protected:
  void SetUp() override {
    // This suite needs a bus where no Secret Service is running, so it checks for that before each
    // test.
    ASSERT_FALSE(torvane::test::session_bus_has_name(kSecretService, true))
        << "this bus has a Secret Service; run through ctest, which gives a private bus";
  }

  SecureStorageChannel channel_;
};

TEST_F(SecureStorageWithoutServiceTest, EveryMethodAnswersUnavailable) {
  for (auto [method, args] :
       {std::pair{"read", key_args("k")}, std::pair{"write", write_args("k", "v")},
        std::pair{"delete", key_args("k")},
        std::pair{"deleteAll", static_cast<GVariant*>(nullptr)}}) {
    const Answer answer = channel_.call(method, args);
    EXPECT_EQ(answer.code, "unavailable") << method;
    // Every method must report the missing service with the same message text.
    EXPECT_NE(answer.message.find("No Secret Service is running"), std::string::npos)
        << method << ": " << answer.message;
  }
}

}  // namespace
