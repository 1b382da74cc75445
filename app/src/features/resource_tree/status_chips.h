// The four status chips above the tree, on as many lines as the tree's width needs. Exactly one is
// selected; choosing the selected one again keeps it selected, so a chip never clears the filter.
#pragma once

#include <gtkmm/flowbox.h>
#include <gtkmm/togglebutton.h>

#include <string>
#include <vector>

namespace torvane::app::features::resource_tree {

class StatusChips : public Gtk::FlowBox {
 public:
  StatusChips();

  const std::string& selected() const { return selected_; }
  // Shows `value` as selected without telling anyone.
  void select(const std::string& value);
  // The user chose a chip (possibly the selected one again).
  sigc::signal<void(std::string)>& signalChosen() { return chosen_; }

 private:
  struct Chip {
    std::string value;
    Gtk::ToggleButton* button;
    sigc::connection toggled;
  };

  void onToggled(const std::string& value);
  // Tab and Shift+Tab step from chip to chip in their order, then leave the row.
  bool on_focus(Gtk::DirectionType direction) override;

  std::vector<Chip> chips_;
  std::string selected_;
  sigc::signal<void(std::string)> chosen_;
};

}  // namespace torvane::app::features::resource_tree
