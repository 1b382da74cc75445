// Carries a pseudo-terminal's traffic to and from a terminal view without handing the view the
// pseudo-terminal. The view works through what it is fed in one go once it gets to it, so output
// is fed in slices, and after kBatch bytes reading waits until the view has taken them in (or
// kCatchUp has passed): a flood of output never holds the main loop for long, and the program
// writing it is slowed down by the pseudo-terminal meanwhile. What the view sends (keys, pastes,
// its answers to queries) is written back, and the view's size is given to the pseudo-terminal.
#pragma once

#include <vte/vte.h>

#include <cstddef>
#include <functional>
#include <string>

namespace torvane::app {

class PtyRelay {
 public:
  static constexpr std::size_t kSlice = 16 * 1024;
  static constexpr std::size_t kBatch = 512 * 1024;
  static constexpr guint kCatchUpMs = 50;

  // Neither is owned; both must outlive the relay.
  PtyRelay(VteTerminal* terminal, VtePty* pty);
  ~PtyRelay();
  PtyRelay(const PtyRelay&) = delete;
  PtyRelay& operator=(const PtyRelay&) = delete;

  // Feeds, at once, whatever output is still waiting: the program's last words come before
  // anything said about its end.
  void drain();
  // Runs once, when the program's first output has been fed to the view.
  void setFirstOutputListener(std::function<void()> listener) {
    firstOutput_ = std::move(listener);
  }

 private:
  enum class Slice { fed, none, ended };
  // Feeds one slice of what is waiting, if anything is.
  Slice feedSlice();
  void startReading();
  void stopReading();
  void resume();
  static gboolean onReadable(gint fd, GIOCondition condition, gpointer self);
  static gboolean onCatchUpOver(gpointer self);
  static void onContentsChanged(VteTerminal* terminal, gpointer self);
  static gboolean onWritable(gint fd, GIOCondition condition, gpointer self);
  static void onCommit(VteTerminal* terminal, gchar* text, guint size, gpointer self);
  static void onSizeAllocate(GtkWidget* widget, GdkRectangle* allocation, gpointer self);
  void write(const char* data, std::size_t size);
  void flush();
  void followSize();

  VteTerminal* terminal_;
  VtePty* pty_;
  int fd_;
  bool ended_ = false;
  std::size_t unseen_ = 0;  // bytes fed since the view last took its input in
  guint reader_ = 0;
  guint catchUp_ = 0;
  guint writer_ = 0;
  gulong contentsHandler_ = 0;
  gulong commitHandler_ = 0;
  gulong sizeHandler_ = 0;
  std::string pending_;  // input not written yet
  std::function<void()> firstOutput_;
  long columns_ = 0;
  long rows_ = 0;
};

}  // namespace torvane::app
