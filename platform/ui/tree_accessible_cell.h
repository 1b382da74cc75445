// The objects a reader finds in a tree view's rows, one a cell: made only when a reader asks for
// one, they answer from the rows' table for as long as their row is shown.
#pragma once

#include <atk/atk.h>
#include <gtk/gtk.h>

#include <string>

#include "platform/ui/tree_accessible.h"

namespace torvane::ui {

struct TorvaneTreeCell {
  AtkObject parent;
  // nullptr once the row is gone or the view is.
  TreeAccessible::Table* table;
  std::string* identity;
  int column;
  std::string* name;
  // What readers were last told.
  bool toldExpanded;
  bool toldSelected;
};

inline TorvaneTreeCell* asCell(gpointer object) {
  return reinterpret_cast<TorvaneTreeCell*>(object);
}

// A new cell of the view's `column`, for the caller to place on a row; one of a column that draws
// a picture is a picture for readers.
TorvaneTreeCell* newTreeCell(GtkTreeView* view, int column);

// Whether the cell is in the column that shows the rows' expanders.
bool isExpanderCell(TorvaneTreeCell* cell);

}  // namespace torvane::ui
