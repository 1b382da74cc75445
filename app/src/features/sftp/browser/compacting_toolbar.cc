#include "app/src/features/sftp/browser/compacting_toolbar.h"

#include <gtkmm/label.h>

namespace torvane::app::features::sftp {
namespace {

// The label the button built beside its image, shown or not; none before it has one.
Gtk::Label* labelIn(Gtk::Widget& widget) {
  if (auto* label = dynamic_cast<Gtk::Label*>(&widget)) return label;
  auto* container = dynamic_cast<Gtk::Container*>(&widget);
  if (container == nullptr) return nullptr;
  for (Gtk::Widget* child : container->get_children()) {
    if (Gtk::Label* label = labelIn(*child)) return label;
  }
  return nullptr;
}

// What the label takes beside the image: its width and the spacing before it.
int widthBesideImage(Gtk::Label& label) {
  int minimum = 0;
  int natural = 0;
  label.get_preferred_width(minimum, natural);
  const auto* box = dynamic_cast<const Gtk::Box*>(label.get_parent());
  return natural + (box ? box->get_spacing() : 0);
}

}  // namespace

CompactingToolbar::CompactingToolbar() : Gtk::Box(Gtk::ORIENTATION_HORIZONTAL) {}

void CompactingToolbar::addLabelled(Gtk::Button& button, const std::string& iconName) {
  button.set_image_from_icon_name(iconName, Gtk::ICON_SIZE_BUTTON);
  button.set_always_show_image(true);
  button.set_relief(Gtk::RELIEF_NONE);
  labelled_.push_back({&button});
  pack_start(button, Gtk::PACK_SHRINK);
}

void CompactingToolbar::setLabel(Gtk::Button& button, const std::string& text) {
  // A new label is a new child of the button, shown until it is hidden again.
  button.set_label(text);
  button.get_accessible()->set_name(text);
  applyCompact();
}

CompactingToolbar::LabelWidths CompactingToolbar::labelWidths() const {
  LabelWidths widths;
  for (const Labelled& labelled : labelled_) {
    Gtk::Label* label = labelIn(*labelled.button);
    if (label == nullptr) continue;
    (label->get_visible() ? widths.shown : widths.hidden) += labelled.width;
  }
  return widths;
}

void CompactingToolbar::get_preferred_width_vfunc(int& minimum, int& natural) const {
  Gtk::Box::get_preferred_width_vfunc(minimum, natural);
  const LabelWidths widths = labelWidths();
  minimum -= widths.shown;
  natural += widths.hidden;
}

void CompactingToolbar::on_size_allocate(Gtk::Allocation& allocation) {
  int minimum = 0;
  int natural = 0;
  // The allocation leaves out the margins, as the request made here does.
  get_preferred_width_vfunc(minimum, natural);
  const bool compact = allocation.get_width() < natural;
  if (compact != compact_) {
    compact_ = compact;
    // The buttons' new widths are asked for again as the row lays them out below.
    applyCompact();
  }
  Gtk::Box::on_size_allocate(allocation);
}

void CompactingToolbar::applyCompact() {
  for (Labelled& labelled : labelled_) {
    Gtk::Button& button = *labelled.button;
    Gtk::Label* label = labelIn(button);
    if (label == nullptr) continue;
    if (label->get_visible()) labelled.width = widthBesideImage(*label);
    label->set_visible(!compact_);
    if (compact_) {
      button.set_tooltip_text(button.get_label());
    } else {
      gtk_widget_set_tooltip_text(GTK_WIDGET(button.gobj()), nullptr);
    }
  }
}
}  // namespace torvane::app::features::sftp
