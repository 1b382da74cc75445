// What the list area shows in place of the tree: no selection, loading, load errors, nothing
// loaded or nothing matching.
#pragma once

#include <gtkmm/box.h>

#include "app/src/features/resource_tree/list_area.h"

namespace torvane::app::features::resource_tree {

class ListAreaMessage : public Gtk::Box {
 public:
  ListAreaMessage();

  // Builds the message of a state other than the tree.
  void display(const ListArea& area);

 private:
  void addNoProjects();
  void addLoading();
  void addErrors(const std::vector<ProjectErrorLine>& errors);
  void addLine(const std::string& text, const std::string& name);
};

}  // namespace torvane::app::features::resource_tree
