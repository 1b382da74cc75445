// SFTP through a tunnel of the real CLI and the local cloud's IAP relay (with added latency and
// small frames, as the real relay behaves) to the test sshd: files arrive byte for byte both ways.
#include <gtest/gtest.h>

#include <random>

#include "native/generated/handlers.h"
#include "tests/fixtures/local_cloud/local_cloud.h"
#include "tests/fixtures/support/file_text.h"
#include "tests/fixtures/support/test_env.h"
#include "tests/native/sftp/progress_recorder.h"

namespace torvane::native::sftp {
namespace {

using fixtures::IsolatedEnvironment;
using fixtures::LocalCloud;
using fixtures::readFile;
using fixtures::SshdServer;
using fixtures::TempDir;
using fixtures::writeFile;

const std::string kProject = "alpha-project";
const std::string kZone = "europe-west1-b";
const std::string kVm = "web-frontend";

std::string randomBytes(size_t size) {
  std::mt19937 generator(static_cast<unsigned>(size));
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(generator());
  return bytes;
}

class SftpRealTunnel : public ::testing::Test {
 protected:
  void SetUp() override {
    sshd.installUserKeyAsGoogleComputeEngine(env.home());
    cloud = std::make_unique<LocalCloud>(
        env, LocalCloud::withPort(LocalCloud::defaultWorld(), kVm, 22,
                                  "127.0.0.1:" + std::to_string(sshd.port())));
    cloud->changeSettings({{"latency_ms", 20}, {"frame_size", 4096}});
    port = ops::startConnection(kProject, kZone, kVm, 22);
  }
  void TearDown() override { ops::stopConnection(kProject, kZone, kVm, 22); }

  std::string remote(const std::string& name) const { return (sshd.directory() / name).string(); }
  std::string local(const std::string& name) const { return (localDir / name).string(); }

  // Up through the tunnel, then down again into another file.
  void roundTrip(size_t size) {
    const std::string content = randomBytes(size);
    writeFile(local("up.bin"), content);
    EXPECT_EQ(
        ops::sftpUpload("localhost", port, sshd.userName(), local("up.bin"), remote("up.bin")),
        content.size());
    EXPECT_TRUE(readFile(remote("up.bin")) == content) << "the upload differs";
    EXPECT_EQ(
        ops::sftpDownload("localhost", port, sshd.userName(), remote("up.bin"), local("down.bin")),
        content.size());
    EXPECT_TRUE(readFile(local("down.bin")) == content) << "the download differs";
  }

  SshdServer sshd;
  IsolatedEnvironment env;
  std::unique_ptr<LocalCloud> cloud;
  TempDir localDir{"torvane-local"};
  uint16_t port = 0;
};

TEST_F(SftpRealTunnel, AFileTravelsBothWaysByteForByte) {
  roundTrip(1024 * 1024);
}

// Registered on their own: large transfers through a real tunnel are where downloads stalled.
TEST_F(SftpRealTunnel, ALargeFileTravelsBothWaysByteForByte) {
  roundTrip(24 * 1024 * 1024);
}

TEST_F(SftpRealTunnel, AParallelDownloadOfALargeFileArrivesWhole) {
  const std::string content = randomBytes(30 * 1000 * 1000);
  writeFile(remote("big.bin"), content);
  testing::ProgressRecorder progress;
  ops::sftpDownloadParallel("localhost", port, sshd.userName(), remote("big.bin"), local("big.bin"),
                            uint8_t{4}, 1, progress.sink());
  EXPECT_TRUE(readFile(local("big.bin")) == content) << "the download differs";
}

}  // namespace
}  // namespace torvane::native::sftp
