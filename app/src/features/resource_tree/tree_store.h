// The tree's store: one row per layout row, holding plain values (kind, key, texts, colour,
// flags). Pictures are drawn from them only for the rows on screen, so filling stays cheap.
#pragma once

#include <gtkmm/treemodelcolumn.h>
#include <gtkmm/treestore.h>

#include <vector>

#include "app/src/features/resource_tree/tree_layout.h"

namespace torvane::app {

class TreeStoreColumns : public Gtk::TreeModelColumnRecord {
 public:
  TreeStoreColumns();

  Gtk::TreeModelColumn<int> kind;  // a TreeRowKind
  Gtk::TreeModelColumn<Glib::ustring> key;
  Gtk::TreeModelColumn<Glib::ustring> title;
  Gtk::TreeModelColumn<Glib::ustring> subtitle;
  Gtk::TreeModelColumn<guint> colour;
  Gtk::TreeModelColumn<int> tone;  // an InstanceTone
  Gtk::TreeModelColumn<bool> tunnelled;
  Gtk::TreeModelColumn<bool> favourite;
  Gtk::TreeModelColumn<bool> selected;
  Gtk::TreeModelColumn<bool> activeAccount;
  // The row's place in the layout it was filled from.
  Gtk::TreeModelColumn<int> rowIndex;
};

const TreeStoreColumns& treeStoreColumns();

Glib::RefPtr<Gtk::TreeStore> createTreeStore();

// Empties the store and appends the rows, children under the row before them one level up.
void fillTreeStore(const Glib::RefPtr<Gtk::TreeStore>& store, const std::vector<TreeRow>& rows);

// Both lists hold the same kinds and keys at the same places.
bool sameShape(const std::vector<TreeRow>& previous, const std::vector<TreeRow>& next);

// For a store filled from `previous`: rewrites only the rows whose values differ in `next`, which
// has the same shape.
void updateTreeStore(const Glib::RefPtr<Gtk::TreeStore>& store,
                     const std::vector<TreeRow>& previous, const std::vector<TreeRow>& next);

}  // namespace torvane::app
