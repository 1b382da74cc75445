// A tunnel that goes silent in the middle of a call: no SFTP call waits forever on it, and a
// cancel ends a transfer that waits on it.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <optional>

#include "native/generated/handlers.h"
#include "native/src/core/native_errors.h"
#include "native/src/sftp/connection_watchdog.h"
#include "tests/fixtures/shaping_proxy/shaping_proxy.h"
#include "tests/native/sftp/progress_recorder.h"
#include "tests/native/sftp/sftp_test_environment.h"

namespace torvane::native::sftp {
namespace {

using namespace std::chrono_literals;
using testing::partFilesIn;
using testing::randomBytes;
using testing::readFile;
using testing::writeFile;

constexpr size_t kFile = 8 << 20;

// Sets the no-progress limit for one test.
class NoProgressLimit {
 public:
  explicit NoProgressLimit(std::chrono::milliseconds limit) : saved_(sftpNoProgressLimit()) {
    setSftpNoProgressLimit(limit);
  }
  ~NoProgressLimit() { setSftpNoProgressLimit(saved_); }

 private:
  std::chrono::milliseconds saved_;
};

class SftpStallTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { sshd = new fixtures::SshdServer(); }
  static void TearDownTestSuite() {
    delete sshd;
    sshd = nullptr;
  }
  void SetUp() override { sftp.relayToPort(proxy.port()); }
  void TearDown() override { proxy.resume(); }

  std::string remote(const std::string& name) const { return (remoteDir / name).string(); }
  std::string local(const std::string& name) const { return (localDir / name).string(); }

  // Runs `call` on a thread of its own and gives its failure text, "(it succeeded)", or nothing
  // when it has not ended after a generous while (then the proxy speaks again, so that the
  // thread can end before the test does).
  std::optional<std::string> outcomeOf(const std::function<void()>& call) {
    auto done = std::async(std::launch::async, [call]() -> std::string {
      try {
        call();
      } catch (const core::NativeErrorException& e) {
        return e.what();
      }
      return "(it succeeded)";
    });
    if (done.wait_for(60s) == std::future_status::ready) return done.get();
    proxy.resume();
    done.wait();
    return std::nullopt;
  }

  static fixtures::SshdServer* sshd;
  testing::SftpTestEnvironment sftp{*sshd};
  // Small pieces with latency, as the relay of a real tunnel passes them on.
  fixtures::ShapingProxy proxy{sshd->port(), {16 * 1024, 5ms}};
  fixtures::TempDir remoteDir{"torvane-remote"};
  fixtures::TempDir localDir{"torvane-local"};
};

fixtures::SshdServer* SftpStallTest::sshd = nullptr;

// The CLI's tunnel client queues each piece it reads from its socket as a message, and with a few
// of them queued it can block on its own queue: a download's reads go out in batches.
TEST_F(SftpStallTest, ADownloadSendsItsReadsInBatches) {
  const uint16_t port = sftp.openTunnel("vm-batches");
  writeFile(remote("many.bin"), randomBytes(32 << 20));
  writeFile(local("warm.txt"), "warm");
  ops::sftpUpload("localhost", port, sftp.user(), local("warm.txt"), remote("warm.txt"));
  const uint64_t before = proxy.piecesFromClients();

  ops::sftpDownload("localhost", port, sftp.user(), remote("many.bin"), local("many.bin"));

  EXPECT_EQ(readFile(local("many.bin")), readFile(remote("many.bin")));
  // 512 reads of 64 KiB: sent one by one, they reached the proxy in about 160 pieces; in
  // batches, with the channel's window widened once per half window, in about 30.
  EXPECT_LT(proxy.piecesFromClients() - before, 80u);
}

TEST_F(SftpStallTest, ATransferWhoseTunnelGoesSilentFailsWithAClearError) {
  writeFile(remoteDir / "big.bin", randomBytes(kFile));
  writeFile(localDir / "big.bin", "the good old file");
  writeFile(localDir / "up.bin", randomBytes(kFile));
  const NoProgressLimit limit(500ms);
  struct Case {
    const char* name;
    std::function<void(uint16_t port, uint32_t id)> call;
  };
  const std::vector<Case> cases{
      {"single-stream download",
       [&](uint16_t port, uint32_t) {
         ops::sftpDownload("localhost", port, sftp.user(), remote("big.bin"), local("big.bin"));
       }},
      {"parallel download",
       [&](uint16_t port, uint32_t id) {
         testing::ProgressRecorder progress;
         ops::sftpDownloadParallel("localhost", port, sftp.user(), remote("big.bin"),
                                   local("big.bin"), uint8_t{4}, id, progress.sink());
       }},
      {"parallel upload",
       [&](uint16_t port, uint32_t id) {
         testing::ProgressRecorder progress;
         ops::sftpUploadParallel("localhost", port, sftp.user(), local("up.bin"), remote("up.bin"),
                                 uint8_t{4}, id, progress.sink());
       }},
  };
  uint32_t id = 300;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const uint16_t port = sftp.openTunnel("vm-silent-" + std::to_string(id));
    proxy.goSilentAfter(proxy.bytesPassed() + (1 << 20));

    const auto outcome = outcomeOf([&] { c.call(port, id); });

    ASSERT_TRUE(outcome.has_value()) << "the call waited on the silent tunnel without end";
    EXPECT_NE(outcome->find("the connection stalled: nothing arrived from the server for 0.5 s"),
              std::string::npos)
        << *outcome;
    EXPECT_EQ(readFile(localDir / "big.bin"), "the good old file");
    EXPECT_TRUE(partFilesIn(localDir.path()).empty());
    proxy.resume();
    ++id;
  }
}

TEST_F(SftpStallTest, AListingOnASessionWhoseTunnelWentSilentFails) {
  const uint16_t port = sftp.openTunnel("vm-silent-listing");
  ops::sftpListDir("localhost", port, sftp.user(), remoteDir.path().string());
  const NoProgressLimit limit(500ms);
  proxy.goSilent();

  const auto outcome = outcomeOf(
      [&] { ops::sftpListDir("localhost", port, sftp.user(), remoteDir.path().string()); });

  ASSERT_TRUE(outcome.has_value()) << "the listing waited on the silent tunnel without end";
  EXPECT_NE(outcome->find("the connection stalled"), std::string::npos) << *outcome;
}

TEST_F(SftpStallTest, ACancelEndsATransferThatWaitsOnASilentTunnel) {
  writeFile(remoteDir / "big.bin", randomBytes(kFile));
  writeFile(localDir / "up.bin", randomBytes(kFile));
  // Only the cancel can end these transfers.
  const NoProgressLimit limit(1h);
  struct Case {
    const char* name;
    uint32_t id;
    std::function<void(uint16_t port, core::ProgressSink<SftpProgress>& sink)> call;
  };
  const std::vector<Case> cases{
      {"download", 400,
       [&](uint16_t port, core::ProgressSink<SftpProgress>& sink) {
         ops::sftpDownloadParallel("localhost", port, sftp.user(), remote("big.bin"),
                                   local("big.bin"), uint8_t{2}, 400, sink);
       }},
      {"upload", 401,
       [&](uint16_t port, core::ProgressSink<SftpProgress>& sink) {
         ops::sftpUploadParallel("localhost", port, sftp.user(), local("up.bin"), remote("up.bin"),
                                 uint8_t{2}, 401, sink);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const uint16_t port = sftp.openTunnel("vm-cancelled-" + std::to_string(c.id));
    testing::ProgressRecorder progress;
    progress.onItem([&, id = c.id](const SftpProgress& item) {
      if (item.transferred == 0) return;
      proxy.goSilent();
      ops::sftpCancelTransfer(id);
    });

    const auto outcome = outcomeOf([&] { c.call(port, progress.sink()); });

    ASSERT_TRUE(outcome.has_value()) << "the cancelled transfer went on waiting";
    EXPECT_EQ(*outcome, "Transfer cancelled");
    EXPECT_FALSE(std::filesystem::exists(localDir / "big.bin"));
    EXPECT_TRUE(partFilesIn(localDir.path()).empty());
    proxy.resume();
  }
}

TEST_F(SftpStallTest, ACancelledUploadWhoseSessionsWereCutRemovesItsPartFileThroughANewOne) {
  writeFile(localDir / "up.bin", randomBytes(kFile));
  writeFile(remoteDir / "up.bin", "the good old file");
  const NoProgressLimit limit(1h);
  const uint16_t port = sftp.openTunnel("vm-cancelled-cut");
  testing::ProgressRecorder progress;
  progress.onItem([&](const SftpProgress& item) {
    if (item.transferred == 0) return;
    // The transfer's own connections stall: only the cancel can end their waits, by cutting them.
    proxy.silenceOpenConnections();
    ops::sftpCancelTransfer(410);
  });

  const auto outcome = outcomeOf([&] {
    ops::sftpUploadParallel("localhost", port, sftp.user(), local("up.bin"), remote("up.bin"),
                            uint8_t{2}, 410, progress.sink());
  });

  ASSERT_TRUE(outcome.has_value()) << "the cancelled transfer went on waiting";
  EXPECT_EQ(*outcome, "Transfer cancelled");
  EXPECT_EQ(readFile(remoteDir / "up.bin"), "the good old file");
  EXPECT_TRUE(partFilesIn(remoteDir.path()).empty());
}

}  // namespace
}  // namespace torvane::native::sftp
