// The resource tree's rows: one tree view over our own tree model, drawn by cell renderers, so
// thousands of instances cost no widgets. Group rows start expanded; a group the user collapsed
// stays collapsed through later layouts.
#pragma once

#include <gtkmm/cellrendererpixbuf.h>
#include <gtkmm/treeview.h>
#include <gtkmm/treeviewcolumn.h>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/src/features/resource_tree/instance_tree_model.h"
#include "app/src/features/resource_tree/loaded_instances.h"
#include "app/src/features/resource_tree/row_cell_renderer.h"
#include "app/src/features/resource_tree/row_pictures.h"
#include "app/src/features/resource_tree/tree_layout.h"
#include "platform/ui/tree_accessible.h"

namespace torvane::app::features::resource_tree {

class InstanceTreeView : public Gtk::TreeView, private ui::TreeAccessibleRows {
 public:
  // The text colours of the rows, as "#rrggbb", taken from the theme.
  struct TextColours {
    std::string subtitle;
    std::string tunnelled;
    std::string activeBackground;
    std::string activeText;
  };
  // The theme's colours of the rows' pictures.
  struct PictureColours {
    ui::Argb tunnelled;
    ui::Argb running;
    ui::Argb idle;
    ui::Argb star;
    ui::Argb starOff;
    ui::Argb secondary;

    ui::Argb of(InstanceTone tone) const;
  };

  InstanceTreeView();
  ~InstanceTreeView() override;

  // Shows the layout's rows, touching only those that differ from the ones shown.
  void display(TreeLayout layout);

  const InstanceTreeModel& model() const { return model_; }
  // The path of the row with that key (a group's or an instance's).
  std::optional<Gtk::TreePath> pathOf(const std::string& key) const { return model_.pathOf(key); }
  Gtk::TreeViewColumn& starColumn() { return starColumn_; }

  // A primary click (or Enter) on an instance or favourite row.
  sigc::signal<void(state::ProjectAwareInstance)>& signalInstanceChosen() {
    return instanceChosen_;
  }
  // A click on a row's star, or Enter on it (Right moves the keyboard onto it), with the
  // instance key.
  sigc::signal<void(std::string)>& signalStarPressed() { return starPressed_; }
  // A secondary-button release on an instance row, or the Menu key or Shift+F10 on the row the
  // keyboard is on, at (x, y) of this widget.
  sigc::signal<void(state::ProjectAwareInstance, int, int)>& signalMenuRequested() {
    return menuRequested_;
  }
  // A key moved the keyboard onto another row: the instance of an instance or favourite row,
  // nothing for a group row. The selection goes with it, as in every list.
  sigc::signal<void(std::optional<state::ProjectAwareInstance>)>& signalKeyMoved() {
    return keyMoved_;
  }

 protected:
  bool on_button_press_event(GdkEventButton* event) override;
  bool on_button_release_event(GdkEventButton* event) override;
  bool on_key_press_event(GdkEventKey* event) override;
  void on_row_activated(const Gtk::TreeModel::Path& path, Gtk::TreeViewColumn* column) override;
  void on_row_expanded(const Gtk::TreeModel::iterator& iter,
                       const Gtk::TreeModel::Path& path) override;
  void on_row_collapsed(const Gtk::TreeModel::iterator& iter,
                        const Gtk::TreeModel::Path& path) override;
  void on_style_updated() override;
  // Our own object for screen readers: a search tells them of its changed rows as one change.
  Glib::RefPtr<Atk::Object> get_accessible_vfunc() override;

 private:
  struct Hit {
    const TreeRow* row = nullptr;
    Gtk::TreePath path;
    bool onStar = false;
  };

  bool onPopupMenu();
  bool onQueryTooltip(int x, int y, bool keyboardTooltip,
                      const Glib::RefPtr<Gtk::Tooltip>& tooltip);
  std::optional<std::string> cursorRowKey();
  // Puts the cursor back on the row of that key when it left it.
  void keepCursorOn(const std::optional<std::string>& key);
  // A selection made elsewhere (a click, the history, a menu) takes the keyboard along, so that
  // the Menu key and Enter act on the row shown selected.
  void followSelection(const std::optional<std::string>& selected);
  // Shows the merged rows by telling the view of each change.
  void tell(TreeMerge merge, const std::optional<std::string>& cursorKey,
            const std::vector<std::string>& onScreen);
  // Shows the merged rows laid out anew, as many changes are quicker shown.
  void refill(TreeMerge merge, const std::optional<std::string>& cursorKey,
              const std::vector<std::string>& onScreen);
  // The reader's place: the first row that was on screen and stays comes to the top; with none
  // staying, the tree shows from its start.
  void keepOnTop(const std::vector<std::string>& onScreen);
  // Shows the tree from its first row.
  void showFromStart();
  // The first row whose top edge is on screen.
  std::optional<Gtk::TreePath> topRow();
  // The keys of the rows on screen, from `path` down.
  std::vector<std::string> keysOnScreen(Gtk::TreePath path);
  // Moves to the next row the view lays out; false after the last.
  bool nextShown(Gtk::TreePath& path);
  // Expands the group rows among the children of `parent` (the top level for none) that the user
  // did not collapse.
  void expandChildren(GtkTreeIter* parent);
  std::optional<Hit> rowAt(double binX, double binY);
  const TreeRow* rowOf(const Gtk::TreeModel::const_iterator& iter) const;
  const state::ProjectAwareInstance& instanceOf(const TreeRow& row) const;
  void measureRowHeight();
  void readTextColours();

  Glib::RefPtr<Gdk::Pixbuf> leadingPicture(const TreeRow& row);
  Glib::RefPtr<Gdk::Pixbuf> markPicture(const TreeRow& row);
  void drawRow(Gtk::CellRenderer* cell, const Gtk::TreeModel::iterator& iter);
  void drawStar(Gtk::CellRenderer* cell, const Gtk::TreeModel::iterator& iter);
  void highlight(Gtk::CellRenderer& cell, const TreeRow& row) const;

  std::string rowIdentity(GtkTreeIter* iter) override;
  std::string cellName(GtkTreeIter* iter, int column) override;
  bool rowSelected(GtkTreeIter* iter) override;

  InstanceTreeModel model_;
  // What the shown rows point into and view.
  LoadedInstances instances_;
  std::shared_ptr<const std::deque<std::string>> texts_;
  // Keys of the groups the user collapsed.
  std::set<std::string, std::less<>> collapsed_;
  // Set while the view itself expands rows, so that is not taken for the user's doing.
  bool expandingFromCode_ = false;
  // The key of the row last shown selected.
  std::optional<std::string> shownSelection_;

  RowPictures pictures_;
  TextColours textColours_;
  PictureColours pictureColours_{};
  Gtk::TreeViewColumn mainColumn_;
  Gtk::TreeViewColumn starColumn_;
  RowCellRenderer rowCell_;
  Gtk::CellRendererPixbuf starCell_;
  ui::TreeAccessible accessible_{*this, *this};

  sigc::signal<void(state::ProjectAwareInstance)> instanceChosen_;
  sigc::signal<void(std::string)> starPressed_;
  sigc::signal<void(state::ProjectAwareInstance, int, int)> menuRequested_;
  sigc::signal<void(std::optional<state::ProjectAwareInstance>)> keyMoved_;
};

}  // namespace torvane::app::features::resource_tree
