// The rows behind a tree view's accessible object, shared by its pieces in this folder: the tree's
// object and its cells answer readers from it. Nothing outside this folder includes it.
#pragma once

#include <gtk/gtk.h>

#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/ui/tree_accessible.h"

namespace torvane::ui {

// The rows a reader can reach, in the order the view lays them out, and the cell objects made for
// them so far. Read anew once the model or the view changed, at the next question or announcement.
class TreeAccessible::Table {
 public:
  Table(GtkTreeView* view, TreeAccessibleRows& rows) : view_(view), rows_(rows) {}
  ~Table();

  AtkObject* object();
  GtkTreeView* view() const { return view_; }
  TreeAccessibleRows& rows() const { return rows_; }

  int rowCount();
  int columnCount() const { return static_cast<int>(gtk_tree_view_get_n_columns(view_)); }
  // The cell of a shown row, made at the first call; a new reference. nullptr for none.
  AtkObject* refCell(int row, int column);
  // The row a cell of `identity` is on now; nullopt once it is gone.
  std::optional<int> rowOf(const std::string& identity);
  // The model's iterator of a shown row.
  GtkTreeIter* iterOf(int row) { return &shown_[static_cast<std::size_t>(row)].iter; }
  // The shown row's path; freed by the caller.
  GtkTreePath* pathOf(int row);
  int parentOf(int row) const { return shown_[static_cast<std::size_t>(row)].parent; }
  bool expandable(int row) const { return shown_[static_cast<std::size_t>(row)].expandable; }
  bool expanded(int row) const { return shown_[static_cast<std::size_t>(row)].expanded; }
  std::optional<int> selectedRow();
  // The row and column the keyboard is on.
  std::optional<std::pair<int, int>> cursorCell();
  // The shown row and column of a path and a column of the view (its first for none).
  std::optional<std::pair<int, int>> cellAt(GtkTreePath* path, GtkTreeViewColumn* column);
  // Whether any part of the row is inside the view's window.
  bool onScreen(int row);

 private:
  struct Shown {
    std::string identity;
    GtkTreeIter iter;
    int parent;
    bool expandable;
    bool expanded;
  };
  struct Announced {
    std::optional<std::pair<std::string, int>> focus;
    bool focused = false;
    std::optional<std::string> selected;
  };

  void connect();
  void changed(bool rows);
  void read();
  void readChildren(GtkTreeIter* parent, int parentRow);
  void dropGoneCells();
  AtkObject* cellIfMade(const std::string& identity, int column) const;
  void announce();
  void announceCells(bool rowsChanged);
  void announceSelection();
  void announceFocus();

  GtkTreeView* view_;
  TreeAccessibleRows& rows_;
  AtkObject* object_ = nullptr;
  std::vector<gulong> viewHandlers_;
  std::vector<gulong> modelHandlers_;
  GtkTreeModel* model_ = nullptr;

  bool stale_ = true;
  std::vector<Shown> shown_;
  std::unordered_map<std::string, int> rowByIdentity_;
  std::optional<int> selected_;
  // Strong references: a reader may hold a cell's path for as long as its row is shown.
  std::map<std::pair<std::string, int>, AtkObject*> cells_;

  guint announcement_ = 0;
  bool rowsChanged_ = false;
  Announced announced_;
};

}  // namespace torvane::ui
