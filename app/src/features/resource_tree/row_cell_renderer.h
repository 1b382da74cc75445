// The main column's one cell: a row's leading picture, its mark and its text, drawn by one
// renderer, so that a row is one cell for assistive technology, named by the row's text.
#pragma once

#include <gdkmm/pixbuf.h>
#include <gtkmm/cellrenderertext.h>

namespace torvane::app::features::resource_tree {

class RowCellRenderer : public Gtk::CellRendererText {
 public:
  // Room for each picture, whichever the row has, so that the text of the rows of one kind starts
  // at one place: the leading pictures are icons of 18 pixels or smaller dots, the marks dots or
  // an icon, which takes its own width. The gap keeps the text off the mark.
  static constexpr int kLeadingWidth = 18;
  static constexpr int kMarkWidth = 16;
  static constexpr int kGap = 2;

  RowCellRenderer();

  // The pictures of the row drawn next; either may be empty.
  void setPictures(Glib::RefPtr<Gdk::Pixbuf> leading, Glib::RefPtr<Gdk::Pixbuf> mark);

 protected:
  void get_preferred_width_vfunc(Gtk::Widget& widget, int& minimum, int& natural) const override;
  void render_vfunc(const Cairo::RefPtr<Cairo::Context>& cr, Gtk::Widget& widget,
                    const Gdk::Rectangle& background, const Gdk::Rectangle& cell,
                    Gtk::CellRendererState flags) override;

 private:
  int picturesWidth() const;

  Glib::RefPtr<Gdk::Pixbuf> leading_;
  Glib::RefPtr<Gdk::Pixbuf> mark_;
};

}  // namespace torvane::app::features::resource_tree
