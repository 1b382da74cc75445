// Tabs of a tool dialog where only the shown tab's page exists: a page is built when its tab is
// shown and destroyed when another one is, so its settings, data and timers start afresh each
// time.
#pragma once

#include <gtkmm/box.h>
#include <gtkmm/notebook.h>

#include <functional>
#include <memory>
#include <vector>

namespace torvane::app::features::common {

class OnePageNotebook : public Gtk::Notebook {
 public:
  using Builder = std::function<std::unique_ptr<Gtk::Widget>()>;

  OnePageNotebook();
  ~OnePageNotebook() override;

  // The tab label belongs to the caller; `build` makes its page each time the tab is shown.
  void addTab(Gtk::Widget& label, Builder build);
  // Builds the first tab's page and from now on follows the switches between tabs.
  void start();

 private:
  void show(int tab);

  struct Tab {
    std::unique_ptr<Gtk::Box> holder;
    Builder build;
  };
  std::vector<Tab> tabs_;
  std::unique_ptr<Gtk::Widget> page_;
  sigc::connection switching_;
};

}  // namespace torvane::app::features::common
