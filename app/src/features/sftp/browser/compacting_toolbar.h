// A row of tool buttons that fits where its labels do not: while it is narrower than its labelled
// width, the labelled buttons show their icons only, with the label as tooltip.
#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>

#include <string>
#include <vector>

namespace torvane::app::features::sftp {

// Asks for the width of its icons as its minimum and for the labelled width as its natural one,
// so that the space it is given never depends on which of the two it shows.
class CompactingToolbar : public Gtk::Box {
 public:
  CompactingToolbar();

  // Packs `button`, showing `iconName` beside the label that setLabel gives it.
  void addLabelled(Gtk::Button& button, const std::string& iconName);
  // The button's label, its tooltip while the row shows icons only, and its accessible name.
  void setLabel(Gtk::Button& button, const std::string& text);
  bool compact() const { return compact_; }

 protected:
  void get_preferred_width_vfunc(int& minimum, int& natural) const override;
  void on_size_allocate(Gtk::Allocation& allocation) override;

 private:
  // The width the labels add, as shown now and as they would be shown.
  struct LabelWidths {
    int shown = 0;
    int hidden = 0;
  };
  LabelWidths labelWidths() const;
  void applyCompact();

  struct Labelled {
    Gtk::Button* button;
    // Measured while the label last showed: a hidden one asks for no width.
    int width = 0;
  };
  std::vector<Labelled> labelled_;
  bool compact_ = false;
};

}  // namespace torvane::app::features::sftp
