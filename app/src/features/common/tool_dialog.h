// The frame the instance tools' dialogs share: a header over the dialog's own content, at the
// size the dialog asks for (less when the window leaves less room).
#pragma once

#include <gtkmm/box.h>

#include <memory>
#include <string>

#include "app/src/features/screen_context.h"
#include "platform/async/future.h"
#include "platform/ui/dialog_host.h"

namespace torvane::app::features::common {

class ToolDialogContent : public Gtk::Box {
 public:
  using Control = ui::DialogControl<bool>;

  struct Header {
    std::string iconName;
    std::string title;
    std::string subtitle;
    // Names the title (name + "-title"), the line under it and the close button likewise.
    std::string name;
  };

  // The header's title, which also names the dialog for screen readers.
  const std::string& title() const { return headerTitle_; }

 protected:
  // The header's close button cancels the dialog.
  ToolDialogContent(ScreenContext context, const std::shared_ptr<Control>& control,
                    const Header& header, int width, int height);

 private:
  std::string headerTitle_;
};

// Shows `content` (managed, made for `control`) as the dialog card `name` and completes when the
// dialog closes.
async::Future<void> showToolDialog(ScreenContext context, std::string name,
                                   ToolDialogContent* content,
                                   std::shared_ptr<ToolDialogContent::Control> control);

// Makes a Content (context, vm, control) and shows it as the dialog card `name`.
template <class Content, class Vm>
async::Future<void> openToolDialog(ScreenContext context, std::string name, Vm vm) {
  auto control = std::make_shared<ToolDialogContent::Control>();
  ToolDialogContent* content = Gtk::manage(new Content(context, std::move(vm), control));
  return showToolDialog(context, std::move(name), content, std::move(control));
}

}  // namespace torvane::app::features::common
