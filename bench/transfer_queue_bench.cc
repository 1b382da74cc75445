// SFTP through an SFTP tab's transfer queue and the native core, over the real CLI's tunnel
// through the local cloud's relay to the test sshd, each in interleaved rounds with OpenSSH's
// `sftp -b` over the same tunnel: a folder of 1,000 files of 4 KiB through the queue, and one file
// of 256 MiB each way in one stream and in four. Two paths: "loopback" (the relay adds nothing)
// and "tunnel" (20 ms added each way and 4 KiB frames, as the real relay behaves). The counters
// give each side's minimum and median (seconds, or MB/s for one file) and the load average.
// TORVANE_BENCH_ROUNDS sets the rounds (3).
#include <benchmark/benchmark.h>
#include <gtk/gtk.h>
#include <gtkmm/window.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/generated/operations.h"
#include "app/src/bridge/api/bridge_generated.h"
#include "app/src/features/workspace/bodies/sftp_tab.h"
#include "app/src/features/workspace/workspace_panel.h"
#include "app/src/state/tunnels/connections_notifier.h"
#include "app/src/state/tunnels/tunnel_key.h"
#include "app/src/state/workspace/workspace_provider.h"
#include "bench/rounds.h"
#include "platform/ui/root_layer.h"
#include "tests/fixtures/fake_preference_store/test_app_services.h"
#include "tests/fixtures/local_cloud/local_cloud.h"
#include "tests/fixtures/main_loop/await_future.h"
#include "tests/fixtures/support/file_text.h"
#include "tests/fixtures/support/sshd_server.h"
#include "tests/fixtures/support/test_env.h"

namespace {

using namespace torvane;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The project, zone and VM name the SFTP tab is opened for; the zone and VM also build the tunnel
// key the constructor looks up, so they must match the local cloud's default world.
constexpr char kProject[] = "alpha-project";
constexpr char kZone[] = "europe-west1-b";
constexpr char kVm[] = "web-frontend";
// 256 << 20 is 268,435,456 bytes (256 MiB); megabytesPerSecond divides this by 1e6, so rates are
// in decimal MB.
constexpr size_t kBigFile = 256 << 20;

// Wall time of `run` on the steady clock, in seconds; anything `run` throws passes straight
// through and no time is returned.
double secondsOf(const std::function<void()>& run) {
  const auto start = Clock::now();
  run();
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Blocking iterations wait for the next event, so the ten-minute deadline is only checked between
// events. `done` is asked once more after the loop, so a condition met on the last turn still
// counts and a missed one throws.
void iterateUntil(const std::function<bool()>& done) {
  const auto deadline = Clock::now() + std::chrono::minutes(10);
  while (!done() && Clock::now() < deadline) g_main_context_iteration(nullptr, TRUE);
  if (!done()) throw std::runtime_error("gave up waiting");
}

// Deterministic bytes: the same seed always gives the same content, and each byte is the low byte
// of one 32-bit output of the generator.
std::string randomBytes(size_t size, unsigned seed) {
  std::mt19937 generator(seed);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(generator());
  return bytes;
}

// The SFTP tab of one VM whose port 22 leads to the test sshd, and the folders to send.
class Tab {
 public:
  // Built on first use and kept until exit, so every registered benchmark shares one setup: the
  // files, the cloud, the native core, the window and the tunnel.
  static Tab& shared() {
    static Tab tab;
    return tab;
  }

  torvane::app::features::sftp::SftpDualView& view() { return *view_; }
  uint16_t tunnelPort() const { return tunnelPort_; }
  const fixtures::SshdServer& sshd() const { return sshd_; }
  fs::path local(const std::string& folder) const { return local_.path() / folder; }
  fs::path remote(const std::string& folder) const { return sshd_.directory() / folder; }
  const fs::path& batchFile() const { return batch_; }
  fs::path bigFile() const { return local_.path() / "big.bin"; }
  fs::path remoteBigFile() const { return sshd_.directory() / "big-source.bin"; }
  // `tunnel`: 20 ms added each way and 4 KiB frames; else nothing added.
  void usePath(bool tunnel) const {
    // The tunnel setting changes the relay's latency to 20 ms and its frames from 16384 to 4096
    // bytes; each benchmark calls this first, because the shared tab keeps whatever the last one
    // set.
    cloud_->changeSettings(
        {{"latency_ms", tunnel ? 20 : 0}, {"frame_size", tunnel ? 4096 : 16384}});
  }

 private:
  Tab() {
    // Small files use seeds 0 to 999 and the two big files 1000 and 1001, so the upload source and
    // the download source differ in content.
    fs::create_directories(local("small"));
    for (int i = 0; i < 1000; ++i) {
      fixtures::writeFile(local("small") / ("file-" + std::to_string(i) + ".txt"),
                          randomBytes(4096, static_cast<unsigned>(i)));
    }
    fixtures::writeFile(bigFile(), randomBytes(kBigFile, 1000));
    fixtures::writeFile(remoteBigFile(), randomBytes(kBigFile, 1001));
    // The world maps the VM's port 22 to the test sshd and makes the active account's user the
    // sshd's user, so the tunnel's login lands on the server with the installed key.
    sshd_.installUserKeyAsGoogleComputeEngine(environment_.home());
    nlohmann::json world = fixtures::LocalCloud::withPort(
        fixtures::LocalCloud::defaultWorld(), kVm, 22, "127.0.0.1:" + std::to_string(sshd_.port()));
    world = fixtures::LocalCloud::withActiveAccountUser(world, sshd_.userName());
    cloud_ = std::make_unique<fixtures::LocalCloud>(environment_, world);
    // The native library directory is set before the core is initialised; `value()` surfaces a
    // failed init before any tab is built.
    environment_.setVariable("TORVANE_NATIVE_DIR", TORVANE_NATIVE_LIB_DIR);
    torvane::testing::awaitFuture(torvane::app::bridge::NativeCore::init()).value();
    services_ = std::make_unique<app::testing::TestAppServices>(store_, async::realClock());
    container_ = std::make_unique<state::ProviderContainer>(async::realClock());
    window_.set_default_size(1280, 800);
    window_.add(root_);
    panel_ = std::make_unique<torvane::app::features::workspace::WorkspacePanel>(
        torvane::app::features::ScreenContext{root_, *container_});
    root_.setContent(*panel_);
    window_.show_all();
    GcpInstance instance;
    instance.name = kVm;
    instance.zone = kZone;
    instance.status = "RUNNING";
    instance.labels = wire::makeList<wire::StringPair>();
    // Opening the SFTP tab also opens its tunnel; the view only appears once the tab has
    // connected, hence the wait before it is kept.
    const std::string id =
        container_->notifier(torvane::app::state::workspaceProvider).openSftp({kProject, instance});
    auto* tab = dynamic_cast<torvane::app::features::workspace::SftpTab*>(panel_->bodyOf(id));
    if (tab == nullptr) throw std::runtime_error("no SFTP tab");
    iterateUntil([&] { return tab->view() != nullptr; });
    view_ = tab->view();
    const torvane::app::state::TunnelTable tunnels =
        container_->read(torvane::app::state::activeConnectionsProvider);
    // The tab's tunnel is found by the same key the app builds for this VM's port 22; its local
    // port is what the OpenSSH runs and the native core connect to.
    const std::string sftpKey = torvane::app::state::makeTunnelKey({kProject, kZone, kVm}, 22);
    for (const auto& [key, tunnel] : tunnels.entries()) {
      if (key == sftpKey && tunnel->localPort) {
        tunnelPort_ = static_cast<uint16_t>(*tunnel->localPort);
      }
    }
    // A zero port means no matching tunnel had a local port, and every benchmark would have
    // nowhere to connect.
    if (tunnelPort_ == 0) throw std::runtime_error("no tunnel port");
  }

  // Members are built in this order, so `batch_` must stay below `local_`, whose path it uses.
  fixtures::IsolatedEnvironment environment_;
  fixtures::SshdServer sshd_;
  std::unique_ptr<fixtures::LocalCloud> cloud_;
  app::testing::FakePreferenceStore store_;
  std::unique_ptr<app::testing::TestAppServices> services_;
  std::unique_ptr<state::ProviderContainer> container_;
  Gtk::Window window_;
  ui::RootLayer root_;
  std::unique_ptr<torvane::app::features::workspace::WorkspacePanel> panel_;
  torvane::app::features::sftp::SftpDualView* view_ = nullptr;
  uint16_t tunnelPort_ = 0;
  fixtures::TempDir local_{"torvane-bench-queue"};
  fs::path batch_ = local_.path() / "batch";
};

// One level only; each name is prefixed with the folder's own name, e.g. "small/file-7.txt", so
// the upload lands in `into/small`.
std::vector<torvane::app::features::sftp::SourceFile> filesOf(const fs::path& folder) {
  std::vector<torvane::app::features::sftp::SourceFile> files;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    files.push_back({entry.path().string(),
                     folder.filename().string() + "/" + entry.path().filename().string(),
                     static_cast<int64_t>(entry.file_size())});
  }
  return files;
}

// Checks by name and size only, not content, and throws on the first file that is missing or the
// wrong length.
void checkArrived(const fs::path& local, const fs::path& remote) {
  for (const fs::directory_entry& entry : fs::directory_iterator(local)) {
    const fs::path sent = remote / entry.path().filename();
    if (!fs::exists(sent) || fs::file_size(sent) != entry.file_size()) {
      throw std::runtime_error(sent.string() + " did not arrive whole");
    }
  }
}

// The folder through the queue, into a fresh `into`.
void queueUpload(Tab& tab, const std::vector<torvane::app::features::sftp::SourceFile>& files,
                 const fs::path& into) {
  tab.view().uploadDrop(
      [files] {
        return async::Future<std::vector<torvane::app::features::sftp::SourceFile>>::ready(files);
      },
      into.string());
  // Counting items against the file count relies on the queue having been cleared of earlier
  // rounds' finished items; the first failed item ends the wait with its error.
  iterateUntil([&] {
    const auto& items = tab.view().queue().state().items;
    return items.size() == files.size() &&
           std::all_of(items.begin(), items.end(),
                       [](const torvane::app::features::sftp::TransferItem& item) {
                         if (item.status == app::features::sftp::TransferStatus::failed) {
                           throw std::runtime_error(item.error.value_or("a transfer failed"));
                         }
                         return item.status == app::features::sftp::TransferStatus::done;
                       });
  });
}

// The command goes through a batch file to `sftp -b` over the same tunnel port and key as the tab,
// with host-key checks off; a non-zero exit throws with sftp's stderr.
void openSsh(Tab& tab, const std::string& command) {
  std::ofstream(tab.batchFile()) << command << "\n";
  const auto result = fixtures::runProgram(
      {"sftp", "-q", "-b", tab.batchFile().string(), "-P", std::to_string(tab.tunnelPort()), "-i",
       tab.sshd().userKey().string(), "-o", "IdentitiesOnly=yes", "-o", "BatchMode=yes", "-o",
       "StrictHostKeyChecking=no", "-o", "UserKnownHostsFile=/dev/null",
       tab.sshd().userName() + "@127.0.0.1"},
      "/dev/null", std::chrono::minutes(10));
  if (!result.status.exitedWith(0)) throw std::runtime_error("sftp failed: " + result.err);
}

// Each round starts from an empty folder, so both sides write every file anew and checkArrived
// sees only this round's files.
void freshFolder(const fs::path& folder) {
  fs::remove_all(folder);
  fs::create_directories(folder);
}

void FolderUpload(benchmark::State& state, bool tunnel) {
  Tab& tab = Tab::shared();
  tab.usePath(tunnel);
  const std::vector<torvane::app::features::sftp::SourceFile> files = filesOf(tab.local("small"));
  const fs::path ours = tab.sshd().directory() / "queue";
  const fs::path theirs = tab.sshd().directory() / "openssh";
  for (auto _ : state) {
    // The benchmark runs one iteration; the rounds inside it interleave the queue and OpenSSH so
    // both see the same load.
    bench::Rounds rounds(state);
    for (int round = 0; round < bench::roundCount(); ++round) {
      freshFolder(ours);
      // Without this, the second round's queue would hold 2,000 items and the wait in queueUpload
      // would never match 1,000.
      tab.view().queue().clearCompleted();
      rounds.add("torvane_s", secondsOf([&] { queueUpload(tab, files, ours); }));
      checkArrived(tab.local("small"), ours / "small");
      freshFolder(theirs);
      rounds.add("openssh_s", secondsOf([&] {
                   openSsh(tab, "put -r " + tab.local("small").string() + " " + theirs.string());
                 }));
      checkArrived(tab.local("small"), theirs / "small");
    }
  }
}

// One file through the native core with `streams` streams.
void transferOnce(Tab& tab, bool upload, uint8_t streams) {
  // Each call takes a fresh id, the first being 2^30 + 1.
  static uint32_t nextId = 1u << 30;
  const std::string user = tab.sshd().userName();
  auto stream = upload ? torvane::app::bridge::sftpUploadParallel(
                             "localhost", tab.tunnelPort(), user, tab.bigFile().string(),
                             (tab.sshd().directory() / "big.bin").string(), streams, ++nextId)
                       : torvane::app::bridge::sftpDownloadParallel(
                             "localhost", tab.tunnelPort(), user, tab.remoteBigFile().string(),
                             (tab.bigFile().string() + ".down"), streams, ++nextId);
  // Progress reports are discarded; only the end of the stream is awaited.
  async::Future<void> ended = stream.forEach([](const SftpProgress&) {});
  iterateUntil([&] { return ended.isReady(); });
  ended.value();
}

double megabytesPerSecond(double seconds) {
  return static_cast<double>(kBigFile) / 1e6 / seconds;
}

void OneFile(benchmark::State& state, bool upload) {
  Tab& tab = Tab::shared();
  // One-file runs always use the tunnel path.
  tab.usePath(true);
  const std::string put =
      "put " + tab.bigFile().string() + " " + (tab.sshd().directory() / "openssh.bin").string();
  const std::string get =
      "get " + tab.remoteBigFile().string() + " " + tab.bigFile().string() + ".openssh";
  for (auto _ : state) {
    bench::Rounds rounds(state);
    for (int round = 0; round < bench::roundCount(); ++round) {
      // Each round measures one stream, then four, then OpenSSH, in that order.
      for (const uint8_t streams : {uint8_t{1}, uint8_t{4}}) {
        rounds.add("torvane_" + std::to_string(streams) + "_streams_MBps",
                   megabytesPerSecond(secondsOf([&] { transferOnce(tab, upload, streams); })));
      }
      rounds.add("openssh_MBps",
                 megabytesPerSecond(secondsOf([&] { openSsh(tab, upload ? put : get); })));
    }
  }
}

void registerAll() {
  // Each benchmark runs one iteration of real time, reported in seconds; the repeats are the
  // rounds inside it.
  const auto once = [](benchmark::internal::Benchmark* b) {
    b->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);
  };
  once(benchmark::RegisterBenchmark("FolderUpload/1000x4KiB/loopback", FolderUpload, false));
  once(benchmark::RegisterBenchmark("FolderUpload/1000x4KiB/tunnel", FolderUpload, true));
  once(benchmark::RegisterBenchmark("OneFileUpload/256MiB/tunnel", OneFile, true));
  once(benchmark::RegisterBenchmark("OneFileDownload/256MiB/tunnel", OneFile, false));
}

// Registration happens during static initialisation, before main runs the benchmarks.
const bool registered = (registerAll(), true);

}  // namespace
