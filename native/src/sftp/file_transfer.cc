#include "native/src/sftp/file_transfer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "native/src/core/native_errors.h"
#include "native/src/sftp/part_files.h"
#include "native/src/sftp/sftp_connection_pool.h"
#include "native/src/sftp/sftp_pipeline.h"
#include "native/src/sftp/transfer_paths.h"
#include "native/src/sftp/transfer_progress.h"
#include "native/src/sftp/transfer_ranges.h"
#include "native/src/text/shown_names.h"

namespace torvane::native::sftp {
namespace {

// Requests in flight per stream: the round trip through the tunnel is paid once per window, so
// 4 MiB in flight carry about 80 MB/s per stream over a 50 ms round trip. Chunks stay well below
// the 256 KiB message limit of OpenSSH's SFTP server; a server that answers a read with less
// is asked again for the rest.
constexpr uint32_t kReadChunk = 64 * 1024;
constexpr size_t kReadsInFlight = 64;
constexpr size_t kWriteChunk = 64 * 1024;
constexpr size_t kWritesInFlight = 64;
// Room for every read answer in flight, which is also the channel window offered to the server.
constexpr size_t kReceiveWindow = kReadsInFlight * (kReadChunk + 64) + (256 << 10);
// Write answers are small.
constexpr size_t kAnswerBuffer = 64 << 10;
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
    if (cancelled()) throw core::NativeErrorException(kCancelledText);
    std::lock_guard lock(mutex_);
    if (failed_.load()) throw core::NativeErrorException(firstFailure_);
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
    if (!file_)
      throw core::NativeErrorException(session.failure("Cannot open " + text::displayName(path)));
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
    if (fd_ < 0)
      throw core::NativeErrorException("Cannot read " + text::displayName(path) + ": " +
                                       std::strerror(errno));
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
    if (n <= 0)
      throw core::NativeErrorException("Cannot write " + text::displayName(path) + ": " +
                                       std::strerror(errno));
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

// Copies [range] with many requests in flight. A failure in an answer stops new requests; the
// ones in flight are answered before it is thrown, so that the session stays in step. A failure
// of the connection itself is thrown at once.
class RangeCopy {
 public:
  RangeCopy(SftpSession& session, sftp_file file, size_t receiveWindow, TransferControl& control)
      : pipeline_(session, file, receiveWindow), control_(control) {}
  RangeCopy(SftpPipeline pipeline, TransferControl& control)
      : pipeline_(std::move(pipeline)), control_(control) {}

  bool mayIssue() const { return !failure_ && !control_.stopping(); }
  void issued(uint32_t id, uint64_t offset, uint32_t length) { pending_[id] = {offset, length}; }
  size_t inFlight() const { return pending_.size(); }
  void fail(std::string text) {
    if (!failure_) failure_ = std::move(text);
  }
  SftpPipeline& pipeline() { return pipeline_; }

  struct Answer {
    SftpPipeline::Reply reply;
    uint64_t offset;
    uint32_t length;
  };
  Answer next() {
    auto reply = pipeline_.nextReply();
    const Piece piece = takeAnswered(pending_, reply.id);
    return Answer{std::move(reply), piece.offset, piece.length};
  }
  // Throws what ended the copy, if anything did, once nothing is in flight.
  void finish() {
    if (failure_) throw core::NativeErrorException(*failure_);
    control_.checkpoint();
  }

 private:
  struct Piece {
    uint64_t offset;
    uint32_t length;
  };
  SftpPipeline pipeline_;
  TransferControl& control_;
  std::map<uint32_t, Piece> pending_;
  std::optional<std::string> failure_;
};

// Reads [range] of the remote file into the local file. The range that ends where the file ended
// when the transfer began (`toTheEnd`) reads on past it, however far the file has grown, up to the
// server's answer "end of file". Returns where the copy ended.
uint64_t downloadRange(SftpSession& session, const std::string& remotePath, const ByteRange& range,
                       bool toTheEnd, int localFd, const std::string& localPath,
                       TransferProgress& progress, TransferControl& control) {
  const auto waiting = session.waitForServer();
  RemoteFile file(session, remotePath, O_RDONLY);
  RangeCopy copy(session, file.get(), kReceiveWindow, control);
  uint64_t next = range.offset;
  const uint64_t end = range.offset + range.length;
  // Past `end`: how far ahead of the data received reads are sent (growing while data comes),
  // how far data has come, and where the server answered "end of file". Data from past that
  // answer is left out: the file changes under the reads.
  uint64_t reach = toTheEnd ? kReadChunk : 0;
  uint64_t received = end;
  std::optional<uint64_t> endOfFile;
  const auto ask = [&](uint64_t offset, uint32_t length) {
    copy.issued(copy.pipeline().sendRead(offset, length), offset, length);
  };
  // Reads go out in batches, each once half the window has been answered: the CLI's tunnel
  // client queues every piece it reads from its socket apart, and with many small pieces
  // queued it can block on its own queue and stall the connection.
  copy.pipeline().hold();
  while (true) {
    const uint64_t limit = endOfFile ? end : received + reach;
    if (copy.inFlight() <= kReadsInFlight / 2) {
      while (copy.mayIssue() && copy.inFlight() < kReadsInFlight && next < limit) {
        const auto length = static_cast<uint32_t>(std::min<uint64_t>(kReadChunk, limit - next));
        ask(next, length);
        next += length;
      }
    }
    copy.pipeline().flush();
    if (copy.inFlight() == 0) break;
    const auto answer = copy.next();
    if (!answer.reply.isData) {
      if (answer.reply.status == SSH_FX_EOF && toTheEnd && answer.offset >= end) {
        endOfFile = std::min(endOfFile.value_or(answer.offset), answer.offset);
      } else {
        copy.fail(answer.reply.status == SSH_FX_EOF
                      ? remotePath + " became shorter while it was copied"
                      : statusFailure("Cannot read " + remotePath, answer.reply));
      }
      continue;
    }
    const auto got = static_cast<uint32_t>(answer.reply.data.size());
    if (got == 0 || got > answer.length) {
      copy.fail("The SFTP server sent a wrong amount of " + text::displayName(remotePath));
      continue;
    }
    if (endOfFile && answer.offset >= *endOfFile) continue;
    try {
      writeAllAt(localFd, answer.reply.data.data(), got, answer.offset, localPath);
    } catch (const core::NativeErrorException& e) {
      copy.fail(e.what());
      continue;
    }
    progress.add(got);
    if (answer.offset >= end) {
      reach = std::min<uint64_t>(reach * 2, kReadsInFlight * kReadChunk);
      received = std::max(received, answer.offset + got);
    }
    // A short answer: the rest of that piece is asked for again.
    const uint64_t rest = answer.offset + got;
    if (got < answer.length && copy.mayIssue() && (!endOfFile || rest < *endOfFile)) {
      ask(rest, answer.length - got);
    }
  }
  copy.finish();
  if (!toTheEnd) return end;
  // The reads past `end` go on while data comes: without a failure they end only at the server's
  // "end of file". Answers out of order may have written past the end found.
  if (::ftruncate(localFd, static_cast<off_t>(*endOfFile)) != 0) {
    throw core::NativeErrorException("Cannot write " + text::displayName(localPath) + ": " +
                                     std::strerror(errno));
  }
  return *endOfFile;
}

// Sends the writes of [range] with many in flight and takes their answers. `afterWrites` (may be
// empty) sends more requests on the same file once no more writes go, registered with
// copy.issued() and answered as the writes are.
void writeRange(RangeCopy& copy, const std::string& remotePath, const ByteRange& range, int localFd,
                const std::string& localPath, TransferProgress& progress,
                const std::function<void()>& afterWrites) {
  std::vector<char> buffer(kWriteChunk);
  uint64_t next = range.offset;
  const uint64_t end = range.offset + range.length;
  bool writesDone = false;
  while (true) {
    while (copy.mayIssue() && copy.inFlight() < kWritesInFlight && next < end) {
      const auto want = static_cast<size_t>(std::min<uint64_t>(buffer.size(), end - next));
      const ssize_t n = ::pread(localFd, buffer.data(), want, static_cast<off_t>(next));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        copy.fail(n < 0
                      ? "Cannot read " + text::displayName(localPath) + ": " + std::strerror(errno)
                      : text::displayName(localPath) + " became shorter while it was copied");
        break;
      }
      const auto length = static_cast<uint32_t>(n);
      copy.issued(copy.pipeline().sendWrite(next, buffer.data(), length), next, length);
      next += length;
    }
    if (!writesDone && (next >= end || !copy.mayIssue())) {
      writesDone = true;
      if (afterWrites) afterWrites();
    }
    copy.pipeline().flush();
    if (copy.inFlight() == 0) break;
    const auto answer = copy.next();
    if (answer.reply.isData || answer.reply.status != SSH_FX_OK) {
      copy.fail(statusFailure("Cannot write " + text::displayName(remotePath), answer.reply));
      continue;
    }
    progress.add(answer.length);
  }
  copy.finish();
}

void uploadRange(SftpSession& session, const std::string& remotePath, const ByteRange& range,
                 int localFd, const std::string& localPath, TransferProgress& progress,
                 TransferControl& control) {
  const auto waiting = session.waitForServer();
  RemoteFile file(session, remotePath, O_WRONLY);
  RangeCopy copy(session, file.get(), kAnswerBuffer, control);
  writeRange(copy, remotePath, range, localFd, localPath, progress, {});
}

// Uploads a file in one stream, with the part file made by the opening of its data, and its
// mode and close sent behind the writes: three round trips for a small file.
void uploadWhole(SftpLease& lease, const std::string& destination, int localFd,
                 const std::string& localPath, uint64_t size, mode_t mode,
                 TransferProgress& progress, TransferControl& control,
                 const std::atomic<bool>* cancelled) {
  const auto waiting = lease.session().waitForServer();
  SftpPipeline pipeline(lease.session(), kAnswerBuffer);
  RemotePartFile part(lease, destination, cancelled, pipeline);
  RangeCopy copy(std::move(pipeline), control);
  copy.pipeline().hold();
  // Made owner-only: a mode that says the same needs no setting.
  const uint32_t permissions = mode & 0777;
  try {
    // The file is closed also when the writes stop early, so that no handle stays open.
    writeRange(copy, destination, {0, size}, localFd, localPath, progress, [&] {
      if (permissions != 0600) copy.issued(copy.pipeline().sendSetPermissions(permissions), 0, 0);
      copy.issued(copy.pipeline().sendClose(), 0, 0);
    });
  } catch (const StreamStopped&) {
    // One stream stops only by a cancel.
    throw core::NativeErrorException(kCancelledText);
  }
  part.replaceTarget();
}

// Runs `copy` for every range: the first with `session`, the others with sessions of their own.
void copyRanges(const TransferRequest& request, const tunnels::TunnelOwner& tunnel,
                const std::vector<ByteRange>& ranges, SftpSession& session,
                TransferControl& control,
                const std::function<void(SftpSession&, const ByteRange&)>& copy) {
  runStreams(
      ranges, control,
      [&](const ByteRange& range, SftpSession* own) {
        if (own) {
          copy(*own, range);
          return;
        }
        control.checkpoint();
        SftpLease lease =
            SftpConnectionPool::shared().acquire(tunnel, request.user, request.cancelled);
        copy(lease.session(), range);
      },
      session);
  control.throwIfStopped();
}

}  // namespace

uint64_t downloadFile(const TransferRequest& request) {
  const std::string source = serverPath(request.source);
  requireLocalPath(request.destination);
  TransferControl control(request.cancelled);
  SftpLease lease = SftpConnectionPool::shared().acquire(request.host, request.port, request.user,
                                                         request.cancelled);
  sftp_attributes attributes = nullptr;
  {
    const auto waiting = lease.session().waitForServer();
    attributes = sftp_stat(lease.sftp(), source.c_str());
  }
  if (!attributes)
    throw core::NativeErrorException(
        lease.session().failure("Cannot read " + text::displayName(source)));
  const bool regular = attributes->type == SSH_FILEXFER_TYPE_REGULAR;
  const uint64_t size = attributes->size;
  const mode_t mode =
      (attributes->flags & SSH_FILEXFER_ATTR_PERMISSIONS) ? attributes->permissions : 0644;
  sftp_attributes_free(attributes);
  if (!regular)
    throw core::NativeErrorException("Cannot download " + text::displayName(source) +
                                     ": it is not a regular file");

  LocalPartFile part(request.destination);
  TransferProgress progress(request.progress, size);
  progress.begin();
  auto ranges = splitIntoRanges(size, request.streams, kMinimumStreamPart);
  // An empty file too is read up to the server's "end of file".
  if (ranges.empty()) ranges.push_back({0, 0});
  uint64_t copied = size;
  copyRanges(request, lease.tunnel(), ranges, lease.session(), control,
             [&](SftpSession& session, const ByteRange& range) {
               const bool last = range.offset + range.length == size;
               const uint64_t ended = downloadRange(session, source, range, last, part.fd(),
                                                    request.destination, progress, control);
               if (last) copied = ended;
             });
  part.commit(mode);
  progress.finish();
  return copied;
}

uint64_t uploadFile(const TransferRequest& request) {
  requireLocalPath(request.source);
  const std::string destination = serverPath(request.destination);
  TransferControl control(request.cancelled);
  const LocalFile source(request.source);
  struct stat st {};
  if (::fstat(source.fd(), &st) != 0 || !S_ISREG(st.st_mode)) {
    throw core::NativeErrorException("Cannot upload " + text::displayName(request.source) +
                                     ": it is not a regular file");
  }
  const auto size = static_cast<uint64_t>(st.st_size);
  SftpLease lease = SftpConnectionPool::shared().acquire(request.host, request.port, request.user,
                                                         request.cancelled);
  TransferProgress progress(request.progress, size);
  const auto ranges = splitIntoRanges(size, request.streams, kMinimumStreamPart);
  if (ranges.size() <= 1) {
    progress.begin();
    uploadWhole(lease, destination, source.fd(), request.source, size, st.st_mode, progress,
                control, request.cancelled);
    progress.finish();
    return size;
  }
  RemotePartFile part(lease, destination, request.cancelled);
  progress.begin();
  copyRanges(request, lease.tunnel(), ranges, lease.session(), control,
             [&](SftpSession& session, const ByteRange& range) {
               uploadRange(session, part.path(), range, source.fd(), request.source, progress,
                           control);
             });
  part.commit(st.st_mode);
  progress.finish();
  return size;
}

}  // namespace torvane::native::sftp
