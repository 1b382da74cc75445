// The checks of names and ids before they reach a command or a URL: what they accept and refuse,
// and that a megabyte of input is refused like any other bad value, never a crash.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "native/src/core/native_errors.h"
#include "native/src/gcloud/cloud_names.h"
#include "native/src/instances/machine_type_spec.h"
#include "native/src/rest/compute_endpoint.h"
#include "native/src/ssh_keys/login_name.h"
#include "native/src/windows_credentials/windows_user_name.h"

namespace torvane::native::instances {
namespace {

constexpr size_t kMegabyte = 1 << 20;

struct Rule {
  const char* name;
  std::function<void(const std::string&)> check;
  std::vector<std::string> accepted;
  std::vector<std::string> refused;
  // A valid beginning and end for a megabyte that looks like the rule's values.
  std::string head;
  std::string tail;
};

std::vector<Rule> rules() {
  return {
      {"project id",
       gcloud::requireProjectId,
       {"my-project", "abcdef", "example.com:my-project", "p-123456"},
       {"", "short", "Upper-case", "-leading", "trailing-", "a_b_c_d", "x:my-project",
        std::string(31, 'a')},
       "a",
       "z"},
      {"zone",
       gcloud::requireZone,
       {"europe-west1-b", "us-central1-a"},
       {"", "europe", "europe-", "-west1", "Europe-west1-b", "europe west1"},
       "europe",
       "-b"},
      {"resource name",
       [](const std::string& value) { gcloud::requireResourceName("instance name", value); },
       {"vm", "a", "web-1", std::string(63, 'a')},
       {"", "1vm", "vm-", "VM", "a_b", std::string(64, 'a')},
       "vm",
       "1"},
      {"account",
       gcloud::requireAccount,
       {"alice@example.com", "svc@project.iam.gserviceaccount.com", "a.b+c@d"},
       {"", "alice", "-o@example.com", "a b@example.com", "a@b@c", "@example.com", "alice@"},
       "alice",
       "@example.com"},
      {"login name",
       ssh_keys::requireLoginName,
       {"root", "jane_doe"},
       {"", "-o", ".hidden"},
       "user",
       "x"},
      {"windows user name",
       windows_credentials::requireWindowsUserName,
       {"admin", "jane.doe"},
       {"", "-o", "a b"},
       "user",
       "x"},
      {"compute endpoint",
       rest::requireSafeEndpoint,
       {"https://compute.example.com/compute/v1/", "http://127.0.0.1:8080/"},
       {"", "ftp://host/", "http://example.com/"},
       "https://compute.example.com/",
       "v1/"},
      {"custom machine type",
       [](const std::string& value) {
         if (!customMachineTypeSpec(value)) throw core::NativeErrorException("not a custom type");
       },
       {"custom-4-16384", "n2-custom-8-32768-ext"},
       {"", "e2-medium", "custom-4"},
       "n2",
       "-custom-4-16384"},
  };
}

TEST(NameRules, EachRuleAcceptsItsValuesAndRefusesTheRest) {
  for (const auto& rule : rules()) {
    for (const auto& value : rule.accepted) {
      EXPECT_NO_THROW(rule.check(value)) << rule.name << ": " << value;
    }
    for (const auto& value : rule.refused) {
      EXPECT_THROW(rule.check(value), core::NativeErrorException) << rule.name << ": " << value;
    }
  }
}

TEST(NameRules, AMegabyteOfInputIsRefused) {
  for (const auto& rule : rules()) {
    const std::string middle(kMegabyte, 'a');
    for (const auto& value : {middle, rule.head + middle + rule.tail,
                              rule.head + std::string(kMegabyte, '-') + rule.tail}) {
      EXPECT_THROW(rule.check(value), core::NativeErrorException) << rule.name;
    }
  }
}

TEST(NameRules, AValueTooLongIsQuotedInTheErrorOnlyByItsBeginning) {
  // Sixteen megabytes of a name the user typed, as a pasted file would give.
  const std::string huge(16 * kMegabyte, 'a');
  for (const auto& rule : rules()) {
    const std::string name = rule.name;
    if (name == "compute endpoint" || name == "custom machine type") continue;
    try {
      rule.check(rule.head + huge + " " + rule.tail);
      ADD_FAILURE() << name << " accepted it";
    } catch (const core::NativeErrorException& e) {
      const std::string text = e.what();
      EXPECT_LT(text.size(), 400u) << name;
      EXPECT_NE(text.find(rule.head + std::string(40, 'a')), std::string::npos)
          << name << ": " << text;
      EXPECT_NE(text.find("…'"), std::string::npos) << name << ": " << text;
    }
  }
}

}  // namespace
}  // namespace torvane::native::instances
