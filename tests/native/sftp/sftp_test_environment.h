#pragma once

#include <cstdint>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/fixtures/compute_rest_fake/compute_rest_fake.h"
#include "tests/fixtures/support/file_text.h"
#include "tests/fixtures/support/test_env.h"

namespace torvane::native::testing {

inline const std::string kProject = "project-one";
inline const std::string kZone = "europe-west1-b";

// An isolated user with the test sshd's key as ~/.ssh/google_compute_engine, authorised in the
// metadata of every VM it opens a tunnel to (as the Compute REST fake describes them), and tunnels
// that relay to that sshd.
class SftpTestEnvironment {
 public:
  explicit SftpTestEnvironment(const fixtures::SshdServer& sshd);
  ~SftpTestEnvironment();

  // Opens the tunnel to port 22 of `instance`, relayed to `sshd` (the suite's unless given).
  uint16_t openTunnel(const std::string& instance);
  void relayTo(const fixtures::SshdServer& sshd);
  // Tunnels opened from now on relay to this loopback port (a proxy in front of the sshd).
  void relayToPort(uint16_t port);
  // The VMs turn OS Login on, and the OS Login profile of `account`, the signed-in one, names the
  // sshd's user: the key's authorisation tells the name to log in with.
  void useOsLogin(const std::string& account);
  const std::string& user() const { return sshd_.userName(); }
  fixtures::IsolatedEnvironment& env() { return env_; }

 private:
  void describeInstances() const;
  void answerCli() const;

  const fixtures::SshdServer& sshd_;
  fixtures::IsolatedEnvironment env_;
  fixtures::ComputeRestFake rest_;
  std::string keyEntry_;
  std::vector<std::string> instances_;
  uint16_t relayPort_ = 0;
  std::optional<std::string> osLoginAccount_;
};

// The failure text of a call that must fail, or "(it succeeded)".
template <class Call>
std::string failureOf(const Call& call) {
  try {
    call();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "(it succeeded)";
}

using fixtures::readFile;
using fixtures::writeFile;
std::string randomBytes(size_t size);
// Names in `dir` that look like unfinished transfers.
std::vector<std::string> partFilesIn(const std::filesystem::path& dir);

}  // namespace torvane::native::testing
