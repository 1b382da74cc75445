// The remote browser with a folder of 1,000 and 10,000 entries: a listing's rows, and a search
// keystroke in them, each timed until the window has drawn the frame that shows it. The listing
// comes from a stand-in for the SFTP operations, so that only the screen's own work is timed.
#include <benchmark/benchmark.h>
#include <gtk/gtk.h>
#include <gtkmm/entry.h>
#include <gtkmm/window.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "app/src/features/sftp/browser/sftp_browser_body.h"
#include "platform/ui/root_layer.h"
#include "platform/ui/widget_search.h"
#include "tests/fixtures/fake_preference_store/test_app_services.h"
#include "tests/fixtures/sftp_fakes/fake_remote_files.h"

namespace {

using namespace torvane;
using namespace torvane::app;

constexpr char kBig[] = "/home/ada/big";
constexpr char kEmpty[] = "/home/ada/empty";

std::vector<RemoteFileEntry> entries(int count) {
  const char* const kinds[] = {"access-", "backup-", "report-", "image-"};
  const char* const endings[] = {".log", ".tar.gz", ".csv", ".png"};
  std::vector<RemoteFileEntry> all;
  for (int i = 0; i < count; ++i) {
    RemoteFileEntry entry;
    entry.isDir = i % 10 == 0;
    entry.name =
        std::string(kinds[i % 4]) + std::to_string(i) + (entry.isDir ? "" : endings[i % 4]);
    entry.path = std::string(kBig) + "/" + entry.name;
    entry.size = entry.isDir ? 0 : 4096u * static_cast<unsigned>(i % 97);
    entry.modifiedAt() = 1'760'000'000 + i;
    all.push_back(std::move(entry));
  }
  return all;
}

// The browser alone in a window the size of an SFTP tab's remote half.
class ShownBrowser {
 public:
  explicit ShownBrowser(int count)
      : services_(store_, async::realClock()), container_(async::realClock()) {
    remote_->listAs(kBig, entries(count));
    remote_->listAs(kEmpty, {});
    window_.set_default_size(640, 800);
    window_.add(root_);
    body_ = std::make_unique<torvane::app::features::sftp::SftpBrowserBody>(
        torvane::app::features::ScreenContext{root_, container_},
        torvane::app::features::sftp::SftpServices{remote_, picker_}, "web-1",
        [](torvane::app::features::sftp::SourceProducer, std::string) {});
    root_.setContent(*body_);
    window_.show_all();
    search_ = dynamic_cast<Gtk::Entry*>(ui::findByName(*body_, "sftp-search"));
    g_signal_connect(gtk_widget_get_frame_clock(GTK_WIDGET(window_.gobj())), "after-paint",
                     G_CALLBACK(+[](GdkFrameClock*, gpointer self) {
                       static_cast<ShownBrowser*>(self)->painted_ = true;
                     }),
                     this);
    // The first listing, of the user's home, is done before anything is timed.
    drawn([] {});
  }

  // The time from the listing's start until the frame showing its rows is drawn.
  std::chrono::duration<double> list(const char* folder) {
    return drawn([&] { body_->notifier().navigateTo(folder); });
  }
  // The time from a keystroke until the frame showing its rows is drawn.
  std::chrono::duration<double> type(const std::string& text) {
    return drawn([&] { search_->set_text(text); });
  }

 private:
  template <class Change>
  std::chrono::duration<double> drawn(Change change) {
    waitOutFrameInterval();
    const auto start = std::chrono::steady_clock::now();
    painted_ = false;
    change();
    while (!painted_) gtk_main_iteration();
    const auto end = std::chrono::steady_clock::now();
    lastPaint_ = end;
    return end - start;
  }

  // The frame clock paints at most once per display refresh; each change comes once it is ready
  // to paint at once, as a user's would.
  void waitOutFrameInterval() {
    const auto ready = lastPaint_ + std::chrono::milliseconds(20);
    while (std::chrono::steady_clock::now() < ready) {
      while (gtk_events_pending()) gtk_main_iteration();
      g_usleep(500);
    }
    while (gtk_events_pending()) gtk_main_iteration();
  }

  app::testing::FakePreferenceStore store_;
  app::testing::TestAppServices services_;
  torvane::state::ProviderContainer container_;
  std::shared_ptr<torvane::testing::FakeRemoteFiles> remote_ =
      std::make_shared<torvane::testing::FakeRemoteFiles>();
  std::shared_ptr<torvane::testing::FakeFilePicker> picker_ =
      std::make_shared<torvane::testing::FakeFilePicker>();
  Gtk::Window window_;
  ui::RootLayer root_;
  std::unique_ptr<torvane::app::features::sftp::SftpBrowserBody> body_;
  Gtk::Entry* search_ = nullptr;
  bool painted_ = false;
  std::chrono::steady_clock::time_point lastPaint_;
};

void BM_ListingShown(benchmark::State& state) {
  ShownBrowser browser(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    state.SetIterationTime(browser.list(kBig).count());
    state.PauseTiming();
    browser.list(kEmpty);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ListingShown)->Arg(1000)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond);

const char* const kKeystrokes[] = {"r",    "re",  "rep", "repo", "report-1",
                                   "repo", "rep", "re",  "r",    ""};

void BM_SearchKeystrokeDrawn(benchmark::State& state) {
  ShownBrowser browser(static_cast<int>(state.range(0)));
  browser.list(kBig);
  std::size_t next = 0;
  for (auto _ : state) {
    state.SetIterationTime(browser.type(kKeystrokes[next++ % std::size(kKeystrokes)]).count());
  }
}
BENCHMARK(BM_SearchKeystrokeDrawn)
    ->Arg(1000)
    ->Arg(10000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
