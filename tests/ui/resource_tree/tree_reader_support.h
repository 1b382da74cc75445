// What a screen reader finds of the resource tree through the accessibility interfaces, read in
// process as the bridge reads them for a reader, and what the tree tells it meanwhile.
#pragma once

#include <atk/atk.h>

#include <string>
#include <vector>

#include "app/src/features/resource_tree/instance_tree_view.h"

namespace torvane::app::features::resource_tree {

struct ReadRow {
  std::string name;
  int objectsBelow;  // accessible objects inside the row's cell
};

// The main column's cell of every row, as a screen reader reads it.
std::vector<ReadRow> readRows(InstanceTreeView& view);

// The first line of each name.
std::vector<std::string> firstLines(const std::vector<ReadRow>& rows);

// The main column's cell of the row whose name starts with the line `title`; a new reference,
// nullptr for none.
AtkObject* refCellTitled(InstanceTreeView& view, const std::string& title);

bool hasState(AtkObject* object, AtkStateType state);

// Holds a reference to a cell, as a reader holds the objects it was given.
struct HeldCell {
  explicit HeldCell(AtkObject* held) : cell(held) {}
  ~HeldCell() {
    if (cell) g_object_unref(cell);
  }
  HeldCell(const HeldCell&) = delete;
  HeldCell& operator=(const HeldCell&) = delete;
  AtkObject* cell;
};

// What the tree and its cells tell assistive technology while this lives, counted by signal
// ("children-changed", "model-changed", "state-change:selected", "active-descendant-changed" ...),
// as the bridge hears them.
class ReaderEvents {
 public:
  explicit ReaderEvents(InstanceTreeView& view);
  ~ReaderEvents();
  ReaderEvents(const ReaderEvents&) = delete;
  ReaderEvents& operator=(const ReaderEvents&) = delete;

  // Of a signal with any detail ("state-change"), or with that one ("state-change:selected").
  int count(const std::string& signal) const;
  // The first line of the name of each cell announced as the active descendant.
  std::vector<std::string> activeDescendants;

 private:
  static gboolean hear(GSignalInvocationHint* hint, guint count, const GValue* values,
                       gpointer self);

  AtkObject* tree_;
  std::vector<std::pair<guint, gulong>> hooks_;
  std::vector<std::string> heard_;
};

}  // namespace torvane::app::features::resource_tree
