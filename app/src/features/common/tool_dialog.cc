/*
 * Builds the shared frame of a tool dialog and shows it. The content box sizes itself to the root
 * layer and packs a header whose close button cancels the dialog's control. showToolDialog puts
 * that content in a dialog card spec and awaits the dialog. The content must be made for the same
 * control that is passed to showToolDialog, as openToolDialog does.
 */
#include "app/src/features/common/tool_dialog.h"

#include <utility>

#include "app/src/features/common/tool_widgets.h"

namespace torvane::app::features::common {

ToolDialogContent::ToolDialogContent(ScreenContext context, const std::shared_ptr<Control>& control,
                                     const Header& header, int width, int height)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 12), headerTitle_(header.title) {
  // Sizing uses the root's allocation at construction time, before the content is packed; a root
  // not yet laid out leaves the requested width and height.
  fitToRoot(*this, context.root, width, height);
  // The lambda holds its own copy of the shared control, so the close button can still cancel
  // after the constructor's reference is gone.
  pack_start(toolDialogHeader(header.iconName, header.title, header.subtitle, header.name,
                              [control] { control->cancel(); }),
             Gtk::PACK_SHRINK);
}

async::Future<void> showToolDialog(ScreenContext context, std::string name,
                                   ToolDialogContent* content,
                                   std::shared_ptr<ToolDialogContent::Control> control) {
  ui::DialogSpec<bool> spec;
  spec.frame.name = std::move(name);
  spec.frame.accessibleName = content->title();
  spec.frame.content = content;
  spec.control = std::move(control);
  // The dialog's bool result is discarded; the future completes once the awaited dialog does.
  co_await ui::showDialog(context.root, std::move(spec));
}

}  // namespace torvane::app::features::common
