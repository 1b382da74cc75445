// The fleet of the resource tree benchmarks (10 projects, 4 zones each) and a window that shows
// its tree under a search entry, as the dashboard's left panel does.
#pragma once

#include <gtk/gtk.h>
#include <gtkmm/box.h>
#include <gtkmm/entry.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/window.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "app/src/features/resource_tree/instance_tree_view.h"
#include "app/src/features/resource_tree/loaded_instances.h"
#include "app/src/features/resource_tree/tree_layout.h"

namespace torvane::bench {

using namespace torvane::app;

constexpr int kProjects = 10;
const char* const kZones[] = {"us-central1-a", "us-east1-b", "europe-west1-c", "asia-east1-a"};
const char* const kStatuses[] = {"RUNNING", "STOPPED", "RUNNING", "SUSPENDED"};

inline std::vector<app::state::ProjectAwareInstance> fleet(int size) {
  std::vector<app::state::ProjectAwareInstance> all;
  const int perProject = size / kProjects;
  for (int p = 0; p < kProjects; ++p) {
    const std::string projectId = "project-" + std::to_string(p);
    for (int i = 0; i < perProject; ++i) {
      GcpInstance instance;
      instance.name = (i % 3 == 0 ? "web-" : i % 3 == 1 ? "db-" : "worker-") + std::to_string(i);
      instance.status = kStatuses[i % 4];
      instance.zone = kZones[i % 4];
      instance.machineType = "e2-standard-4";
      instance.labels = std::make_shared<const std::vector<wire::StringPair>>(
          std::vector<wire::StringPair>{{"env", i % 2 ? "Production" : "staging"},
                                        {"team", "team-" + std::to_string(i % 7)}});
      all.push_back({projectId, std::move(instance)});
    }
  }
  return all;
}

struct Fleet {
  explicit Fleet(int size) : all(fleet(size)) {}

  app::features::resource_tree::TreeLayout layoutFor(const std::string& search) const {
    app::features::resource_tree::InstanceFilter filter;
    filter.searchText = search;
    const app::features::resource_tree::TreeLayoutContext context{
        favorites, tunnels, std::nullopt, std::string("a@example.com"), accountProjects};
    return buildTreeLayout(all, all.matching(filter), context);
  }

  app::features::resource_tree::LoadedInstances all;
  std::vector<std::string> favorites = {"project-0:us-central1-a:web-0",
                                        "project-3:us-east1-b:db-1"};
  app::state::TunnelTable tunnels;
  app::services::AccountProjects accountProjects = {
      {"a@example.com", {"project-0", "project-1", "project-2"}}, {"b@example.com", {"project-5"}}};
};

// A window like the dashboard's left panel: the search entry over the tree. Each change of the
// entry's text shows the rows for it, as the panel does.
class ShownTree {
 public:
  explicit ShownTree(const Fleet& fleet) : fleet_(fleet) {
    window_.set_default_size(300, 800);
    scroller_.add(view_);
    box_.pack_start(entry_, Gtk::PACK_SHRINK);
    box_.pack_start(scroller_, Gtk::PACK_EXPAND_WIDGET);
    window_.add(box_);
    entry_.signal_changed().connect([this] {
      const auto start = std::chrono::steady_clock::now();
      view_.display(fleet_.layoutFor(entry_.get_text()));
      lastDisplay_ = std::chrono::steady_clock::now() - start;
    });
    view_.display(fleet_.layoutFor(""));
    window_.show_all();
    g_signal_connect(gtk_widget_get_frame_clock(GTK_WIDGET(window_.gobj())), "after-paint",
                     G_CALLBACK(+[](GdkFrameClock*, gpointer self) {
                       static_cast<ShownTree*>(self)->painted_ = true;
                     }),
                     this);
    type("");
  }

  // Sets the search text and returns the time until the window has painted the frame showing
  // it. The entry's own text changes with every keystroke, so that frame always comes.
  std::chrono::duration<double> type(const std::string& text) {
    waitOutFrameInterval();
    const auto start = std::chrono::steady_clock::now();
    painted_ = false;
    entry_.set_text(text);
    while (!painted_) gtk_main_iteration();
    const auto end = std::chrono::steady_clock::now();
    lastPaint_ = end;
    return end - start;
  }

  // How long showing the rows for the last text took, before the frame that draws them.
  std::chrono::duration<double> lastDisplay() const { return lastDisplay_; }
  app::features::resource_tree::InstanceTreeView& view() { return view_; }

 private:
  // The frame clock paints at most once per display refresh: a keystroke right after a frame
  // would wait for the next one. A user types slower than that, so each keystroke comes once the
  // clock is ready to paint at once.
  void waitOutFrameInterval() {
    const auto ready = lastPaint_ + std::chrono::milliseconds(20);
    while (std::chrono::steady_clock::now() < ready) {
      while (gtk_events_pending()) gtk_main_iteration();
      g_usleep(500);
    }
    while (gtk_events_pending()) gtk_main_iteration();
  }

  const Fleet& fleet_;
  Gtk::Window window_;
  Gtk::Box box_{Gtk::ORIENTATION_VERTICAL};
  Gtk::Entry entry_;
  Gtk::ScrolledWindow scroller_;
  app::features::resource_tree::InstanceTreeView view_;
  bool painted_ = false;
  std::chrono::steady_clock::time_point lastPaint_;
  std::chrono::duration<double> lastDisplay_{};
};

}  // namespace torvane::bench
