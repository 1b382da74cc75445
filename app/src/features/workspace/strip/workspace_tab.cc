/*
 * Builds a labelled tab as an event box holding a row of the label button and the close button,
 * and delays both buttons' callbacks through runSoon until their click handler has returned.
 * markAsPageTab and runSoon are shared with the pinned tabs built elsewhere.
 */
#include "app/src/features/workspace/strip/workspace_tab.h"

#include <atkmm/object.h>
#include <glibmm/main.h>
#include <gtkmm/box.h>
#include <gtkmm/stylecontext.h>

#include "platform/ui/accessible_name.h"
#include "platform/ui/alive_token.h"
#include "platform/ui/pills_dots_icons.h"
#include "platform/ui/style_classes.h"
#include "platform/ui/widget_names.h"

namespace torvane::app::features::workspace {

constexpr int kCloseIconPixels = 14;
constexpr int kLabelGap = 6;

WorkspaceTab::WorkspaceTab(const std::string& label, bool active, std::function<void()> onTap,
                           std::function<void()> onClose, const std::string& closeTooltip)
    : label_(label) {
  ui::named(*this, "workspace-tab");
  ui::addStyleClasses(*this, "workspace-tab");
  if (active) ui::addStyleClasses(*this, "active-tab");
  auto& row = *Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, kLabelGap));
  ui::named(handle_, "workspace-tab-label");
  handle_.set_relief(Gtk::RELIEF_NONE);
  handle_.set_focus_on_click(false);
  ui::named(label_, "workspace-tab-text");
  handle_.add(label_);
  // The handle, not the event box, is the page tab screen readers meet, named by the label.
  markAsPageTab(handle_, label);
  // The callback runs a turn later, since it may rebuild the strip and delete this tab inside its
  // own handler.
  handle_.signal_clicked().connect([this, onTap = std::move(onTap)] { runSoon(*this, onTap); });
  row.pack_start(handle_, Gtk::PACK_SHRINK);

  ui::named(close_, "workspace-tab-close");
  close_.set_relief(Gtk::RELIEF_NONE);
  close_.set_focus_on_click(false);
  ui::addStyleClasses(close_, "compact-button");
  // The close button shows only an icon, so its tooltip text also serves as its accessible name.
  ui::nameIconControl(close_, closeTooltip);
  close_.add(ui::makeIcon("window-close-symbolic", kCloseIconPixels));
  close_.signal_clicked().connect(
      [this, onClose = std::move(onClose)] { runSoon(*this, onClose); });
  row.pack_start(close_, Gtk::PACK_SHRINK);
  add(row);
}

void markAsPageTab(Gtk::Widget& tab, const std::string& title) {
  tab.get_accessible()->set_role(Atk::ROLE_PAGE_TAB);
  tab.get_accessible()->set_name(title);
}

void runSoon(Gtk::Widget& owner, std::function<void()> action) {
  // The idle callback runs once; the token from aliveWhileExists lets it skip the action when the
  // owner was destroyed before the main loop got to it, as when the strip was rebuilt in between.
  Glib::signal_idle().connect_once([alive = ui::aliveWhileExists(owner), action] {
    if (ui::isAlive(alive)) action();
  });
}

}  // namespace torvane::app::features::workspace
