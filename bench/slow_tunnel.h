// A VM behind a slow tunnel for the SFTP benchmarks, and OpenSSH's clients as their anchor: one
// master connection through the tunnel, kept as a user's open session would be, that each
// `sftp -b` multiplexes.
#pragma once

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "tests/fixtures/shaping_proxy/shaping_proxy.h"
#include "tests/fixtures/support/child_process.h"
#include "tests/fixtures/support/temp_dir.h"
#include "tests/native/sftp/sftp_test_environment.h"

namespace torvane::bench {

class OpenSshMaster {
 public:
  // Connects as `user` with the sshd's key through the tunnel on `port`.
  OpenSshMaster(const fixtures::SshdServer& sshd, std::string user, uint16_t port)
      : key_(sshd.userKey().string()), user_(std::move(user)), port_(port) {
    using namespace std::chrono_literals;
    auto argv = options("ssh");
    argv.insert(argv.begin() + 1, {"-N", "-M", "-p", std::to_string(port_)});
    master_ = std::make_unique<fixtures::ChildProcess>(argv);
    // Each `sftp` from here on runs over the master.
    auto check = options("ssh");
    check.insert(check.begin() + 1, {"-O", "check", "-p", std::to_string(port_)});
    const auto deadline = std::chrono::steady_clock::now() + 1min;
    while (!fixtures::runProgram(check).status.exitedWith(0)) {
      if (std::chrono::steady_clock::now() > deadline) {
        throw std::runtime_error("OpenSSH's master connection failed");
      }
      std::this_thread::sleep_for(50ms);
    }
  }

  // `sftp -b` with `commands` (one a line), over the master; returns what it printed.
  std::string sftp(const std::string& commands) const {
    using namespace std::chrono_literals;
    std::ofstream(batch_) << commands << "\n";
    auto argv = options("sftp");
    argv.insert(argv.begin() + 1, {"-q", "-b", batch_.string(), "-P", std::to_string(port_)});
    const auto result = fixtures::runProgram(argv, "/dev/null", 5min);
    if (!result.status.exitedWith(0)) throw std::runtime_error("sftp failed: " + result.err);
    return result.out;
  }

 private:
  // `program` with the options both OpenSSH clients share, ending with the destination.
  std::vector<std::string> options(const std::string& program) const {
    return {program,
            "-i",
            key_,
            "-o",
            "IdentitiesOnly=yes",
            "-o",
            "BatchMode=yes",
            "-o",
            "StrictHostKeyChecking=no",
            "-o",
            "UserKnownHostsFile=/dev/null",
            "-o",
            "ControlPath=" + (local_ / "master").string(),
            user_ + "@127.0.0.1"};
  }

  std::string key_;
  std::string user_;
  uint16_t port_;
  fixtures::TempDir local_{"torvane-bench-openssh"};
  std::filesystem::path batch_ = local_.path() / "batch";
  std::unique_ptr<fixtures::ChildProcess> master_;
};

// The test sshd behind a proxy that adds 25 ms each way (a 50 ms round trip) and passes data on in
// 16 KiB pieces, reached through the real CLI's tunnel, and OpenSSH's master through the same.
class SlowTunnelSite {
 public:
  explicit SlowTunnelSite(const std::string& instance) {
    sftp_.relayToPort(proxy_.port());
    port_ = sftp_.openTunnel(instance);
    master_ = std::make_unique<OpenSshMaster>(sshd_, sftp_.user(), port_);
  }

  uint16_t port() const { return port_; }
  const std::string& user() const { return sftp_.user(); }
  const OpenSshMaster& openSsh() const { return *master_; }

 private:
  fixtures::SshdServer sshd_;
  native::testing::SftpTestEnvironment sftp_{sshd_};
  fixtures::ShapingProxy proxy_{sshd_.port(), {16 * 1024, std::chrono::milliseconds(25)}};
  uint16_t port_ = 0;
  std::unique_ptr<OpenSshMaster> master_;
};

}  // namespace torvane::bench
