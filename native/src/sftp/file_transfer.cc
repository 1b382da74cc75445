#include "native/src/sftp/file_transfer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "native/src/core/native_errors.h"
#include "native/src/sftp/part_files.h"
#include "native/src/sftp/sftp_connection_pool.h"
#include "native/src/sftp/transfer_paths.h"
#include "native/src/sftp/transfer_progress.h"
#include "native/src/sftp/transfer_ranges.h"

namespace torvane::native {
namespace {

constexpr uint32_t kReadChunk = 32 * 1024;
// Read requests in flight per stream: the round trip through the tunnel is paid once per window.
constexpr size_t kReadsInFlight = 16;
// Well below the 256 KiB message limit of OpenSSH's SFTP server.
constexpr size_t kWriteChunk = 64 * 1024;
// Streams are worth their connection only for parts at least this large.
constexpr uint64_t kMinimumStreamPart = 1024 * 1024;

const char* const kCancelledText = "Transfer cancelled";

// Ends a stream early because the transfer as a whole stops (cancelled, or another stream failed).
struct StreamStopped {};

class TransferControl {
 public:
  explicit TransferControl(const std::atomic<bool>* cancelled) : cancelled_(cancelled) {}

  bool cancelled() const { return cancelled_ && cancelled_->load(); }
  bool stopping() const { return cancelled() || failed_.load(); }
  void checkpoint() const {
    if (stopping()) throw StreamStopped{};
  }
  void fail(const std::string& text) {
    std::lock_guard lock(mutex_);
    if (!failed_.exchange(true)) firstFailure_ = text;
  }
  // Throws what ended the transfer, if anything did.
  void throwIfStopped() const {
    if (cancelled()) throw NativeErrorException(kCancelledText);
    std::lock_guard lock(mutex_);
    if (failed_.load()) throw NativeErrorException(firstFailure_);
  }

 private:
  const std::atomic<bool>* cancelled_;
  std::atomic<bool> failed_{false};
  mutable std::mutex mutex_;
  std::string firstFailure_;
};

class RemoteFile {
 public:
  RemoteFile(SftpSession& session, const std::string& path, int flags) {
    file_ = sftp_open(session.sftp(), path.c_str(), flags, 0);
    if (!file_) throw NativeErrorException(session.failure("Cannot open " + path));
  }
  ~RemoteFile() { sftp_close(file_); }
  RemoteFile(const RemoteFile&) = delete;
  RemoteFile& operator=(const RemoteFile&) = delete;
  sftp_file get() const { return file_; }

 private:
  sftp_file file_;
};

class LocalFile {
 public:
  explicit LocalFile(const std::string& path) : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
    if (fd_ < 0) throw NativeErrorException("Cannot read " + path + ": " + std::strerror(errno));
  }
  ~LocalFile() { ::close(fd_); }
  LocalFile(const LocalFile&) = delete;
  LocalFile& operator=(const LocalFile&) = delete;
  int fd() const { return fd_; }

 private:
  int fd_;
};

void writeAllAt(int fd, const char* data, size_t length, uint64_t offset, const std::string& path) {
  while (length > 0) {
    const ssize_t n = ::pwrite(fd, data, length, static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw NativeErrorException("Cannot write " + path + ": " + std::strerror(errno));
    data += n;
    length -= static_cast<size_t>(n);
    offset += static_cast<uint64_t>(n);
  }
}

// Runs one stream per range, the first on this thread with `ownLease`'s session, the others on
// threads of their own with sessions of their own.
void runStreams(const std::vector<ByteRange>& ranges, TransferControl& control,
                const std::function<void(const ByteRange&, SftpSession*)>& copyRange,
                SftpSession& ownSession) {
  const auto guarded = [&](const ByteRange& range, SftpSession* session) {
    try {
      copyRange(range, session);
    } catch (const StreamStopped&) {
    } catch (const std::exception& e) {
      control.fail(e.what());
    }
  };
  std::vector<std::thread> threads;
  for (size_t i = 1; i < ranges.size(); ++i) {
    threads.emplace_back([&, i] { guarded(ranges[i], nullptr); });
  }
  if (!ranges.empty()) guarded(ranges[0], &ownSession);
  for (auto& t : threads) t.join();
}

// Reads [range] of the remote file into the local file with several read requests in flight.
void downloadRange(SftpSession& session, const std::string& remotePath, const ByteRange& range,
                   int localFd, const std::string& localPath, TransferProgress& progress,
                   TransferControl& control) {
  RemoteFile file(session, remotePath, O_RDONLY);
  struct Request {
    int id;
    uint64_t offset;
    uint32_t length;
  };
  std::deque<Request> inFlight;
  uint64_t next = range.offset;
  const uint64_t end = range.offset + range.length;
  std::vector<char> buffer(kReadChunk);
  const auto fail = [&](const std::string& what) {
    throw NativeErrorException(session.failure(what));
  };
  if (sftp_seek64(file.get(), next) != 0) fail("Cannot read " + remotePath);
  while (!inFlight.empty() || next < end) {
    while (inFlight.size() < kReadsInFlight && next < end) {
      const auto length = static_cast<uint32_t>(std::min<uint64_t>(kReadChunk, end - next));
      const int id = sftp_async_read_begin(file.get(), length);
      if (id < 0) fail("Cannot read " + remotePath);
      inFlight.push_back({id, next, length});
      next += length;
    }
    const Request request = inFlight.front();
    inFlight.pop_front();
    const int got = sftp_async_read(file.get(), buffer.data(), request.length,
                                    static_cast<uint32_t>(request.id));
    if (got < 0) fail("Cannot read " + remotePath);
    if (got == 0) throw NativeErrorException(remotePath + " became shorter while it was copied");
    writeAllAt(localFd, buffer.data(), static_cast<size_t>(got), request.offset, localPath);
    progress.add(static_cast<uint64_t>(got));
    // A short answer: the rest of that request is read on its own, then requests go on.
    for (uint64_t at = request.offset + static_cast<uint64_t>(got);
         at < request.offset + request.length;) {
      if (sftp_seek64(file.get(), at) != 0) fail("Cannot read " + remotePath);
      const auto want = static_cast<size_t>(request.offset + request.length - at);
      const ssize_t n = sftp_read(file.get(), buffer.data(), std::min(want, buffer.size()));
      if (n < 0) fail("Cannot read " + remotePath);
      if (n == 0) throw NativeErrorException(remotePath + " became shorter while it was copied");
      writeAllAt(localFd, buffer.data(), static_cast<size_t>(n), at, localPath);
      progress.add(static_cast<uint64_t>(n));
      at += static_cast<uint64_t>(n);
      if (sftp_seek64(file.get(), next) != 0) fail("Cannot read " + remotePath);
    }
    // Leaving with requests unanswered spoils the session; the exception keeps it from reuse.
    control.checkpoint();
  }
}

void uploadRange(SftpSession& session, const std::string& remotePath, const ByteRange& range,
                 int localFd, const std::string& localPath, TransferProgress& progress,
                 TransferControl& control) {
  RemoteFile file(session, remotePath, O_WRONLY);
  if (sftp_seek64(file.get(), range.offset) != 0) {
    throw NativeErrorException(session.failure("Cannot write " + remotePath));
  }
  std::vector<char> buffer(kWriteChunk);
  for (uint64_t at = range.offset; at < range.offset + range.length;) {
    control.checkpoint();
    const auto want =
        static_cast<size_t>(std::min<uint64_t>(buffer.size(), range.offset + range.length - at));
    const ssize_t n = ::pread(localFd, buffer.data(), want, static_cast<off_t>(at));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw NativeErrorException("Cannot read " + localPath + ": " + std::strerror(errno));
    if (n == 0) throw NativeErrorException(localPath + " became shorter while it was copied");
    if (sftp_write(file.get(), buffer.data(), static_cast<size_t>(n)) != n) {
      throw NativeErrorException(session.failure("Cannot write " + remotePath));
    }
    progress.add(static_cast<uint64_t>(n));
    at += static_cast<uint64_t>(n);
  }
}

// Runs `copy` for every range: the first with `session`, the others with sessions of their own.
void copyRanges(const TransferRequest& request, const TunnelOwner& tunnel, uint64_t size,
                SftpSession& session, TransferControl& control,
                const std::function<void(SftpSession&, const ByteRange&)>& copy) {
  const auto ranges = splitIntoRanges(size, request.streams, kMinimumStreamPart);
  runStreams(
      ranges, control,
      [&](const ByteRange& range, SftpSession* own) {
        if (own) {
          copy(*own, range);
          return;
        }
        control.checkpoint();
        SftpLease lease = SftpConnectionPool::shared().acquire(tunnel, request.user);
        copy(lease.session(), range);
      },
      session);
  control.throwIfStopped();
}

}  // namespace

uint64_t downloadFile(const TransferRequest& request) {
  requireRemotePath(request.source);
  requireLocalPath(request.destination);
  TransferControl control(request.cancelled);
  SftpLease lease = SftpConnectionPool::shared().acquire(request.host, request.port, request.user);
  sftp_attributes attributes = sftp_stat(lease.sftp(), request.source.c_str());
  if (!attributes)
    throw NativeErrorException(lease.session().failure("Cannot read " + request.source));
  const bool regular = attributes->type == SSH_FILEXFER_TYPE_REGULAR;
  const uint64_t size = attributes->size;
  const mode_t mode =
      (attributes->flags & SSH_FILEXFER_ATTR_PERMISSIONS) ? attributes->permissions : 0644;
  sftp_attributes_free(attributes);
  if (!regular)
    throw NativeErrorException("Cannot download " + request.source + ": it is not a regular file");

  LocalPartFile part(request.destination);
  TransferProgress progress(request.progress, size);
  progress.begin();
  copyRanges(request, lease.tunnel(), size, lease.session(), control,
             [&](SftpSession& session, const ByteRange& range) {
               downloadRange(session, request.source, range, part.fd(), request.destination,
                             progress, control);
             });
  part.commit(mode);
  progress.finish();
  return size;
}

uint64_t uploadFile(const TransferRequest& request) {
  requireLocalPath(request.source);
  requireRemotePath(request.destination);
  TransferControl control(request.cancelled);
  const LocalFile source(request.source);
  struct stat st {};
  if (::fstat(source.fd(), &st) != 0 || !S_ISREG(st.st_mode)) {
    throw NativeErrorException("Cannot upload " + request.source + ": it is not a regular file");
  }
  const auto size = static_cast<uint64_t>(st.st_size);
  SftpLease lease = SftpConnectionPool::shared().acquire(request.host, request.port, request.user);
  RemotePartFile part(lease.session(), request.destination);
  TransferProgress progress(request.progress, size);
  progress.begin();
  copyRanges(request, lease.tunnel(), size, lease.session(), control,
             [&](SftpSession& session, const ByteRange& range) {
               uploadRange(session, part.path(), range, source.fd(), request.source, progress,
                           control);
             });
  part.commit(st.st_mode);
  progress.finish();
  return size;
}

}  // namespace torvane::native
