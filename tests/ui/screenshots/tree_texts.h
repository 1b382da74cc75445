// The texts a tree view shows: what its text cells draw for every row of its model, expanded or
// not.
#pragma once

#include <gtkmm/treeview.h>

#include <string>
#include <vector>

namespace torvane::app::features::accounts {

std::vector<std::string> treeTexts(Gtk::TreeView& tree);

// Whether some text of the tree contains `text`.
bool treeShows(Gtk::TreeView& tree, const std::string& text);

}  // namespace torvane::app::features::accounts
