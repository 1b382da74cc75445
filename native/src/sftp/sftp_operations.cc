// The SFTP operations of the native core: through a tunnel of this process to a VM's port 22.
#include <algorithm>

#include "native/generated/handlers.h"
#include "native/src/core/native_errors.h"
#include "native/src/sftp/file_transfer.h"
#include "native/src/sftp/remote_directory.h"
#include "native/src/sftp/sftp_connection_pool.h"
#include "native/src/sftp/transfer_cancellation.h"
#include "native/src/sftp/transfer_paths.h"
#include "native/src/text/shown_names.h"

namespace torvane::native::ops {
namespace {

// Streams of a parallel transfer when the application leaves the number to the native core.
// Through the CLI's tunnel, four download streams run about twice as fast as one, while four
// upload streams run slower than one: the tunnel client sends for all of them on one thread.
constexpr unsigned kDefaultDownloadStreams = 4;
constexpr unsigned kDefaultUploadStreams = 1;
constexpr unsigned kMostStreams = 16;

unsigned streamCount(const std::optional<uint8_t>& concurrency, unsigned byDefault) {
  if (!concurrency || *concurrency == 0) return byDefault;
  return std::min<unsigned>(*concurrency, kMostStreams);
}

// Failure texts may quote a server's words and names: they reach the application as valid UTF-8.
template <class Call>
auto displayableFailures(const Call& call) -> decltype(call()) {
  try {
    return call();
  } catch (const core::NativeErrorException& e) {
    throw core::NativeErrorException(text::displayableText(e.what()));
  }
}

}  // namespace

wire::List<RemoteFileEntry> sftpListDir(const std::string& host, uint16_t port,
                                        const std::string& username,
                                        const std::string& remotePath) {
  return displayableFailures([&] {
    sftp::serverPath(remotePath);
    sftp::SftpLease lease = sftp::SftpConnectionPool::shared().acquire(host, port, username);
    return wire::makeList(sftp::listRemoteDirectory(lease.session(), remotePath));
  });
}

void sftpMkdir(const std::string& host, uint16_t port, const std::string& username,
               const std::string& remotePath) {
  displayableFailures([&] {
    sftp::serverPath(remotePath);
    sftp::SftpLease lease = sftp::SftpConnectionPool::shared().acquire(host, port, username);
    sftp::makeRemoteDirectory(lease.session(), remotePath);
  });
}

void sftpDelete(const std::string& host, uint16_t port, const std::string& username,
                const std::string& remotePath, bool isDir) {
  displayableFailures([&] {
    sftp::serverPath(remotePath);
    sftp::SftpLease lease = sftp::SftpConnectionPool::shared().acquire(host, port, username);
    sftp::deleteRemote(lease.session(), remotePath, isDir);
  });
}

uint64_t sftpDownload(const std::string& host, uint16_t port, const std::string& username,
                      const std::string& remotePath, const std::string& localPath) {
  return displayableFailures([&] {
    return sftp::downloadFile({host, port, username, remotePath, localPath, 1, nullptr, nullptr});
  });
}

uint64_t sftpUpload(const std::string& host, uint16_t port, const std::string& username,
                    const std::string& localPath, const std::string& remotePath) {
  return displayableFailures([&] {
    return sftp::uploadFile({host, port, username, localPath, remotePath, 1, nullptr, nullptr});
  });
}

void sftpDownloadParallel(const std::string& host, uint16_t port, const std::string& username,
                          const std::string& remotePath, const std::string& localPath,
                          const std::optional<uint8_t>& concurrency, uint32_t transferId,
                          core::ProgressSink<SftpProgress>& progress) {
  const sftp::RunningTransfer running(transferId);
  displayableFailures([&] {
    sftp::downloadFile({host, port, username, remotePath, localPath,
                        streamCount(concurrency, kDefaultDownloadStreams), &progress,
                        &running.cancelled()});
  });
}

void sftpUploadParallel(const std::string& host, uint16_t port, const std::string& username,
                        const std::string& localPath, const std::string& remotePath,
                        const std::optional<uint8_t>& concurrency, uint32_t transferId,
                        core::ProgressSink<SftpProgress>& progress) {
  const sftp::RunningTransfer running(transferId);
  displayableFailures([&] {
    sftp::uploadFile({host, port, username, localPath, remotePath,
                      streamCount(concurrency, kDefaultUploadStreams), &progress,
                      &running.cancelled()});
  });
}

void sftpCancelTransfer(uint32_t transferId) {
  sftp::TransferCancellation::shared().cancel(transferId);
}

}  // namespace torvane::native::ops
