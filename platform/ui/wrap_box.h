// A row of widgets that wraps onto as many lines as its width needs, each widget at its natural
// width. Unlike a Gtk::FlowBox it adds no focusable "list item" around each widget and draws in
// its parent's window: in a scrolled page, the accessibility layer measures a flow box's children
// against the box's own window, so once the page is scrolled they count as off screen and have no
// place.
#pragma once

#include <gtkmm/container.h>

#include <vector>

namespace torvane::ui {

class WrapBox : public Gtk::Container {
 public:
  WrapBox(int columnSpacing, int rowSpacing);
  ~WrapBox() override;

 protected:
  Gtk::SizeRequestMode get_request_mode_vfunc() const override;
  void get_preferred_width_vfunc(int& minimum, int& natural) const override;
  void get_preferred_height_for_width_vfunc(int width, int& minimum, int& natural) const override;
  void get_preferred_height_vfunc(int& minimum, int& natural) const override;
  void get_preferred_width_for_height_vfunc(int height, int& minimum, int& natural) const override;
  void on_size_allocate(Gtk::Allocation& allocation) override;
  void forall_vfunc(gboolean includeInternals, GtkCallback callback, gpointer data) override;
  void on_add(Gtk::Widget* child) override;
  void on_remove(Gtk::Widget* child) override;
  GType child_type_vfunc() const override;

 private:
  struct Placed {
    Gtk::Widget* child;
    Gtk::Allocation area;
  };
  // Where each shown child goes in a box `width` wide, from (0, 0); the height they take.
  std::vector<Placed> place(int width, int& height) const;

  int columnSpacing_;
  int rowSpacing_;
  std::vector<Gtk::Widget*> children_;
};

}  // namespace torvane::ui
