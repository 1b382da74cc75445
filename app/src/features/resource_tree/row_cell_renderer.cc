/*
 * Draws a row's leading picture and mark to the left of its text, all inside one text cell. Both
 * the reported width and the text rectangle are shifted by picturesWidth, so the pictures take
 * space the text renderer never sees. The renderer keeps only the last pair given to setPictures,
 * so that call must come before each row is drawn.
 */
#include "app/src/features/resource_tree/row_cell_renderer.h"

#include <gdkmm/general.h>

#include <algorithm>
#include <utility>

namespace torvane::app::features::resource_tree {
namespace {

// Draws `picture` centred in the slot of `width` from `x`, centred on the cell's height.
void drawCentred(const Cairo::RefPtr<Cairo::Context>& cr, const Glib::RefPtr<Gdk::Pixbuf>& picture,
                 int x, int width, const Gdk::Rectangle& cell) {
  if (!picture) return;
  // Integer halves centre the picture in its slot: for example, an 8-pixel dot in the 18-pixel
  // leading slot starts 5 pixels in.
  const int left = x + (width - picture->get_width()) / 2;
  const int top = cell.get_y() + (cell.get_height() - picture->get_height()) / 2;
  cr->save();
  Gdk::Cairo::set_source_pixbuf(cr, picture, left, top);
  cr->paint();
  cr->restore();
}

}  // namespace

RowCellRenderer::RowCellRenderer() : Glib::ObjectBase(typeid(RowCellRenderer)) {}

void RowCellRenderer::setPictures(Glib::RefPtr<Gdk::Pixbuf> leading,
                                  Glib::RefPtr<Gdk::Pixbuf> mark) {
  leading_ = std::move(leading);
  mark_ = std::move(mark);
}

int RowCellRenderer::picturesWidth() const {
  // The mark slot is at least kMarkWidth. With no mark this gives 18 + 16 + 2 = 36; a 20-pixel
  // mark icon gives 18 + 20 + 2 = 40.
  return kLeadingWidth + std::max(kMarkWidth, mark_ ? mark_->get_width() : 0) + kGap;
}

void RowCellRenderer::get_preferred_width_vfunc(Gtk::Widget& widget, int& minimum,
                                                int& natural) const {
  Gtk::CellRendererText::get_preferred_width_vfunc(widget, minimum, natural);
  minimum += picturesWidth();
  natural += picturesWidth();
}

void RowCellRenderer::render_vfunc(const Cairo::RefPtr<Cairo::Context>& cr, Gtk::Widget& widget,
                                   const Gdk::Rectangle& background, const Gdk::Rectangle& cell,
                                   Gtk::CellRendererState flags) {
  drawCentred(cr, leading_, cell.get_x(), kLeadingWidth, cell);
  const int shift = picturesWidth();
  // The mark slot width works out to max(16, mark width), the space between the leading slot and
  // the gap.
  drawCentred(cr, mark_, cell.get_x() + kLeadingWidth, shift - kLeadingWidth - kGap, cell);
  const Gdk::Rectangle text(cell.get_x() + shift, cell.get_y(),
                            std::max(0, cell.get_width() - shift), cell.get_height());
  Gtk::CellRendererText::render_vfunc(cr, widget, background, text, flags);
}

}  // namespace torvane::app::features::resource_tree
