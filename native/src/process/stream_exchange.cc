/*
 * Runs one poll loop over the program's stdout, stderr and stdin pipes plus the child's pidfd, the
 * shutdown descriptor and the stop descriptor, so whichever comes first wakes it. transfer()
 * routes each ready stream: stdin gets the next piece of input, stdout is kept up to kMostOutput,
 * and stderr goes to onErrorOutput and is trimmed to its end. drain() follows untilExit(): it
 * closes stdin and reads what is left for at most 200 ms.
 */
#include "native/src/process/stream_exchange.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "native/src/core/shutdown.h"
#include "native/src/process/pipe_write.h"

namespace torvane::native::process {
namespace {

using Clock = StreamExchange::Clock;

// What is still in the pipes when the program has ended is read for this long at most.
constexpr auto kDrainGrace = std::chrono::milliseconds(200);

// Clamped to 0 to 1000 ms: with 3.5 s left it gives 1000, so poll wakes at least every second and
// the state is checked again.
int remainingMs(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return left.count() < 0 ? 0 : static_cast<int>(std::min<long long>(left.count(), 1000));
}

}  // namespace

StreamExchange::StreamExchange(UniqueFd output, UniqueFd errors, UniqueFd inputPipe,
                               const std::optional<std::string>& input, ProcessResult& result,
                               std::function<void(std::string_view)> onErrorOutput)
    : out_(std::move(output)),
      err_(std::move(errors)),
      in_(std::move(inputPipe)),
      input_(input),
      result_(result),
      onErrorOutput_(std::move(onErrorOutput)) {
  // A non-blocking stdin lets a full pipe take part of the input; inputSent_ remembers how far it
  // got.
  if (in_.valid()) ::fcntl(in_.get(), F_SETFL, O_NONBLOCK);
}

StreamExchange::End StreamExchange::untilExit(const ChildExit& child, Clock::time_point deadline,
                                              const StopRequest* stop) {
  while (Clock::now() < deadline) {
    // At most six entries: three streams and three wake-up descriptors.
    pollfd fds[6];
    nfds_t count = 0;
    if (out_.valid()) fds[count++] = {out_.get(), POLLIN, 0};
    if (err_.valid()) fds[count++] = {err_.get(), POLLIN, 0};
    if (in_.valid()) fds[count++] = {in_.get(), POLLOUT, 0};
    // Only the first `streams` entries go to transfer(); the rest merely wake the loop, and their
    // state is read by ended(), shutdownRequested() and raised().
    const nfds_t streams = count;
    if (child.pollFd() >= 0) fds[count++] = {child.pollFd(), POLLIN, 0};
    if (core::shutdownSignalFd() >= 0) fds[count++] = {core::shutdownSignalFd(), POLLIN, 0};
    if (stop && stop->pollFd() >= 0) fds[count++] = {stop->pollFd(), POLLIN, 0};
    // When poll itself fails, data stops moving and only the program's end is awaited until the
    // deadline.
    if (::poll(fds, count, child.pollLimitMs(remainingMs(deadline))) < 0 && errno != EINTR) {
      return child.waitUntil(deadline) ? End::exited : End::deadline;
    }
    for (nfds_t i = 0; i < streams; ++i) {
      // revents also holds POLLHUP and POLLERR, so a closed pipe reaches transfer(), whose read or
      // write then closes our end.
      if (fds[i].revents != 0) transfer(fds[i].fd);
    }
    if (result_.outputTooLong) return End::tooMuchOutput;
    // Checked after the transfers, so what arrived in this round is kept even when the program
    // ended during it.
    if (child.ended()) return End::exited;
    if (core::shutdownRequested()) return End::shutdown;
    if (stop && stop->raised()) return End::stopped;
  }
  return End::deadline;
}

void StreamExchange::drain() {
  in_.reset();
  const auto until = Clock::now() + kDrainGrace;
  for (UniqueFd* stream : {&out_, &err_}) {
    if (stream->valid()) ::fcntl(stream->get(), F_SETFL, O_NONBLOCK);
  }
  // Descendants may hold the pipes open, so the loop ends after kDrainGrace even when neither pipe
  // has closed.
  while ((out_.valid() || err_.valid()) && !result_.outputTooLong && Clock::now() < until) {
    pollfd fds[2];
    nfds_t count = 0;
    if (out_.valid()) fds[count++] = {out_.get(), POLLIN, 0};
    if (err_.valid()) fds[count++] = {err_.get(), POLLIN, 0};
    if (::poll(fds, count, remainingMs(until)) <= 0) continue;
    for (nfds_t i = 0; i < count; ++i) {
      if (fds[i].revents != 0) transfer(fds[i].fd);
    }
  }
  // keepErrorOutput() trims only beyond twice the limit, so this last trim brings stderr down to
  // kErrorOutputKept.
  keepErrorOutputEnd();
}

void StreamExchange::transfer(int fd) {
  if (fd == in_.get()) {
    writeInput();
    return;
  }
  // Any descriptor other than stdin and stdout is taken as stderr.
  UniqueFd& stream = fd == out_.get() ? out_ : err_;
  char buffer[65536];
  const ssize_t n = ::read(fd, buffer, sizeof buffer);
  if (n > 0) {
    if (&stream == &out_) {
      keepOutput(buffer, static_cast<size_t>(n));
    } else {
      keepErrorOutput(buffer, static_cast<size_t>(n));
    }
  } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
    stream.reset();
  }
}

void StreamExchange::keepOutput(const char* data, size_t size) {
  std::string& output = result_.output;
  // For example, with 10 bytes left below the limit and 65536 read, 10 bytes are appended, the
  // flag is set and stdout is closed.
  if (output.size() + size > kMostOutput) {
    output.append(data, kMostOutput - output.size());
    result_.outputTooLong = true;
    out_.reset();
    return;
  }
  output.append(data, size);
}

void StreamExchange::keepErrorOutput(const char* data, size_t size) {
  if (onErrorOutput_) onErrorOutput_(std::string_view(data, size));
  std::string& errors = result_.errorOutput;
  errors.append(data, size);
  // Cut in steps, so that a long stream of small writes is not copied on every one.
  if (errors.size() > 2 * kErrorOutputKept) keepErrorOutputEnd();
}

void StreamExchange::keepErrorOutputEnd() {
  std::string& errors = result_.errorOutput;
  if (errors.size() <= kErrorOutputKept) return;
  errors.erase(0, errors.size() - kErrorOutputKept);
  result_.errorOutputCut = true;
}

void StreamExchange::writeInput() {
  const std::string& data = *input_;
  // in_ is valid only when input was given, so input_ holds a value here. An empty input writes
  // zero bytes and closes stdin at once.
  const ssize_t n = writeToPipe(in_.get(), data.data() + inputSent_, data.size() - inputSent_);
  if (n > 0) inputSent_ += static_cast<size_t>(n);
  if (n < 0 && (errno == EAGAIN || errno == EINTR)) return;
  // A program that stopped reading tells by its exit status whether that was a failure.
  if (n < 0 || inputSent_ == data.size()) in_.reset();
}

}  // namespace torvane::native::process
