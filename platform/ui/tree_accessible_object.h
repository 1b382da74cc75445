// The tree view's own object for readers: of the toolkit's kind, but what readers ask of it is
// answered from the rows' table.
#pragma once

#include <atk/atk.h>
#include <gtk/gtk.h>

#include "platform/ui/tree_accessible.h"

namespace torvane::ui {

// The view's object, answering from `table`; a new reference.
AtkObject* newTreeObject(GtkTreeView* view, TreeAccessible::Table* table);

// The table is going: from now on the object answers as one of no view, for as long as a reader
// holds it.
void detachTreeObject(AtkObject* object);

}  // namespace torvane::ui
