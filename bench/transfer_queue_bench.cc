// Folder uploads through an SFTP tab's transfer queue, over the real CLI's tunnel through the local
// cloud's relay to the test sshd, each paired with OpenSSH's `sftp -b` (`put -r`) over the same
// tunnel: a folder of 1,000 files of 4 KiB and one of 10 files of 64 MiB. Ours over OpenSSH's
// time is the figure to read.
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

#include "app/src/bridge/api/bridge_generated.h"
#include "app/src/state/tunnels/connections_notifier.h"
#include "app/src/features/workspace/bodies/sftp_tab.h"
#include "app/src/features/workspace/workspace_panel.h"
#include "app/src/features/workspace/workspace_provider.h"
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

constexpr char kProject[] = "alpha-project";
constexpr char kZone[] = "europe-west1-b";
constexpr char kVm[] = "web-frontend";

void iterateUntil(const std::function<bool()>& done) {
  const auto deadline = Clock::now() + std::chrono::minutes(10);
  while (!done() && Clock::now() < deadline) g_main_context_iteration(nullptr, TRUE);
  if (!done()) throw std::runtime_error("gave up waiting");
}

std::string randomBytes(size_t size, unsigned seed) {
  std::mt19937 generator(seed);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(generator());
  return bytes;
}

// The SFTP tab of one VM whose port 22 leads to the test sshd, and the folders to send.
class Tab {
 public:
  static Tab& shared() {
    static Tab tab;
    return tab;
  }

  app::SftpDualView& view() { return *view_; }
  uint16_t tunnelPort() const { return tunnelPort_; }
  const fixtures::SshdServer& sshd() const { return sshd_; }
  fs::path local(const std::string& folder) const { return local_.path() / folder; }
  fs::path remote(const std::string& folder) const { return sshd_.directory() / folder; }
  const fs::path& batchFile() const { return batch_; }

 private:
  Tab() {
    fs::create_directories(local("small"));
    for (int i = 0; i < 1000; ++i) {
      fixtures::writeFile(local("small") / ("file-" + std::to_string(i) + ".txt"),
                          randomBytes(4096, static_cast<unsigned>(i)));
    }
    fs::create_directories(local("large"));
    for (int i = 0; i < 10; ++i) {
      fixtures::writeFile(local("large") / ("part-" + std::to_string(i) + ".bin"),
                          randomBytes(64 << 20, static_cast<unsigned>(1000 + i)));
    }
    sshd_.installUserKeyAsGoogleComputeEngine(environment_.home());
    nlohmann::json world = fixtures::LocalCloud::withPort(
        fixtures::LocalCloud::defaultWorld(), kVm, 22, "127.0.0.1:" + std::to_string(sshd_.port()));
    world = fixtures::LocalCloud::withActiveAccountUser(world, sshd_.userName());
    cloud_ = std::make_unique<fixtures::LocalCloud>(environment_, world);
    environment_.setVariable("TORVANE_NATIVE_DIR", TORVANE_NATIVE_LIB_DIR);
    torvane::testing::awaitFuture(bridge::NativeCore::init()).value();
    services_ = std::make_unique<app::testing::TestAppServices>(store_, async::realClock());
    container_ = std::make_unique<state::ProviderContainer>(async::realClock());
    window_.set_default_size(1280, 800);
    window_.add(root_);
    panel_ = std::make_unique<app::WorkspacePanel>(app::ScreenContext{root_, *container_});
    root_.setContent(*panel_);
    window_.show_all();
    GcpInstance instance;
    instance.name = kVm;
    instance.zone = kZone;
    instance.status = "RUNNING";
    instance.labels = wire::makeList<wire::StringPair>();
    const std::string id =
        container_->notifier(app::workspaceProvider).openSftp({kProject, instance});
    auto* tab = dynamic_cast<app::SftpTab*>(panel_->bodyOf(id));
    if (tab == nullptr) throw std::runtime_error("no SFTP tab");
    iterateUntil([&] { return tab->view() != nullptr; });
    view_ = tab->view();
    const app::TunnelTable tunnels = container_->read(app::activeConnectionsProvider);
    for (const auto& [key, tunnel] : tunnels.entries()) {
      if (key.rfind(kVm, 0) == 0 && tunnel->localPort) {
        tunnelPort_ = static_cast<uint16_t>(*tunnel->localPort);
      }
    }
    if (tunnelPort_ == 0) throw std::runtime_error("no tunnel port");
  }

  fixtures::IsolatedEnvironment environment_;
  fixtures::SshdServer sshd_;
  std::unique_ptr<fixtures::LocalCloud> cloud_;
  app::testing::FakePreferenceStore store_;
  std::unique_ptr<app::testing::TestAppServices> services_;
  std::unique_ptr<state::ProviderContainer> container_;
  Gtk::Window window_;
  ui::RootLayer root_;
  std::unique_ptr<app::WorkspacePanel> panel_;
  app::SftpDualView* view_ = nullptr;
  uint16_t tunnelPort_ = 0;
  fixtures::TempDir local_{"torvane-bench-queue"};
  fs::path batch_ = local_.path() / "batch";
};

std::vector<app::SourceFile> filesOf(const fs::path& folder) {
  std::vector<app::SourceFile> files;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    files.push_back({entry.path().string(),
                     folder.filename().string() + "/" + entry.path().filename().string(),
                     static_cast<int64_t>(entry.file_size())});
  }
  return files;
}

void checkArrived(const fs::path& local, const fs::path& remote) {
  for (const fs::directory_entry& entry : fs::directory_iterator(local)) {
    const fs::path sent = remote / entry.path().filename();
    if (!fs::exists(sent) || fs::file_size(sent) != entry.file_size()) {
      throw std::runtime_error(sent.string() + " did not arrive whole");
    }
  }
}

void countBytes(benchmark::State& state, const fs::path& folder) {
  int64_t bytes = 0;
  for (const auto& file : filesOf(folder)) bytes += file.size;
  state.SetBytesProcessed(state.iterations() * bytes);
}

void QueueUpload(benchmark::State& state, const char* folder) {
  Tab& tab = Tab::shared();
  const std::vector<app::SourceFile> files = filesOf(tab.local(folder));
  const fs::path into = tab.sshd().directory() / "queue";
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(into);
    fs::create_directories(into);
    tab.view().queue().clearCompleted();
    state.ResumeTiming();
    tab.view().uploadDrop(
        [files] { return async::Future<std::vector<app::SourceFile>>::ready(files); },
        into.string());
    iterateUntil([&] {
      const auto& items = tab.view().queue().state().items;
      return items.size() == files.size() &&
             std::all_of(items.begin(), items.end(), [](const app::TransferItem& item) {
               if (item.status == app::TransferStatus::failed) {
                 throw std::runtime_error(item.error.value_or("a transfer failed"));
               }
               return item.status == app::TransferStatus::done;
             });
    });
  }
  checkArrived(tab.local(folder), into / folder);
  countBytes(state, tab.local(folder));
}

void OpenSshPut(benchmark::State& state, const char* folder) {
  Tab& tab = Tab::shared();
  const fs::path into = tab.sshd().directory() / "openssh";
  std::ofstream(tab.batchFile()) << "put -r " << tab.local(folder).string() << " " << into.string()
                                 << "\n";
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(into);
    fs::create_directories(into);
    state.ResumeTiming();
    const auto result = fixtures::runProgram(
        {"sftp", "-q", "-b", tab.batchFile().string(), "-P", std::to_string(tab.tunnelPort()), "-i",
         tab.sshd().userKey().string(), "-o", "IdentitiesOnly=yes", "-o", "BatchMode=yes", "-o",
         "StrictHostKeyChecking=no", "-o", "UserKnownHostsFile=/dev/null",
         tab.sshd().userName() + "@127.0.0.1"},
        "/dev/null", std::chrono::minutes(10));
    if (!result.status.exitedWith(0)) throw std::runtime_error("sftp failed: " + result.err);
  }
  checkArrived(tab.local(folder), into / folder);
  countBytes(state, tab.local(folder));
}

void registerAll() {
  for (const char* folder : {"small", "large"}) {
    const std::string what = folder == std::string("small") ? "/1000x4KiB" : "/10x64MiB";
    benchmark::RegisterBenchmark(("QueueUpload" + what).c_str(), QueueUpload, folder)
        ->Iterations(3)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("OpenSshPut" + what).c_str(), OpenSshPut, folder)
        ->Iterations(3)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
  }
}

const bool registered = (registerAll(), true);

}  // namespace
