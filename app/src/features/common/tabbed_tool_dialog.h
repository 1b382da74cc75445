// The content of a tool dialog with tabs. A subclass lays out its header, tabs and pages, words
// its tab titles in relabel() and shows the holders' state in render(); render() runs again, in a
// later turn, on requestRender() (say, from a watched provider), and both after a change of
// language.
#pragma once

#include <gtkmm/box.h>
#include <gtkmm/notebook.h>

#include <string>

#include "platform/ui/deferred_render.h"
#include "platform/ui/root_layer.h"

namespace torvane::app {

class TabbedToolDialog : public Gtk::Box {
 protected:
  // Asks for `width` × `height`, less when the root has less room.
  TabbedToolDialog(ui::RootLayer& root, int width, int height, const std::string& name);

  // Words and renders the dialog once; to be called at the end of the subclass's constructor.
  void start();
  void requestRender() { render_.request(); }

  virtual void relabel() = 0;
  virtual void render() = 0;

  Gtk::Notebook tabs_;

 private:
  ui::DeferredRender render_{[this] {
    render();
  }};
};

}  // namespace torvane::app
