// The content of a tool dialog with tabs. A subclass lays out its header, tabs and pages, words
// its tab titles in relabel() and shows the holders' state in render(); render() runs again, in a
// later turn, on requestRender() (say, from a watched provider), and both after a change of
// language.
#pragma once

#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <gtkmm/notebook.h>

#include <functional>

#include <string>

#include "platform/ui/deferred_render.h"
#include "platform/ui/root_layer.h"

namespace torvane::app {

class TabbedToolDialog : public Gtk::Box {
 protected:
  // Asks for `width` × `height`, less when the root has less room.
  TabbedToolDialog(ui::RootLayer& root, int width, int height, const std::string& name);

  // Packs the header (toolDialogHeader), whose title, `titleId`, is worded again after a change of
  // language. Returns it.
  Gtk::Box& addHeader(const std::string& iconName, const char* titleId, const std::string& subtitle,
                      const std::string& name, std::function<void()> onClose);
  // Words and renders the dialog once; to be called at the end of the subclass's constructor.
  void start();
  void requestRender() { render_.request(); }

  virtual void relabel() = 0;
  virtual void render() = 0;

  Gtk::Notebook tabs_;

 private:
  void relabelHeader();

  Gtk::Label* title_ = nullptr;
  const char* titleId_ = nullptr;
  ui::DeferredRender render_{[this] {
    render();
  }};
};

}  // namespace torvane::app
