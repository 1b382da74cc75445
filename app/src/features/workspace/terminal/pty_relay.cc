#include "app/src/features/workspace/terminal/pty_relay.h"

#include <fcntl.h>
#include <glib-unix.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <system_error>
#include <utility>

namespace torvane::app::features::workspace {
namespace {

// One read of the pseudo-terminal at most; it seldom holds more at once.
constexpr std::size_t kReadSize = 64 * 1024;

int newEventFd() {
  const int fd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (fd < 0) throw std::system_error(errno, std::generic_category(), "eventfd");
  return fd;
}

void post(int eventFd) {
  const std::uint64_t one = 1;
  while (::write(eventFd, &one, sizeof one) < 0 && errno == EINTR) {
  }
}

void take(int eventFd) {
  std::uint64_t count;
  while (::read(eventFd, &count, sizeof count) < 0 && errno == EINTR) {
  }
}

// Never dispatched: notes when each turn of the main loop begins (its sources are checked right
// after the poll), so that a signal can tell how long its turn has held the loop so far.
struct TurnClock {
  GSource source;
  gint64* began;
};

gboolean turnPrepare(GSource*, gint* timeout) {
  *timeout = -1;
  return FALSE;
}

gboolean turnCheck(GSource* source) {
  *reinterpret_cast<TurnClock*>(source)->began = g_get_monotonic_time();
  return FALSE;
}

gboolean turnDispatch(GSource*, GSourceFunc, gpointer) {
  return G_SOURCE_CONTINUE;
}

GSourceFuncs turnClockFuncs = {turnPrepare, turnCheck, turnDispatch, nullptr, nullptr, nullptr};

// Checked before any other source, whichever is ready.
GSource* attachTurnClock(gint64* began) {
  GSource* source = g_source_new(&turnClockFuncs, sizeof(TurnClock));
  reinterpret_cast<TurnClock*>(source)->began = began;
  g_source_set_priority(source, G_PRIORITY_HIGH);
  g_source_attach(source, nullptr);
  return source;
}

}  // namespace

PtyRelay::PtyRelay(VteTerminal* terminal, VtePty* pty)
    : terminal_(terminal),
      pty_(pty),
      fd_(vte_pty_get_fd(pty)),
      outputWaiting_(newEventFd()),
      readerWake_(newEventFd()) {
  ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) | O_NONBLOCK);
  // The pseudo-terminal comes in packet mode, for a view that reads it itself; plain reads here.
  int packetMode = 0;
  ::ioctl(fd_, TIOCPKT, &packetMode);
  // Erasing in line mode takes whole characters, as the view writes UTF-8.
  vte_pty_set_utf8(pty_, TRUE, nullptr);
  // First, as the one step that may fail: nothing refers to the relay yet.
  try {
    startReader();
  } catch (...) {
    ::close(outputWaiting_);
    ::close(readerWake_);
    throw;
  }
  outputWatch_ = g_unix_fd_add(outputWaiting_, G_IO_IN, &PtyRelay::onOutputWaiting, this);
  turnClock_ = attachTurnClock(&turnBegan_);
  contentsHandler_ = g_signal_connect(terminal_, "contents-changed",
                                      G_CALLBACK(&PtyRelay::onContentsChanged), this);
  commitHandler_ = g_signal_connect(terminal_, "commit", G_CALLBACK(&PtyRelay::onCommit), this);
  sizeHandler_ = g_signal_connect_after(terminal_, "size-allocate",
                                        G_CALLBACK(&PtyRelay::onSizeAllocate), this);
  columns_ = vte_terminal_get_column_count(terminal_);
  rows_ = vte_terminal_get_row_count(terminal_);
}

PtyRelay::~PtyRelay() {
  stopReader();
  g_source_remove(outputWatch_);
  g_source_destroy(turnClock_);
  g_source_unref(turnClock_);
  if (catchUp_ != 0) g_source_remove(catchUp_);
  if (writer_ != 0) g_source_remove(writer_);
  if (drainedSource_ != 0) g_source_remove(drainedSource_);
  if (turnOver_ != 0) g_source_remove(turnOver_);
  g_signal_handler_disconnect(terminal_, contentsHandler_);
  g_signal_handler_disconnect(terminal_, commitHandler_);
  g_signal_handler_disconnect(terminal_, sizeHandler_);
  ::close(outputWaiting_);
  ::close(readerWake_);
}

void PtyRelay::startReader() {
  reader_ = std::thread([this] { readUntilStopped(); });
}

void PtyRelay::stopReader() {
  if (!reader_.joinable()) return;
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  post(readerWake_);
  reader_.join();
  std::lock_guard lock(mutex_);
  stopping_ = false;
}

// On the reader thread. The main loop is told only when output comes where there was none, or at
// the end: it takes whatever has gathered when it gets to it.
void PtyRelay::readUntilStopped() {
  char buffer[kReadSize];
  while (true) {
    bool full;
    {
      std::lock_guard lock(mutex_);
      if (stopping_) return;
      full = read_.size() >= kAhead;
    }
    // While full, not even a hang-up is looked at: it would be reported again at once.
    pollfd watched[2] = {{readerWake_, POLLIN, 0}, {full ? -1 : fd_, POLLIN, 0}};
    if (::poll(watched, 2, -1) < 0) continue;
    if (watched[0].revents != 0) {
      take(readerWake_);
      continue;
    }
    if (watched[1].revents == 0) continue;
    const ssize_t got = ::read(fd_, buffer, sizeof buffer);
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    bool tell;
    {
      std::lock_guard lock(mutex_);
      tell = read_.empty() || got <= 0;
      // EIO once the last program holding the terminal is gone.
      if (got > 0)
        read_.append(buffer, static_cast<std::size_t>(got));
      else
        readerEnded_ = true;
    }
    if (tell) post(outputWaiting_);
    if (got <= 0) return;
  }
}

gboolean PtyRelay::onOutputWaiting(gint, GIOCondition, gpointer data) {
  auto* self = static_cast<PtyRelay*>(data);
  take(self->outputWaiting_);
  if (!self->viewBusy_) self->feedBatch();
  return G_SOURCE_CONTINUE;
}

void PtyRelay::feedBatch() {
  std::string batch;
  bool roomMade;
  bool end;
  {
    std::lock_guard lock(mutex_);
    roomMade = read_.size() >= kAhead;
    if (read_.size() <= batch_) {
      batch.swap(read_);
    } else {
      batch.assign(read_, 0, batch_);
      read_.erase(0, batch_);
    }
    end = readerEnded_ && read_.empty();
  }
  if (roomMade) post(readerWake_);
  if (!batch.empty()) {
    feed(batch.data(), batch.size());
    fed_ = batch.size();
    viewBusy_ = true;
    catchUp_ = g_timeout_add(kCatchUpMs, &PtyRelay::onCatchUpOver, this);
  }
  if (end) ended_ = true;
  finishDrainOnceFed();
}

// The view keeps decoding across feeds, so a character split across two reads stays one and a
// malformed byte shows as U+FFFD.
void PtyRelay::feed(const char* data, std::size_t size) {
  const std::string_view fed =
      backgrounds_ ? backgrounds_->rewrite(data, size) : std::string_view(data, size);
  vte_terminal_feed(terminal_, fed.data(), static_cast<gssize>(fed.size()));
  if (firstOutput_) std::exchange(firstOutput_, nullptr)();
}

// A view that is not drawn, or output that changes nothing, must not stop the feeding for good.
gboolean PtyRelay::onCatchUpOver(gpointer data) {
  auto* self = static_cast<PtyRelay*>(data);
  self->catchUp_ = 0;
  self->resume();
  return G_SOURCE_REMOVE;
}

// Emitted while the view works through its queue. What is fed from here may stay in that queue,
// unseen until more output comes, if the view finds nothing to draw after this turn: the next
// batch is fed once the turn is over.
void PtyRelay::onContentsChanged(VteTerminal*, gpointer data) {
  auto* self = static_cast<PtyRelay*>(data);
  if (!self->viewBusy_ || self->turnOver_ != 0) return;
  self->learnPace();
  self->turnOver_ = g_idle_add_full(G_PRIORITY_DEFAULT, &PtyRelay::onTurnOver, self, nullptr);
}

gboolean PtyRelay::onTurnOver(gpointer data) {
  auto* self = static_cast<PtyRelay*>(data);
  self->turnOver_ = 0;
  self->resume();
  return G_SOURCE_REMOVE;
}

// The view took the last batch in during this turn of the main loop, so the turn so far is what
// the batch cost it; the next batch is sized for kTurnMs at that pace, as the pace changes with
// the machine's load and the kind of output.
void PtyRelay::learnPace() {
  if (fed_ < kMinBatch) return;
  const gint64 spentUs = std::max<gint64>(g_get_monotonic_time() - turnBegan_, 1000);
  const double fits = static_cast<double>(fed_) * kTurnMs * 1000 / static_cast<double>(spentUs);
  batch_ = std::clamp((batch_ + static_cast<std::size_t>(fits)) / 2, kMinBatch, kMaxBatch);
}

void PtyRelay::resume() {
  if (turnOver_ != 0) g_source_remove(std::exchange(turnOver_, 0));
  if (!viewBusy_) return;
  viewBusy_ = false;
  if (catchUp_ != 0) g_source_remove(std::exchange(catchUp_, 0));
  feedBatch();
}

void PtyRelay::drain(std::function<void()> drained) {
  drained_ = std::move(drained);
  if (!ended_) {
    stopReader();
    takeWhatIsLeft();
  }
  if (viewBusy_) {
    finishDrainOnceFed();
  } else {
    feedBatch();
  }
}

void PtyRelay::takeWhatIsLeft() {
  std::lock_guard lock(mutex_);
  char buffer[kReadSize];
  // A program that still holds the terminal and keeps writing is read on after the drain.
  while (!readerEnded_ && read_.size() < kAhead) {
    const ssize_t got = ::read(fd_, buffer, sizeof buffer);
    if (got > 0) {
      read_.append(buffer, static_cast<std::size_t>(got));
    } else if (got < 0 && errno == EINTR) {
      continue;
    } else if (got < 0 && errno == EAGAIN) {
      return;
    } else {
      readerEnded_ = true;
    }
  }
}

void PtyRelay::finishDrainOnceFed() {
  if (!drained_ || drainedSource_ != 0) return;
  {
    std::lock_guard lock(mutex_);
    if (!read_.empty()) return;
  }
  // From the main loop: what runs may destroy the relay, still at work here.
  drainedSource_ = g_idle_add(&PtyRelay::onDrained, this);
}

gboolean PtyRelay::onDrained(gpointer data) {
  auto* self = static_cast<PtyRelay*>(data);
  self->drainedSource_ = 0;
  // Something else still holds the terminal and may write more.
  if (!self->readerEnded_) self->startReader();
  // May destroy the relay: nothing of it is touched after.
  std::exchange(self->drained_, nullptr)();
  return G_SOURCE_REMOVE;
}

gboolean PtyRelay::onWritable(gint, GIOCondition, gpointer data) {
  auto* self = static_cast<PtyRelay*>(data);
  self->flush();
  if (!self->pending_.empty()) return G_SOURCE_CONTINUE;
  self->writer_ = 0;
  return G_SOURCE_REMOVE;
}

void PtyRelay::onCommit(VteTerminal*, gchar* text, guint size, gpointer self) {
  static_cast<PtyRelay*>(self)->write(text, size);
}

void PtyRelay::onSizeAllocate(GtkWidget*, GdkRectangle*, gpointer self) {
  static_cast<PtyRelay*>(self)->followSize();
}

void PtyRelay::write(const char* data, std::size_t size) {
  pending_.append(data, size);
  flush();
  if (!pending_.empty() && writer_ == 0) {
    writer_ = g_unix_fd_add(fd_, G_IO_OUT, &PtyRelay::onWritable, this);
  }
}

void PtyRelay::flush() {
  while (!pending_.empty()) {
    const ssize_t put = ::write(fd_, pending_.data(), pending_.size());
    if (put < 0 && errno == EINTR) continue;
    if (put < 0 && errno == EAGAIN) return;
    // Nobody reads any more: what was typed has nowhere to go.
    if (put <= 0) {
      pending_.clear();
      return;
    }
    pending_.erase(0, static_cast<std::size_t>(put));
  }
}

void PtyRelay::followSize() {
  const long columns = vte_terminal_get_column_count(terminal_);
  const long rows = vte_terminal_get_row_count(terminal_);
  if (columns == columns_ && rows == rows_) return;
  columns_ = columns;
  rows_ = rows;
  vte_pty_set_size(pty_, static_cast<int>(rows), static_cast<int>(columns), nullptr);
}

}  // namespace torvane::app::features::workspace
