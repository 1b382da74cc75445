// Folder work that pays the round trip per request, through a 50 ms round trip (the real CLI's
// tunnel to the test sshd behind a proxy that adds 25 ms each way and passes data on in 16 KiB
// pieces), in interleaved rounds beside OpenSSH's `sftp -b` through the same tunnel:
// - the deletion of a folder of 300 files, beside OpenSSH's `rm` of them and `rmdir`;
// - the walk of a tree of 50 folders for a download (the file view's walk over the native core's
//   listings), also with one listing at a time as the walk went before, beside OpenSSH's
//   `get -r` of the tree (its folders hold no files, so that it too only walks).
// Both clients keep their connections between rounds, as a user's open SFTP tab does. The
// counters give each one's minimum and median in seconds and the load average.
// TORVANE_BENCH_ROUNDS sets the rounds (3).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

#include "app/src/features/sftp/transfers/remote_walk.h"
#include "bench/rounds.h"
#include "bench/slow_tunnel.h"
#include "native/generated/handlers.h"
#include "platform/async/microtask.h"
#include "tests/fixtures/main_loop/await_future.h"
#include "tests/native/sftp/sftp_test_environment.h"

namespace torvane::native::sftp {
namespace {

namespace fs = std::filesystem;
using bench::secondsOf;

constexpr int kFiles = 300;
constexpr int kTopFolders = 7;
constexpr int kInnerFolders = 6;  // in each top folder: 7 + 7 * 6 = 49 below the tree's own

// The file view's remote side over the native core: each listing a call of its own on a thread,
// answered on the UI thread, as the bridge does; with `oneAtATime`, a listing starts only once
// the one before has been answered.
class CoreRemoteFiles : public app::features::sftp::RemoteFiles {
 public:
  CoreRemoteFiles(uint16_t port, std::string user, bool oneAtATime)
      : endpoint_{"localhost", port, std::move(user), {}}, oneAtATime_(oneAtATime) {}

  const app::features::sftp::SftpEndpoint& endpoint() const override { return endpoint_; }
  async::Future<wire::List<RemoteFileEntry>> listDir(std::string remotePath) override {
    async::Completer<wire::List<RemoteFileEntry>> completer;
    waiting_.push_back({std::move(remotePath), completer});
    startNext();
    return completer.future();
  }
  async::Future<void> makeDir(std::string) override { return unused(); }
  async::Future<void> remove(std::string, bool) override { return unused(); }
  async::Future<void> upload(std::string, std::string) override { return unused(); }
  async::Future<void> download(std::string, std::string) override { return unused(); }
  async::Stream<SftpProgress> uploadParallel(std::string, std::string, std::optional<uint8_t>,
                                             uint32_t) override {
    throw std::logic_error("not used");
  }
  async::Stream<SftpProgress> downloadParallel(std::string, std::string, std::optional<uint8_t>,
                                               uint32_t) override {
    throw std::logic_error("not used");
  }
  void cancelTransfer(uint32_t) override {}

 private:
  struct Call {
    std::string path;
    async::Completer<wire::List<RemoteFileEntry>> completer;
  };

  static async::Future<void> unused() {
    return async::Future<void>::failed(std::make_exception_ptr(std::logic_error("not used")));
  }

  void startNext() {
    if (waiting_.empty() || (oneAtATime_ && running_)) return;
    Call call = std::move(waiting_.front());
    waiting_.pop_front();
    running_ = true;
    std::thread([this, call] {
      std::function<void()> answer;
      try {
        auto listing = ops::sftpListDir("localhost", static_cast<uint16_t>(endpoint_.port),
                                        endpoint_.username, call.path);
        answer = [call, listing] {
          call.completer.complete(listing);
        };
      } catch (...) {
        answer = [call, failure = std::current_exception()] {
          call.completer.completeError(failure);
        };
      }
      async::postToMainThread([this, answer] {
        answer();
        running_ = false;
        startNext();
      });
    }).detach();
    if (!oneAtATime_) startNext();
  }

  app::features::sftp::SftpEndpoint endpoint_;
  bool oneAtATime_;
  std::deque<Call> waiting_;
  bool running_ = false;
};

// The sshd, the slow tunnel, the tree and OpenSSH's master connection, made once.
class Setup {
 public:
  static Setup& shared() {
    static Setup setup;
    return setup;
  }

  fs::path doomed() const { return remote_ / "doomed"; }
  fs::path tree() const { return remote_ / "tree"; }

  void fillDoomed() const {
    fs::create_directories(doomed());
    for (int i = 0; i < kFiles; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "file-%03d", i);
      fixtures::writeFile(doomed() / name, "x");
    }
  }
  void checkDoomedGone() const {
    if (fs::exists(doomed())) throw std::runtime_error("the folder was not deleted");
  }

  void deleteDoomed() const {
    ops::sftpDelete("localhost", site_.port(), site_.user(), doomed().string(), true);
  }

  // The walk's files; the tree holds none, so every folder must have been listed without failure.
  void walk(bool oneAtATime) const {
    auto remote = std::make_shared<CoreRemoteFiles>(site_.port(), site_.user(), oneAtATime);
    RemoteFileEntry top;
    top.name = "tree";
    top.path = tree().string();
    top.isDir = true;
    std::string passedOver;
    const auto files = torvane::testing::awaitFuture(
                           app::features::sftp::expandRemoteEntry(
                               remote, top, [&](std::string text) { passedOver = text; }))
                           .value();
    if (!files.empty() || !passedOver.empty()) throw std::runtime_error("the walk went wrong");
  }

  const bench::OpenSshMaster& openSsh() const { return site_.openSsh(); }
  // Where OpenSSH's `get -r` puts its copy of the tree.
  fs::path localCopy() const { return local_ / "tree"; }

 private:
  Setup() {
    for (int i = 0; i < kTopFolders; ++i) {
      for (int j = 0; j < kInnerFolders; ++j) {
        fs::create_directories(tree() / ("top-" + std::to_string(i)) /
                               ("inner-" + std::to_string(j)));
      }
    }
    // The native core's sessions, kept in its pool from here on.
    walk(false);
  }

  fixtures::TempDir remote_{"torvane-bench-folders"};
  fixtures::TempDir local_{"torvane-bench-folders-local"};
  bench::SlowTunnelSite site_{"vm-folders-bench"};
};

void FolderDeletion(benchmark::State& state) {
  const Setup& setup = Setup::shared();
  const std::string rm = "rm " + setup.doomed().string() + "/*\nrmdir " + setup.doomed().string();
  for (auto _ : state) {
    bench::Rounds rounds(state);
    for (int round = 0; round < bench::roundCount(); ++round) {
      setup.fillDoomed();
      rounds.add("torvane_delete_300_files_s", secondsOf([&] { setup.deleteDoomed(); }));
      setup.checkDoomedGone();
      setup.fillDoomed();
      rounds.add("openssh_rm_300_files_s", secondsOf([&] { setup.openSsh().sftp(rm); }));
      setup.checkDoomedGone();
    }
  }
}

void TreeWalk(benchmark::State& state) {
  const Setup& setup = Setup::shared();
  const fs::path into = setup.localCopy();
  const std::string get = "get -r " + setup.tree().string() + " " + into.string();
  for (auto _ : state) {
    bench::Rounds rounds(state);
    for (int round = 0; round < bench::roundCount(); ++round) {
      rounds.add("torvane_walk_50_folders_s", secondsOf([&] { setup.walk(false); }));
      rounds.add("torvane_walk_one_listing_at_a_time_s", secondsOf([&] { setup.walk(true); }));
      fs::remove_all(into);
      rounds.add("openssh_get_r_50_folders_s", secondsOf([&] { setup.openSsh().sftp(get); }));
    }
  }
}

const bool registered =
    (benchmark::RegisterBenchmark("FolderDeletion/300_files/rtt_50ms", FolderDeletion)
         ->Iterations(1)
         ->UseRealTime()
         ->Unit(benchmark::kSecond),
     benchmark::RegisterBenchmark("TreeWalk/50_folders/rtt_50ms", TreeWalk)
         ->Iterations(1)
         ->UseRealTime()
         ->Unit(benchmark::kSecond),
     true);

}  // namespace
}  // namespace torvane::native::sftp

BENCHMARK_MAIN();
