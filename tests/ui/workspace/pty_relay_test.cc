// The relay between a pseudo-terminal, written to here as a program would, and a shown terminal
// view: output the view is fed while it works through what it was fed before, and the end.
#include "app/src/features/workspace/terminal/pty_relay.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <gtkmm/box.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <deque>
#include <functional>
#include <string>
#include <thread>

#include "tests/fixtures/screen_harness/screen_test.h"
#include "tests/ui/workspace/terminal_text.h"

namespace torvane::app::features::workspace {
namespace {

class PtyRelayTest : public testing::ScreenTest {
 protected:
  PtyRelayTest() {
    terminal_ = GTK_WIDGET(g_object_ref_sink(vte_terminal_new()));
    box_.pack_start(*Glib::wrap(terminal_), Gtk::PACK_EXPAND_WIDGET);
    show(box_);
    pty_ = vte_pty_new_sync(VTE_PTY_DEFAULT, nullptr, nullptr);
    slave_ = ::open(::ptsname(vte_pty_get_fd(pty_)), O_RDWR | O_NOCTTY);
    termios raw;
    ::tcgetattr(slave_, &raw);
    ::cfmakeraw(&raw);
    ::tcsetattr(slave_, TCSANOW, &raw);
  }
  ~PtyRelayTest() override {
    box_.remove(*Glib::wrap(terminal_));
    g_object_unref(terminal_);
    ::close(slave_);
    g_object_unref(pty_);
  }

  // Writes as the program would, and holds the main loop until the relay's reader has it.
  void write(const std::string& text) {
    ASSERT_EQ(::write(slave_, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    int waiting = 0;
    do {
      ::ioctl(vte_pty_get_fd(pty_), FIONREAD, &waiting);
    } while (waiting > 0);
    // Read, then kept: the reader keeps it a moment after the read.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }

  bool shows(const std::string& text) {
    return pumpUntil([&] { return terminalText(terminal_).find(text) != std::string::npos; });
  }

  Gtk::Box box_;
  GtkWidget* terminal_;
  VtePty* pty_;
  int slave_;
};

// A shell's prompt after a command's output: the last line, the bracketed-paste mode, which
// changes nothing to draw, then the prompt, each written while the view takes in the one before.
TEST_F(PtyRelayTest, OutputWrittenWhileTheViewWorksIsShownWithoutMoreComing) {
  struct Script {
    std::function<void(const std::string&)> write;
    std::deque<std::string> next;
  } script{[this](const std::string& text) { write(text); }, {"\x1b[?2004h", "root@vm:~# "}};
  // Ahead of the relay's own handler: the next output is there when the relay looks.
  g_signal_connect_swapped(terminal_, "contents-changed", G_CALLBACK(+[](Script* s) {
                             if (s->next.empty()) return;
                             const std::string text = s->next.front();
                             s->next.pop_front();
                             s->write(text);
                           }),
                           &script);
  PtyRelay relay(VTE_TERMINAL(terminal_), pty_);
  write("Linux vm 6.1.0 x86_64 GNU/Linux\r\n");
  ASSERT_TRUE(shows("GNU/Linux"));
  EXPECT_TRUE(shows("root@vm:~#")) << terminalText(terminal_);
  EXPECT_TRUE(script.next.empty());
}

// The program has ended but something else still holds the terminal (here the test): what was
// written before the end comes before what is said about the end, and what is written after is
// still shown.
TEST_F(PtyRelayTest, AfterTheEndWhatStillHoldsTheTerminalIsReadOn) {
  PtyRelay relay(VTE_TERMINAL(terminal_), pty_);
  write("the last words\r\n");
  bool drained = false;
  relay.drain([&] {
    vte_terminal_feed(VTE_TERMINAL(terminal_), "END\r\n", -1);
    drained = true;
  });
  ASSERT_TRUE(pumpUntil([&] { return drained; }));
  ASSERT_TRUE(shows("END"));
  const std::string text = terminalText(terminal_);
  EXPECT_LT(text.find("the last words"), text.find("END")) << text;
  write("written after\r\n");
  EXPECT_TRUE(shows("written after")) << terminalText(terminal_);
}

}  // namespace
}  // namespace torvane::app::features::workspace
