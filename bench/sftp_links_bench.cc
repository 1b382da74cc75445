// A listing of a folder of 400 links to folders through a 50 ms round trip (the real CLI's tunnel
// to the test sshd behind a proxy that adds 25 ms each way and passes data on in 16 KiB pieces),
// in interleaved rounds beside its anchors: the same listing of the 400 folders themselves, and
// OpenSSH's `sftp -b` `ls -l` of the links' folder through the same tunnel. Both clients keep their
// connection, as a user's open SFTP tab does: the native core its pooled session, OpenSSH a master
// connection that each `sftp -b` multiplexes; OpenSSH's start alone (a batch of `pwd`) is measured
// too. The counters give each one's minimum and median in seconds, the links' time over the
// folders' of the same round, and the load average. TORVANE_BENCH_ROUNDS sets the rounds (3).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/rounds.h"
#include "bench/slow_tunnel.h"
#include "native/generated/handlers.h"
#include "tests/native/sftp/sftp_test_environment.h"

namespace torvane::native::sftp {
namespace {

namespace fs = std::filesystem;
using bench::secondsOf;

constexpr int kEntries = 400;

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
    const auto entries = ops::sftpListDir("localhost", site_.port(), site_.user(), folder.string());
    size_t folders = 0;
    for (const auto& entry : *entries) folders += entry.isDir ? 1 : 0;
    if (entries->size() != kEntries || folders != kEntries) {
      throw std::runtime_error(folder.string() + " was not listed as " + std::to_string(kEntries) +
                               " folders");
    }
  }

  // OpenSSH's `sftp -b` with `command`, over the master connection; returns what it printed.
  std::string openSsh(const std::string& command) const { return site_.openSsh().sftp(command); }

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
    // The native core's session, kept in its pool from here on.
    list(plain());
  }

  fixtures::TempDir remote_{"torvane-bench-links"};
  bench::SlowTunnelSite site_{"vm-links-bench"};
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
}  // namespace torvane::native::sftp

BENCHMARK_MAIN();
