#include "app/src/features/dashboard/working_area.h"

#include <chrono>
#include <optional>

#include "app/src/features/resource_tree/resource_tree.h"
#include "app/src/features/workspace/workspace_panel.h"
#include "app/src/state/common/app_state_services.h"
#include "platform/ui/widget_names.h"

namespace torvane::app {
namespace {

// A drag moves the divider many times; the width is saved once it has rested this long.
constexpr std::chrono::milliseconds kSaveAfter{500};

}  // namespace

WorkingArea::WorkingArea(ScreenContext context)
    : Gtk::Paned(Gtk::ORIENTATION_HORIZONTAL), context_(context) {
  ui::named(*this, "working-area");
  auto& tree = *Gtk::manage(new ResourceTree(context));
  tree.set_size_request(kTreeWidth, -1);
  pack1(tree, false, false);
  pack2(*Gtk::manage(new WorkspacePanel(context)), true, false);
  const std::optional<int> kept = appStateServices().storage().getResourceTreeWidth();
  set_position(kept && *kept >= kTreeWidth ? *kept : kTreeWidth);
  property_position().signal_changed().connect([this] {
    save_ = context_.container.clock().startTimer(
        kSaveAfter, [this] { keepWidth(); }, false);
  });
}

void WorkingArea::keepWidth() {
  StorageService& storage = appStateServices().storage();
  const int width = get_position();
  if (storage.getResourceTreeWidth() == width) return;
  async::spawn(storage.saveResourceTreeWidth(width), "keep the tree's width");
}

}  // namespace torvane::app
