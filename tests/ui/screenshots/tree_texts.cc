/*
 * Lists the texts a GTK tree view would draw by walking its model rather than its widgets, so rows
 * under collapsed parents are read too. treeTexts starts the walk at the top level, and treeShows
 * searches its result for a substring.
 */
#include "tests/ui/screenshots/tree_texts.h"

#include <gtk/gtk.h>

#include <algorithm>

namespace torvane::app::features::accounts {
namespace {

// Depth first: each row's texts come before its children's, which the recursion reads with that
// row as their parent.
void collect(GtkTreeView* tree, GtkTreeModel* model, GtkTreeIter* parent,
             std::vector<std::string>& texts) {
  GtkTreeIter row;
  for (bool more = gtk_tree_model_iter_children(model, &row, parent); more;
       more = gtk_tree_model_iter_next(model, &row)) {
    // The cells are given the row's values as for drawing it, then their texts are read.
    GList* columns = gtk_tree_view_get_columns(tree);
    for (GList* column = columns; column; column = column->next) {
      auto* treeColumn = GTK_TREE_VIEW_COLUMN(column->data);
      // This applies the column's attributes and cell data functions to this row, so texts
      // computed at draw time are read as well.
      gtk_tree_view_column_cell_set_cell_data(treeColumn, model, &row, FALSE, FALSE);
      GList* cells = gtk_cell_layout_get_cells(GTK_CELL_LAYOUT(treeColumn));
      for (GList* cell = cells; cell; cell = cell->next) {
        if (!GTK_IS_CELL_RENDERER_TEXT(cell->data)) continue;
        gchar* text = nullptr;
        g_object_get(cell->data, "text", &text, nullptr);
        // Empty texts are skipped; g_object_get returns a copy, which is freed whether or not it
        // was kept.
        if (text != nullptr && *text != '\0') texts.emplace_back(text);
        g_free(text);
      }
      g_list_free(cells);
    }
    g_list_free(columns);
    collect(tree, model, &row, texts);
  }
}

}  // namespace

std::vector<std::string> treeTexts(Gtk::TreeView& tree) {
  std::vector<std::string> texts;
  if (GtkTreeModel* model = gtk_tree_view_get_model(tree.gobj())) {
    collect(tree.gobj(), model, nullptr, texts);
  }
  return texts;
}

// A substring match: "web-frontend" is found in any cell text that contains it, and an empty
// `text` matches as soon as the tree has any text.
bool treeShows(Gtk::TreeView& tree, const std::string& text) {
  const std::vector<std::string> texts = treeTexts(tree);
  return std::any_of(texts.begin(), texts.end(), [&](const std::string& shown) {
    return shown.find(text) != std::string::npos;
  });
}

}  // namespace torvane::app::features::accounts
