/*
 * Checks the SSHFS status report on a machine where the tools are missing and on one where they
 * are present. The report carries an availability flag, a can-mount answer and messages that say
 * what is missing.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "native/generated/handlers.h"
#include "native/src/process/process_runner.h"
#include "tests/fixtures/support/test_env.h"

namespace torvane::native::sshfs {
namespace {

// True when any message contains the word. The message list is dereferenced, so the report must
// always carry one.
bool mentions(const SshfsStatus& status, const std::string& word) {
  return std::any_of(status.messages->begin(), status.messages->end(),
                     [&](const std::string& m) { return m.find(word) != std::string::npos; });
}

TEST(SshfsStatusTest, AMachineWithoutSshfsSaysWhatIsMissing) {
  // Only gcloud is reachable on PATH, so neither sshfs nor fusermount3 can be found.
  fixtures::IsolatedEnvironment env({.onlyPrograms = std::vector<std::string>{"gcloud"}});

  const SshfsStatus status = ops::getSshfsStatus();

  EXPECT_FALSE(status.available);
  EXPECT_FALSE(status.canMount());
  EXPECT_TRUE(mentions(status, "sshfs is not installed"));
  EXPECT_TRUE(mentions(status, "fusermount3 is not installed"));
}

TEST(SshfsStatusTest, AMachineWithSshfsAndFuseCanMount) {
  fixtures::IsolatedEnvironment env;
  // The test is skipped rather than failed where sshfs is absent, because this check needs the
  // real tools.
  if (!process::findOnPath("sshfs")) GTEST_SKIP() << "sshfs is not installed";

  const SshfsStatus status = ops::getSshfsStatus();

  EXPECT_TRUE(status.available);
  EXPECT_TRUE(status.canMount()) << (status.messages->empty() ? "" : status.messages->front());
  EXPECT_TRUE(status.messages->empty());
}

}  // namespace
}  // namespace torvane::native::sshfs
