#include "app/src/features/workspace/workspace_panel.h"

#include <glibmm/main.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/stylecontext.h>

#include <string>

#include "app/src/features/workspace/workspace_provider.h"
#include "platform/ui/alive_token.h"
#include "platform/ui/decorations.h"
#include "platform/ui/language_change.h"
#include "platform/ui/texts.h"
#include "platform/ui/widget_names.h"

namespace torvane::app {
namespace {

const char* iconOf(SessionType type) {
  switch (type) {
    case SessionType::overview:
      return "computer-symbolic";
    case SessionType::ssh:
      return "utilities-terminal-symbolic";
    case SessionType::sftp:
      return "folder-symbolic";
  }
  return "computer-symbolic";
}

std::string emptyHint() {
  return ui::tr("Select a VM to get started");
}

Gtk::Button& makeTab(const WorkspaceSession& session, bool active) {
  auto& tab = ui::named(*Gtk::manage(new Gtk::Button()), "workspace-tab");
  tab.set_relief(active ? Gtk::RELIEF_NORMAL : Gtk::RELIEF_NONE);
  if (active) tab.get_style_context()->add_class("active-tab");
  auto& row = *Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 6));
  row.pack_start(ui::named(ui::makeIcon(iconOf(session.type), 16), "workspace-tab-type"),
                 Gtk::PACK_SHRINK);
  auto& name = *Gtk::manage(new Gtk::Label(session.instance.instance.name));
  if (active) ui::styleWidget(name, "font-weight: bold;");
  row.pack_start(name, Gtk::PACK_SHRINK);
  tab.add(row);
  return tab;
}

}  // namespace

WorkspacePanel::WorkspacePanel(state::ProviderContainer& container)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL), container_(container) {
  ui::named(*this, "workspace-panel");
  set_hexpand(true);
  set_vexpand(true);
  alive_ = ui::aliveWhileExists(*this);
  workspaceSubscription_ = container_.watch(
      workspaceProvider, [this](const WorkspaceState& workspace) { render(workspace); });
  render(container_.read(workspaceProvider));
  // Re-worded in place: the tabs and their bodies stay as they are.
  ui::onLanguageChanged(*this, [this] {
    if (auto* hint = dynamic_cast<Gtk::Label*>(shown_.get())) hint->set_text(emptyHint());
  });
}

void WorkspacePanel::render(const WorkspaceState& workspace) {
  if (shown_) remove(*shown_);
  if (workspace.sessions.empty()) {
    auto hint = std::make_unique<Gtk::Label>(emptyHint());
    ui::named(*hint, "workspace-empty");
    hint->set_halign(Gtk::ALIGN_CENTER);
    hint->set_valign(Gtk::ALIGN_CENTER);
    shown_ = std::move(hint);
  } else {
    auto layout = std::make_unique<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
    auto& strip =
        ui::named(*Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 2)), "workspace-tabs");
    for (const WorkspaceSession& session : workspace.sessions) {
      Gtk::Button& tab = makeTab(session, session.id == workspace.activeId);
      // Focused after the click, since the re-render it causes replaces the pressed tab.
      tab.signal_clicked().connect([this, id = session.id] {
        Glib::signal_idle().connect_once([alive = alive_, &container = container_, id] {
          if (ui::isAlive(alive)) container.notifier(workspaceProvider).focus(id);
        });
      });
      strip.pack_start(tab, Gtk::PACK_SHRINK);
    }
    layout->pack_start(strip, Gtk::PACK_SHRINK);
    layout->pack_start(*Gtk::manage(new Gtk::Separator(Gtk::ORIENTATION_HORIZONTAL)),
                       Gtk::PACK_SHRINK);
    auto& body = ui::named(*Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL)), "workspace-body");
    layout->pack_start(body, Gtk::PACK_EXPAND_WIDGET);
    shown_ = std::move(layout);
  }
  pack_start(*shown_, Gtk::PACK_EXPAND_WIDGET);
  shown_->show_all();
}

}  // namespace torvane::app
