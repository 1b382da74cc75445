// SFTP throughput of the native core, each case paired with OpenSSH's `sftp -b` on the same path
// (the tunnel to the test sshd): 256 MiB each way, in one stream and in four, over loopback and
// with 20 ms added to the round trip (a proxy that also passes data on in 16 KiB pieces, as a
// tunnel's relay does).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>

#include "native/generated/handlers.h"
#include "tests/fixtures/shaping_proxy/shaping_proxy.h"
#include "tests/native/sftp/progress_recorder.h"
#include "tests/native/sftp/sftp_test_environment.h"

namespace torvane::native::sftp {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// 256 << 20 is 268,435,456 bytes. Every target file must reach exactly this size, and every
// iteration is counted as this many bytes.
constexpr size_t kFileSize = 256 << 20;

// One sshd, one isolated environment and the two tunnels, made once for the whole run.
class Paths {
 public:
  // The function-local static is built on the first call and then shared by every case. The 256
  // MiB files, the sshd and both tunnels are therefore made once per run, not once per benchmark.
  static Paths& shared() {
    static Paths paths;
    return paths;
  }

  // 0: loopback, 1: 20 ms added round trip.
  uint16_t tunnelPort(int path) const { return path == 0 ? loopbackPort_ : slowPort_; }
  const std::string& user() const { return sftp_.user(); }
  const fixtures::SshdServer& sshd() const { return sshd_; }
  fs::path remoteFile() const { return remote_ / "source.bin"; }
  fs::path remoteTarget() const { return remote_ / "uploaded.bin"; }
  fs::path localFile() const { return local_ / "source.bin"; }
  fs::path localTarget() const { return local_ / "downloaded.bin"; }
  fs::path batchFile() const { return local_ / "batch"; }

 private:
  // The same random bytes go to both source files. The loopback tunnel is opened before
  // `relayToPort` points the relay at the proxy, and the second tunnel after it. Swapping these
  // steps would change which port goes through the shaping proxy.
  Paths() {
    const std::string content = testing::randomBytes(kFileSize);
    testing::writeFile(remoteFile(), content);
    testing::writeFile(localFile(), content);
    loopbackPort_ = sftp_.openTunnel("vm-bench-loopback");
    sftp_.relayToPort(proxy_.port());
    slowPort_ = sftp_.openTunnel("vm-bench-slow");
  }

  // Members initialize in declaration order. `sftp_` and `proxy_` are built from `sshd_`, so
  // `sshd_` must stay declared first.
  fixtures::SshdServer sshd_;
  testing::SftpTestEnvironment sftp_{sshd_};
  // 10 ms added in each direction gives the 20 ms added round trip. Data is passed on in 16 KiB
  // pieces.
  fixtures::ShapingProxy proxy_{sshd_.port(), {16 * 1024, 10ms}};
  fixtures::TempDir remote_{"torvane-bench-remote"};
  fixtures::TempDir local_{"torvane-bench-local"};
  uint16_t loopbackPort_ = 0;
  uint16_t slowPort_ = 0;
};

// With the 3 iterations set in `registerAll`, this reports 3 × 268,435,456 = 805,306,368 bytes.
void countBytes(benchmark::State& state) {
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kFileSize));
}

void checkSize(const fs::path& file) {
  if (fs::file_size(file) != kFileSize) throw std::runtime_error(file.string() + " is incomplete");
}

// `path`: 0 loopback, 1 with 20 ms added.
void TorvaneDownload(benchmark::State& state, int path, uint8_t streams) {
  auto& paths = Paths::shared();
  const auto port = paths.tunnelPort(path);
  // Each iteration writes over the same target file.
  for (auto _ : state) {
    if (streams == 1) {
      ops::sftpDownload("localhost", port, paths.user(), paths.remoteFile(), paths.localTarget());
    } else {
      // A fresh recorder per iteration gives the parallel call a progress sink. The single-stream
      // call takes none.
      testing::ProgressRecorder progress;
      ops::sftpDownloadParallel("localhost", port, paths.user(), paths.remoteFile(),
                                paths.localTarget(), streams, 1, progress.sink());
    }
  }
  // Only the file left by the last iteration is checked. It is checked after the timed loop.
  checkSize(paths.localTarget());
  countBytes(state);
}

void TorvaneUpload(benchmark::State& state, int path, uint8_t streams) {
  auto& paths = Paths::shared();
  const auto port = paths.tunnelPort(path);
  for (auto _ : state) {
    if (streams == 1) {
      ops::sftpUpload("localhost", port, paths.user(), paths.localFile(), paths.remoteTarget());
    } else {
      testing::ProgressRecorder progress;
      ops::sftpUploadParallel("localhost", port, paths.user(), paths.localFile(),
                              paths.remoteTarget(), streams, 2, progress.sink());
    }
  }
  checkSize(paths.remoteTarget());
  countBytes(state);
}

// The batch file is rewritten on each call, so one path serves every OpenSSH case. `BatchMode`
// stops prompts. The known-hosts options accept the test sshd's key without recording it. A
// non-zero exit throws with sftp's stderr.
void runOpenSsh(uint16_t port, const std::string& command) {
  auto& paths = Paths::shared();
  std::ofstream(paths.batchFile()) << command << "\n";
  const auto result = fixtures::runProgram(
      {"sftp", "-q", "-b", paths.batchFile().string(), "-P", std::to_string(port), "-i",
       paths.sshd().userKey().string(), "-o", "IdentitiesOnly=yes", "-o", "BatchMode=yes", "-o",
       "StrictHostKeyChecking=no", "-o", "UserKnownHostsFile=/dev/null",
       paths.user() + "@127.0.0.1"},
      "/dev/null", 10min);
  if (!result.status.exitedWith(0)) throw std::runtime_error("sftp failed: " + result.err);
}

void OpenSshGet(benchmark::State& state, int path) {
  auto& paths = Paths::shared();
  const auto port = paths.tunnelPort(path);
  for (auto _ : state) {
    runOpenSsh(port, "get " + paths.remoteFile().string() + " " + paths.localTarget().string());
  }
  checkSize(paths.localTarget());
  countBytes(state);
}

void OpenSshPut(benchmark::State& state, int path) {
  auto& paths = Paths::shared();
  const auto port = paths.tunnelPort(path);
  for (auto _ : state) {
    runOpenSsh(port, "put " + paths.localFile().string() + " " + paths.remoteTarget().string());
  }
  checkSize(paths.remoteTarget());
  countBytes(state);
}

// Each path registers six cases, twelve in all: Torvane download with 1 and 4 streams, OpenSSH
// get, Torvane upload with 1 and 4 streams, and OpenSSH put. Names look like
// "TorvaneDownload/rtt_plus_20ms/streams:4". Each case runs 3 iterations on wall-clock time.
void registerAll() {
  const auto settle = [](benchmark::internal::Benchmark* b) {
    b->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);
  };
  for (const int path : {0, 1}) {
    const std::string where = path == 0 ? "/loopback" : "/rtt_plus_20ms";
    for (const uint8_t streams : {1, 4}) {
      settle(benchmark::RegisterBenchmark(
          ("TorvaneDownload" + where + "/streams:" + std::to_string(streams)).c_str(),
          TorvaneDownload, path, streams));
    }
    settle(benchmark::RegisterBenchmark(("OpenSshGet" + where).c_str(), OpenSshGet, path));
    for (const uint8_t streams : {1, 4}) {
      settle(benchmark::RegisterBenchmark(
          ("TorvaneUpload" + where + "/streams:" + std::to_string(streams)).c_str(), TorvaneUpload,
          path, streams));
    }
    settle(benchmark::RegisterBenchmark(("OpenSshPut" + where).c_str(), OpenSshPut, path));
  }
}

}  // namespace
}  // namespace torvane::native::sftp

// Registration happens at run time here, before the benchmark library runs whatever the
// command-line filter selects.
int main(int argc, char** argv) {
  torvane::native::sftp::registerAll();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
