#include "app/src/features/common/one_page_notebook.h"

#include <utility>

#include "platform/ui/alive_token.h"

namespace torvane::app::features::common {

OnePageNotebook::OnePageNotebook() {
  // The notebook switches pages while it is taken apart; nothing is built then.
  ui::whenDestroyed(*this, [this] {
    switching_.disconnect();
    page_.reset();
  });
}

OnePageNotebook::~OnePageNotebook() {
  switching_.disconnect();
  page_.reset();
}

void OnePageNotebook::addTab(Gtk::Widget& label, Builder build) {
  auto holder = std::make_unique<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
  // The notebook shows a tab only while its page is visible.
  holder->show();
  label.show_all();
  append_page(*holder, label);
  tabs_.push_back(Tab{std::move(holder), std::move(build)});
}

void OnePageNotebook::start() {
  show(get_current_page());
  switching_ = signal_switch_page().connect(
      [this](Gtk::Widget*, guint tab) { show(static_cast<int>(tab)); });
}

void OnePageNotebook::show(int tab) {
  page_.reset();
  if (tab < 0 || tab >= static_cast<int>(tabs_.size())) return;
  page_ = tabs_[static_cast<std::size_t>(tab)].build();
  tabs_[static_cast<std::size_t>(tab)].holder->pack_start(*page_, Gtk::PACK_EXPAND_WIDGET);
  page_->show_all();
}

}  // namespace torvane::app::features::common
