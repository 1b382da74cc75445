// Pictures of the whole application window with a working cloud: signed in with two accounts, three
// projects selected, running and stopped instances and two open tunnels, in both themes and both
// languages. The test checks that each picture was written and that the window shows what it
// should; how the pictures look is for people to judge.
#include <gtest/gtest.h>
#include <gtkmm/treeview.h>
#include <gtkmm/window.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/my_app.h"
#include "app/src/features/gcloud_provider/connections_notifier.h"
#include "app/src/services/preference_keys.h"
#include "platform/async/future.h"
#include "platform/ui/widget_search.h"
#include "tests/fixtures/screen_harness/screen_test.h"
#include "tests/ui/screenshots/tree_texts.h"
#include "tests/ui/screenshots/window_capture.h"

namespace torvane::app::testing {
namespace {

namespace keys = preference_keys;

// Every instance is placed in this one zone, and both tunnels in showApplication are opened in it
// too.
constexpr const char* kZone = "europe-west1-b";

// Builds an instance record; `windows` switches from the default shape (e2-medium, 2 CPUs, 4096
// MB) to the larger one (n2-standard-4, 4 CPUs, 16384 MB), while the disk stays at 20 GB.
GcpInstance instance(const std::string& name, const std::string& status, bool windows = false) {
  GcpInstance record;
  record.name = name;
  record.status = status;
  record.zone = kZone;
  record.machineType = windows ? "n2-standard-4" : "e2-medium";
  record.cpuCount = windows ? 4u : 2u;
  record.memoryMb = windows ? 16384u : 4096u;
  record.diskGb = 20u;
  record.labels = wire::makeList<wire::StringPair>({{"team", "platform"}});
  record.isWindows = windows;
  return record;
}

// One picture to write: its file name under TORVANE_SCREENSHOT_DIR, the stored theme and language,
// and the text the project selector must show in that language.
struct Picture {
  const char* file;
  const char* theme;   // the stored theme mode
  const char* locale;  // the stored language code
  const char* selectorLabel;
};

// gtest prints a parameter through this, so a failing case is named by its picture file rather
// than by the struct's bytes.
void PrintTo(const Picture& picture, std::ostream* out) {
  *out << picture.file;
}

class DashboardScreenshots : public ScreenTest, public ::testing::WithParamInterface<Picture> {
 protected:
  // The preferences and the cloud replies are put in place before showApplication builds MyApp.
  void SetUp() override {
    store_.put(keys::kThemeMode, std::string(GetParam().theme));
    store_.put(keys::kAppLocale, std::string(GetParam().locale));
    store_.put(keys::kSelectedProjectIds,
               std::vector<std::string>{"alpha-project", "beta-project", "gamma-project"});
    // Each entry is an account with its '@' written as %40, then '=' and its comma-separated
    // projects, and ';' ends the entry: the first account holds alpha and beta, the second holds
    // gamma.
    store_.put(keys::kAccountProjectMap, std::string("ada%40example.com=alpha-project,beta-project;"
                                                     "grace%40example.com=gamma-project"));
    programCloud();
  }

  // The app's root is taken out of the window before MyApp is destroyed, so the window never holds
  // a child whose owner is gone.
  void TearDown() override {
    toplevel_.remove();
    app_.reset();
    settle();
  }

  // Queues the fake cloud's answers: both gcloud checks pass, two accounts with the first active,
  // three projects, one instance list per project and one local port for each tunnel.
  void programCloud() {
    core().replyValue(op("checkGcloudInstalled"), true);
    core().replyValue(op("checkGcloudAuth"), true);
    core().replyValue(
        op("listGcloudAccounts"),
        wire::makeList<GcloudAccount>({{"ada@example.com", "ACTIVE"}, {"grace@example.com", ""}}));
    core().replyValue(op("listProjects"),
                      wire::makeList<GcpProject>({{"alpha-project", std::string("Alpha")},
                                                  {"beta-project", std::string("Beta")},
                                                  {"gamma-project", std::string("Gamma")}}));
    // The projects load in selection order, one list each.
    core().replyValue(op("listInstances"),
                      wire::makeList<GcpInstance>({instance("web-frontend", "RUNNING"),
                                                   instance("batch-worker", "STOPPED")}));
    core().replyValue(op("listInstances"),
                      wire::makeList<GcpInstance>({instance("web-backend", "RUNNING"),
                                                   instance("win-reports", "RUNNING", true)}));
    core().replyValue(op("listInstances"),
                      wire::makeList<GcpInstance>({instance("db-primary", "RUNNING"),
                                                   instance("batch-nightly", "SUSPENDED")}));
    // Two ports are queued because showApplication opens two tunnels: port 22 to web-frontend and
    // port 3389 to win-reports.
    core().replyValue(op("startConnection"), uint16_t{40022});
    core().replyValue(op("startConnection"), uint16_t{43389});
  }

  void showApplication() {
    app_ = std::make_unique<MyApp>(container(), window_);
    toplevel_.set_default_size(1280, 800);
    toplevel_.add(app_->root());
    toplevel_.show_all();
    auto& tunnels = container().notifier(activeConnectionsProvider);
    async::spawn(tunnels.connect("alpha-project", kZone, "web-frontend", 22), "tunnel");
    async::spawn(tunnels.connect("beta-project", kZone, "win-reports", 3389), "tunnel");
  }

  Gtk::TreeView* instanceTree() {
    return dynamic_cast<Gtk::TreeView*>(ui::findByName(app_->root(), "instance-tree-view"));
  }

  // False until the tree exists and each of the six names, two per project, is found among its
  // texts; pumpUntil keeps calling this until it holds.
  bool treeShowsEveryInstance() {
    Gtk::TreeView* tree = instanceTree();
    if (tree == nullptr) return false;
    for (const char* name : {"web-frontend", "batch-worker", "web-backend", "win-reports",
                             "db-primary", "batch-nightly"}) {
      if (!treeShows(*tree, name)) return false;
    }
    return true;
  }

  // The window manager channel answers nothing here: the pictures need no window requests.
  std::unique_ptr<TorvaneMessenger, decltype(&g_object_unref)> messenger_{torvane_messenger_new(),
                                                                          &g_object_unref};
  // messenger_ is declared above window_, so it is built first and destroyed last; window_ only
  // gets its raw pointer.
  WindowControl window_{messenger_.get()};
  Gtk::Window toplevel_;
  std::unique_ptr<MyApp> app_;
};

TEST_P(DashboardScreenshots, WindowShowsTheInstancesAndIsWrittenAsPicture) {
  showApplication();
  ASSERT_TRUE(pumpUntil([&] { return treeShowsEveryInstance(); }))
      << "the instance tree never showed every instance";
  ASSERT_TRUE(pumpUntil([&] { return container().read(activeConnectionsProvider).size() == 2; }))
      << "both tunnels are in the table";
  // The picture is read back from the display: wait until a frame with the data has been drawn.
  bool drawn = false;
  // The handler is connected after the default handler, and it returns false so later handlers
  // still run; it only sets the flag.
  sigc::connection frames = toplevel_.signal_draw().connect(
      [&drawn](const Cairo::RefPtr<Cairo::Context>&) {
        drawn = true;
        return false;
      },
      true);
  // A redraw is requested so that a frame is drawn even when nothing else has changed since the
  // data arrived.
  toplevel_.queue_draw();
  ASSERT_TRUE(pumpUntil([&] { return drawn; })) << "the window was never drawn";
  // The handler holds a reference to the local `drawn`, so it must not outlive this test body.
  frames.disconnect();
  settle();
  EXPECT_NE(ui::findByText(app_->root(), "Torvane"), nullptr);
  // Three projects of two instances each make the selector read "3 Projects (6 VMs)" in English or
  // "3 proyectos (6 VM)" in Spanish.
  EXPECT_NE(ui::findByText(app_->root(), GetParam().selectorLabel), nullptr);

  const std::filesystem::path file =
      std::filesystem::path(TORVANE_SCREENSHOT_DIR) / GetParam().file;
  // An old picture is removed first, so a failed capture leaves no earlier file in the directory.
  std::filesystem::remove(file);
  EXPECT_TRUE(writeWindowPng(toplevel_, file)) << file;
}

INSTANTIATE_TEST_SUITE_P(
    ThemesAndLanguages, DashboardScreenshots,
    ::testing::Values(Picture{"dashboard-light-en.png", "light", "en", "3 Projects (6 VMs)"},
                      Picture{"dashboard-dark-en.png", "dark", "en", "3 Projects (6 VMs)"},
                      Picture{"dashboard-light-es.png", "light", "es", "3 proyectos (6 VM)"},
                      Picture{"dashboard-dark-es.png", "dark", "es", "3 proyectos (6 VM)"}),
    [](const ::testing::TestParamInfo<Picture>& info) {
      // Test names are built from the theme and language; the first picture, for example, becomes
      // light_en, because gtest names allow no dots or hyphens.
      return std::string(info.param.theme) + "_" + info.param.locale;
    });

}  // namespace
}  // namespace torvane::app::testing
