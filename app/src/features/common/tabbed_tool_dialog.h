// The content of a tool dialog with tabs, over the frame the tools share. A subclass lays out its
// tabs and pages, words its tab titles in relabel() and shows the holders' state in render();
// render() runs again, in a later turn, on requestRender() (say, from a watched holder), and
// both, with the header's title, after a change of language.
#pragma once

#include <gtkmm/label.h>
#include <gtkmm/notebook.h>

#include <memory>
#include <string>

#include "app/src/features/common/tool_dialog.h"
#include "platform/ui/deferred_render.h"

namespace torvane::app::features::common {

class TabbedToolDialog : public ToolDialogContent {
 protected:
  // `header.title` is the title's message id.
  TabbedToolDialog(ScreenContext context, const std::shared_ptr<Control>& control,
                   const Header& header, int width, int height);

  // Words and renders the dialog once; to be called at the end of the subclass's constructor.
  void start();
  void requestRender() { render_.request(); }

  virtual void relabel() = 0;
  virtual void render() = 0;

  // The header's icon, for a tool with an accent of its own.
  Gtk::Widget* headerIcon() { return headerIcon_; }

  Gtk::Notebook tabs_;

 private:
  Gtk::Label* title_ = nullptr;
  Gtk::Widget* headerIcon_ = nullptr;
  std::string titleId_;
  ui::DeferredRender render_{[this] {
    render();
  }};
};

}  // namespace torvane::app::features::common
