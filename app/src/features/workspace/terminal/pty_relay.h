// Carries a pseudo-terminal's traffic to and from a terminal view without handing the view the
// pseudo-terminal. The view works through all it was fed in one go, holding the main loop
// meanwhile, and then rests about 30 ms before it looks again. So it is fed one batch at a time,
// the next once it has taken the last one in (or kCatchUpMs has passed), and each batch is sized
// from how long the last one held the main loop, for kTurnMs: a flood of output never holds the
// loop for long, and the view is fed as much as that allows on this machine now. A thread of its
// own reads the pseudo-terminal meanwhile, up to kAhead bytes ahead of the view, so the program
// writing keeps writing while the view works, and is slowed down by the pseudo-terminal only
// beyond that. What the view sends (keys, pastes, its answers to queries) is written back, and
// the view's size is given to the pseudo-terminal.
//
// Threads: every method, the signals and the callbacks run on the main thread; the reader thread
// touches only the pseudo-terminal's reading end and the fields under `mutex_`.
#pragma once

#include <vte/vte.h>

#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "app/src/features/workspace/terminal/sgr_backgrounds.h"

namespace torvane::app::features::workspace {

class PtyRelay {
 public:
  static constexpr std::size_t kMinBatch = 64 * 1024;
  static constexpr std::size_t kFirstBatch = 512 * 1024;
  static constexpr std::size_t kMaxBatch = 2 * 1024 * 1024;
  static constexpr std::size_t kAhead = kMaxBatch;
  static constexpr double kTurnMs = 25;
  static constexpr guint kCatchUpMs = 50;

  // Neither is owned; both must outlive the relay.
  PtyRelay(VteTerminal* terminal, VtePty* pty);
  ~PtyRelay();
  PtyRelay(const PtyRelay&) = delete;
  PtyRelay& operator=(const PtyRelay&) = delete;

  // Once the program has ended: feeds the output still waiting at the view's pace, then runs
  // `drained` from the main loop, so that the program's last words come before anything said
  // about its end. Not run if the relay is destroyed first.
  void drain(std::function<void()> drained);
  // From now on, the numbered backgrounds of the output are fed to the view in these colours.
  void rewriteBackgrounds(SgrBackgrounds::Colours colours) {
    backgrounds_.emplace(std::move(colours));
  }
  // Runs once, when the program's first output has been fed to the view.
  void setFirstOutputListener(std::function<void()> listener) {
    firstOutput_ = std::move(listener);
  }

 private:
  void startReader();
  void stopReader();
  void readUntilStopped();
  // Feeds the view the next batch of what the reader has read, if there is any.
  void feedBatch();
  void feed(const char* data, std::size_t size);
  void resume();
  void learnPace();
  // Reads, without waiting, what the pseudo-terminal still holds, while the reader is stopped.
  void takeWhatIsLeft();
  void finishDrainOnceFed();
  static gboolean onDrained(gpointer self);
  static gboolean onOutputWaiting(gint fd, GIOCondition condition, gpointer self);
  static gboolean onCatchUpOver(gpointer self);
  static void onContentsChanged(VteTerminal* terminal, gpointer self);
  static gboolean onTurnOver(gpointer self);
  static gboolean onWritable(gint fd, GIOCondition condition, gpointer self);
  static void onCommit(VteTerminal* terminal, gchar* text, guint size, gpointer self);
  static void onSizeAllocate(GtkWidget* widget, GdkRectangle* allocation, gpointer self);
  void write(const char* data, std::size_t size);
  void flush();
  void followSize();

  VteTerminal* terminal_;
  VtePty* pty_;
  int fd_;
  // Signalled by the reader when output waits where there was none; watched by the main loop.
  int outputWaiting_;
  // Signalled by the main loop when the reader must look again: room made, or stop.
  int readerWake_;
  bool ended_ = false;
  bool viewBusy_ = false;  // a batch was fed that the view has not taken in yet
  std::size_t batch_ = kFirstBatch;
  std::size_t fed_ = 0;   // the size of the last batch
  gint64 turnBegan_ = 0;  // when the main loop last woke, on the monotonic clock
  GSource* turnClock_ = nullptr;
  guint outputWatch_ = 0;
  guint catchUp_ = 0;
  guint turnOver_ = 0;
  guint writer_ = 0;
  guint drainedSource_ = 0;
  std::function<void()> drained_;  // set while draining
  gulong contentsHandler_ = 0;
  gulong commitHandler_ = 0;
  gulong sizeHandler_ = 0;
  std::string pending_;  // input not written yet
  std::function<void()> firstOutput_;
  std::optional<SgrBackgrounds> backgrounds_;
  long columns_ = 0;
  long rows_ = 0;

  std::mutex mutex_;
  std::string read_;          // read by the reader, not fed yet
  bool readerEnded_ = false;  // the reader found the end of the output
  bool stopping_ = false;
  std::thread reader_;
};

}  // namespace torvane::app::features::workspace
