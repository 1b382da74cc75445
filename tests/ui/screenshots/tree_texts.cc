#include "tests/ui/screenshots/tree_texts.h"

#include <gtk/gtk.h>
#include <gtkmm/treemodel.h>

#include <algorithm>

namespace torvane::app::testing {
namespace {

void collect(const Glib::RefPtr<Gtk::TreeModel>& model, const Gtk::TreeModel::Children& rows,
             std::vector<std::string>& texts) {
  const int columns = model->get_n_columns();
  for (const auto& row : rows) {
    for (int column = 0; column < columns; ++column) {
      if (model->get_column_type(column) != G_TYPE_STRING) continue;
      GValue value = G_VALUE_INIT;
      gtk_tree_model_get_value(model->gobj(), const_cast<GtkTreeIter*>(row.gobj()), column, &value);
      if (const gchar* text = g_value_get_string(&value); text != nullptr && *text != '\0') {
        texts.emplace_back(text);
      }
      g_value_unset(&value);
    }
    collect(model, row.children(), texts);
  }
}

}  // namespace

std::vector<std::string> treeTexts(Gtk::TreeView& tree) {
  std::vector<std::string> texts;
  const Glib::RefPtr<Gtk::TreeModel> model = tree.get_model();
  if (model) collect(model, model->children(), texts);
  return texts;
}

bool treeShows(Gtk::TreeView& tree, const std::string& text) {
  const std::vector<std::string> texts = treeTexts(tree);
  return std::any_of(texts.begin(), texts.end(), [&](const std::string& shown) {
    return shown.find(text) != std::string::npos;
  });
}

}  // namespace torvane::app::testing
