// The serial console with 1 MiB of output: filtering the lines alone, and, with a display, a
// keystroke in the filter timed until the window has drawn the frame that shows its lines.
#include <benchmark/benchmark.h>
#include <gtk/gtk.h>
#include <gtkmm/box.h>
#include <gtkmm/main.h>
#include <gtkmm/searchentry.h>
#include <gtkmm/window.h>

#include <chrono>
#include <string>

#include "app/src/features/diagnostics_panel/serial_console_view.h"
#include "app/src/features/diagnostics_panel/serial_lines.h"

namespace {

using namespace torvane::app;

constexpr std::size_t kOutputBytes = 1 << 20;

// A boot log of about 1 MiB: kernel, service and SSH lines, some with letters whose lower case
// is longer than they are.
std::string bootLog() {
  const char* const kinds[] = {"kernel: ACPI: PCI Interrupt Link [LNKC] enabled at IRQ 11",
                               "systemd[1]: Started Journal Service for the Ünïcode host",
                               "sshd[601]: Accepted publickey for ada from 35.235.241.16",
                               "google_guest_agent[512]: Updating keys for user ada",
                               "kernel: EXT4-fs (sda1): mounted filesystem with ordered data"};
  std::string log;
  log.reserve(kOutputBytes + 128);
  for (int line = 0; log.size() < kOutputBytes; ++line) {
    log += "[" + std::to_string(line / 100) + "." + std::to_string(100000 + line % 100000) + "] ";
    log += kinds[line % std::size(kinds)];
    log += " #" + std::to_string(line) + "\n";
  }
  return log;
}

const char* const kKeystrokes[] = {"s", "ss", "ssh", "sshd", "ssh", "ss", "s", ""};

void BM_FilterLines(benchmark::State& state) {
  const torvane::app::features::diagnostics_panel::SerialLines lines(bootLog());
  std::size_t next = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(lines.filtered(kKeystrokes[next++ % std::size(kKeystrokes)]));
  }
  state.counters["lines"] = static_cast<double>(lines.size());
}
BENCHMARK(BM_FilterLines)->Unit(benchmark::kMillisecond);

// The console page's filter and text: each change of the search text shows the lines for it, as
// the page does.
class ShownConsole {
 public:
  ShownConsole() : lines_(bootLog()) {
    window_.set_default_size(900, 700);
    box_.pack_start(search_, Gtk::PACK_SHRINK);
    box_.pack_start(console_, Gtk::PACK_EXPAND_WIDGET);
    window_.add(box_);
    search_.signal_changed().connect([this] { console_.show(lines_, search_.get_text().raw()); });
    console_.show(lines_, "");
    window_.show_all();
    g_signal_connect(gtk_widget_get_frame_clock(GTK_WIDGET(window_.gobj())), "after-paint",
                     G_CALLBACK(+[](GdkFrameClock*, gpointer self) {
                       static_cast<ShownConsole*>(self)->painted_ = true;
                     }),
                     this);
    // The first frame, with every line.
    while (!painted_) gtk_main_iteration();
    lastPaint_ = std::chrono::steady_clock::now();
  }

  // Sets the filter (another text than the one it holds) and returns the time until the window
  // has painted the frame showing it.
  std::chrono::duration<double> type(const std::string& text) {
    waitOutFrameInterval();
    const auto start = std::chrono::steady_clock::now();
    painted_ = false;
    search_.set_text(text);
    while (!painted_) gtk_main_iteration();
    const auto end = std::chrono::steady_clock::now();
    lastPaint_ = end;
    return end - start;
  }

 private:
  // A user types slower than the display refreshes: each keystroke comes once the frame clock is
  // ready to paint at once, and once the text view has laid out what it shows.
  void waitOutFrameInterval() {
    const auto ready = lastPaint_ + std::chrono::milliseconds(20);
    while (std::chrono::steady_clock::now() < ready || gtk_events_pending()) {
      while (gtk_events_pending()) gtk_main_iteration();
      g_usleep(500);
    }
  }

  torvane::app::features::diagnostics_panel::SerialLines lines_;
  Gtk::Window window_;
  Gtk::Box box_{Gtk::ORIENTATION_VERTICAL};
  Gtk::SearchEntry search_;
  torvane::app::features::diagnostics_panel::SerialConsoleView console_;
  bool painted_ = false;
  std::chrono::steady_clock::time_point lastPaint_;
};

void BM_KeystrokeDrawn(benchmark::State& state) {
  ShownConsole console;
  std::size_t next = 0;
  for (auto _ : state) {
    state.SetIterationTime(console.type(kKeystrokes[next++ % std::size(kKeystrokes)]).count());
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // The drawn keystrokes need a display; without one only the filtering is measured.
  if (gtk_init_check(&argc, &argv)) {
    Gtk::Main::init_gtkmm_internals();
    benchmark::RegisterBenchmark("BM_KeystrokeDrawn", BM_KeystrokeDrawn)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(40);
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
