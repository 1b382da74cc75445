// The rows of one folder as a flat tree model of our own: the entries whose key holds the search
// text, in the owner's order. A new search text is merged into the rows shown, so that a keystroke
// tells the views only of the rows it hides or brings back.
#pragma once

#include <gtk/gtk.h>
#include <gtkmm/treemodel.h>
#include <gtkmm/treepath.h>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace torvane::app::features::sftp {

class FileRowsModel {
 public:
  FileRowsModel();

  const Glib::RefPtr<Gtk::TreeModel>& treeModel() const { return model_; }

  // The owner's entries are numbered 0 … keys.size() − 1; the keys are what the search compares.
  // Tells no view: call it only while none shows the model.
  void reset(std::vector<std::string> keys, std::string foldedQuery);
  // Shows only the entries whose key holds `foldedQuery` (all for an empty one), telling the views
  // of each row hidden or brought back as it happens.
  void filter(std::string foldedQuery);

  const std::string& query() const { return query_; }
  // The entries shown, in order.
  std::vector<std::size_t> shown() const;
  std::size_t shownCount() const;
  // The entry of a row of this model; none for a stale iterator or a path past the end.
  std::optional<std::size_t> entryAt(const GtkTreeIter* iter) const;
  std::optional<std::size_t> entryAt(const Gtk::TreePath& path) const;

 private:
  Glib::RefPtr<Gtk::TreeModel> model_;
  std::vector<std::string> keys_;
  std::string query_;
};

}  // namespace torvane::app::features::sftp
