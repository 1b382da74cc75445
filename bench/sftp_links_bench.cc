// A listing of a folder of 400 links to folders through a 50 ms round trip (the real CLI's tunnel
// to the test sshd behind a proxy that adds 25 ms each way and passes data on in 16 KiB pieces),
// in interleaved rounds beside its anchors: the same listing of the 400 folders themselves, and
// OpenSSH's `sftp -b` `ls -l` of the links' folder through the same tunnel. Both clients keep their
// connection, as a user's open SFTP tab does: the native core its pooled session, OpenSSH a master
// connection that each `sftp -b` multiplexes; OpenSSH's start alone (a batch of `pwd`) is measured
// too. The counters give each one's minimum and median in seconds, the links' time over the
// folders' of the same round, and the load average. TORVANE_BENCH_ROUNDS sets the rounds (3).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "bench/rounds.h"
#include "native/generated/handlers.h"
#include "tests/fixtures/shaping_proxy/shaping_proxy.h"
#include "tests/fixtures/support/child_process.h"
#include "tests/native/sftp/sftp_test_environment.h"

namespace torvane::native {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr int kEntries = 400;

double secondsOf(const std::function<void()>& run) {
  const auto start = Clock::now();
  run();
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// The sshd, the slow tunnel, the two folders and OpenSSH's master connection, made once.
class Folders {
 public:
  static Folders& shared() {
    static Folders folders;
    return folders;
  }

  fs::path links() const { return remote_ / "links"; }
  fs::path plain() const { return remote_ / "folders"; }

  // The native core's listing of `folder`, checked: every entry is a folder.
  void list(const fs::path& folder) const {
    const auto entries = ops::sftpListDir("localhost", port_, sftp_.user(), folder.string());
    size_t folders = 0;
    for (const auto& entry : *entries) folders += entry.isDir ? 1 : 0;
    if (entries->size() != kEntries || folders != kEntries) {
      throw std::runtime_error(folder.string() + " was not listed as " + std::to_string(kEntries) +
                               " folders");
    }
  }

  // OpenSSH's `sftp -b` with `command`, over the master connection; returns what it printed.
  std::string openSsh(const std::string& command) const {
    std::ofstream(batch_) << command << "\n";
    auto argv = sshOptions("sftp");
    argv.insert(argv.begin() + 1, {"-q", "-b", batch_.string(), "-P", std::to_string(port_)});
    const auto result = fixtures::runProgram(argv, "/dev/null", 5min);
    if (!result.status.exitedWith(0)) throw std::runtime_error("sftp failed: " + result.err);
    return result.out;
  }

 private:
  Folders() {
    fs::create_directories(plain());
    fs::create_directories(links());
    for (int i = 0; i < kEntries; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "entry-%03d", i);
      fs::create_directory(plain() / name);
      fs::create_directory_symlink(plain() / name, links() / name);
    }
    sftp_.relayToPort(proxy_.port());
    port_ = sftp_.openTunnel("vm-links-bench");
    auto argv = sshOptions("ssh");
    argv.insert(argv.begin() + 1, {"-N", "-M", "-p", std::to_string(port_)});
    master_ = std::make_unique<fixtures::ChildProcess>(argv);
    // Each `sftp` from here on runs over the master.
    auto check = sshOptions("ssh");
    check.insert(check.begin() + 1, {"-O", "check", "-p", std::to_string(port_)});
    const auto deadline = Clock::now() + 1min;
    while (!fixtures::runProgram(check).status.exitedWith(0)) {
      if (Clock::now() > deadline) throw std::runtime_error("OpenSSH's master connection failed");
      std::this_thread::sleep_for(50ms);
    }
    // The native core's session, kept in its pool from here on.
    list(plain());
  }

  // `program` with the options both OpenSSH clients share, ending with the destination.
  std::vector<std::string> sshOptions(const std::string& program) const {
    return {program,
            "-i",
            sshd_.userKey().string(),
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
            sftp_.user() + "@127.0.0.1"};
  }

  fixtures::SshdServer sshd_;
  testing::SftpTestEnvironment sftp_{sshd_};
  fixtures::ShapingProxy proxy_{sshd_.port(), {16 * 1024, 25ms}};
  fixtures::TempDir remote_{"torvane-bench-links"};
  fixtures::TempDir local_{"torvane-bench-links-local"};
  fs::path batch_ = local_.path() / "batch";
  uint16_t port_ = 0;
  std::unique_ptr<fixtures::ChildProcess> master_;
};

void LinksListing(benchmark::State& state) {
  const Folders& folders = Folders::shared();
  const std::string lsLinks = "ls -l " + folders.links().string();
  if (folders.openSsh(lsLinks).find("entry-399") == std::string::npos) {
    throw std::runtime_error("OpenSSH did not list the links");
  }
  for (auto _ : state) {
    bench::Rounds rounds(state);
    for (int round = 0; round < bench::roundCount(); ++round) {
      const double links = secondsOf([&] { folders.list(folders.links()); });
      const double plain = secondsOf([&] { folders.list(folders.plain()); });
      rounds.add("torvane_400_links_s", links);
      rounds.add("torvane_400_folders_s", plain);
      rounds.add("links_over_folders", links / plain);
      rounds.add("openssh_ls_l_400_links_s", secondsOf([&] { folders.openSsh(lsLinks); }));
      rounds.add("openssh_start_s", secondsOf([&] { folders.openSsh("pwd"); }));
    }
  }
}

const bool registered = (benchmark::RegisterBenchmark("LinksListing/400/rtt_50ms", LinksListing)
                             ->Iterations(1)
                             ->UseRealTime()
                             ->Unit(benchmark::kSecond),
                         true);

}  // namespace
}  // namespace torvane::native

BENCHMARK_MAIN();
