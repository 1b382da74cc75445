#include "app/src/features/workspace/terminal/pty_relay.h"

#include <fcntl.h>
#include <glib-unix.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace torvane::app {

PtyRelay::PtyRelay(VteTerminal* terminal, VtePty* pty)
    : terminal_(terminal), pty_(pty), fd_(vte_pty_get_fd(pty)) {
  ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) | O_NONBLOCK);
  // The pseudo-terminal comes in packet mode, for a view that reads it itself; plain reads here.
  int packetMode = 0;
  ::ioctl(fd_, TIOCPKT, &packetMode);
  // Erasing in line mode takes whole characters, as the view writes UTF-8.
  vte_pty_set_utf8(pty_, TRUE, nullptr);
  startReading();
  contentsHandler_ = g_signal_connect(terminal_, "contents-changed",
                                      G_CALLBACK(&PtyRelay::onContentsChanged), this);
  commitHandler_ = g_signal_connect(terminal_, "commit", G_CALLBACK(&PtyRelay::onCommit), this);
  sizeHandler_ = g_signal_connect_after(terminal_, "size-allocate",
                                        G_CALLBACK(&PtyRelay::onSizeAllocate), this);
  columns_ = vte_terminal_get_column_count(terminal_);
  rows_ = vte_terminal_get_row_count(terminal_);
}

PtyRelay::~PtyRelay() {
  stopReading();
  if (writer_ != 0) g_source_remove(writer_);
  g_signal_handler_disconnect(terminal_, contentsHandler_);
  g_signal_handler_disconnect(terminal_, commitHandler_);
  g_signal_handler_disconnect(terminal_, sizeHandler_);
}

void PtyRelay::startReading() {
  reader_ = g_unix_fd_add(fd_, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR),
                          &PtyRelay::onReadable, this);
}

void PtyRelay::stopReading() {
  if (reader_ != 0) g_source_remove(reader_);
  if (catchUp_ != 0) g_source_remove(catchUp_);
  reader_ = 0;
  catchUp_ = 0;
}

// The view keeps decoding across feeds, so a character split across two reads stays one and a
// malformed byte shows as U+FFFD.
PtyRelay::Slice PtyRelay::feedSlice() {
  char buffer[kSlice];
  while (true) {
    const ssize_t got = ::read(fd_, buffer, sizeof buffer);
    if (got > 0) {
      vte_terminal_feed(terminal_, buffer, got);
      unseen_ += static_cast<std::size_t>(got);
      if (firstOutput_) std::exchange(firstOutput_, nullptr)();
      return Slice::fed;
    }
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 && errno == EAGAIN) return Slice::none;
    // EIO once the last program holding the terminal is gone.
    ended_ = true;
    return Slice::ended;
  }
}

// One slice per call: the main loop turns before the next.
gboolean PtyRelay::onReadable(gint, GIOCondition, gpointer data) {
  auto* self = static_cast<PtyRelay*>(data);
  if (self->feedSlice() == Slice::ended) {
    self->reader_ = 0;
    return G_SOURCE_REMOVE;
  }
  if (self->unseen_ < kBatch) return G_SOURCE_CONTINUE;
  self->reader_ = 0;
  self->catchUp_ = g_timeout_add(kCatchUpMs, &PtyRelay::onCatchUpOver, self);
  return G_SOURCE_REMOVE;
}

// A view that is not drawn, or output that changes nothing, must not stop the reading for good.
gboolean PtyRelay::onCatchUpOver(gpointer data) {
  auto* self = static_cast<PtyRelay*>(data);
  self->catchUp_ = 0;
  self->resume();
  return G_SOURCE_REMOVE;
}

void PtyRelay::onContentsChanged(VteTerminal*, gpointer self) {
  static_cast<PtyRelay*>(self)->resume();
}

void PtyRelay::resume() {
  unseen_ = 0;
  if (ended_ || reader_ != 0) return;
  stopReading();
  startReading();
}

void PtyRelay::drain() {
  if (ended_) return;
  Slice slice;
  while ((slice = feedSlice()) == Slice::fed) {
  }
  if (slice == Slice::ended) stopReading();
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

}  // namespace torvane::app
