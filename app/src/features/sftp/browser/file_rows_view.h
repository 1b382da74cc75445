// The rows of one folder, drawn from a model of their own so that ten thousand of them stay quick:
// an icon, a text and the row's action icons. Rows are dragged within the application as a token of
// the drag under way, and rows from the other pane are dropped onto the list or onto a folder row.
// Enter and a double click open a row, as in other views; the Menu key, Shift+F10 and a right click
// offer its actions.
#pragma once

#include <gtkmm/cellrendererpixbuf.h>
#include <gtkmm/cellrenderertext.h>
#include <gtkmm/menu.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/treeview.h>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/src/features/sftp/browser/file_rows_model.h"
#include "platform/ui/named_icon_cell.h"

namespace torvane::app::features::sftp {

enum class RowAction { preview, download, remove, upload };

struct RowLook {
  std::string iconName;
  // Pango markup of the row's text.
  std::string markup;
  // The action icons the row shows, in the view's column order.
  std::vector<RowAction> actions;
  bool draggable = false;
  // Whether rows from the other pane dropped on it go into it (a folder).
  bool dropInto = false;
};

struct ActionColumn {
  RowAction action;
  std::string iconName;
  // The tooltip and menu label, in the active language.
  std::string (*label)();
  // Offered only in the row's menu (the Menu key, a right click, Enter on a file), with no icon
  // in the row: what the pointer does by dragging.
  bool menuOnly = false;
};

class FileRowsView : public Gtk::ScrolledWindow {
 public:
  // `dragTarget` is what the rows carry; `dropTarget` what the view takes from the other pane.
  FileRowsView(std::vector<ActionColumn> actions, std::string dragTarget, std::string dropTarget);
  ~FileRowsView() override;

  // The indices of the rows shown, in order.
  std::vector<std::size_t> shownRows() const;
  std::size_t shownCount() const;
  // What the row of that index shows.
  virtual RowLook lookOf(std::size_t index) const = 0;
  // What a double click on the row (or Enter) does, and what one of its shown actions does.
  void activateRow(std::size_t index);
  void chooseAction(std::size_t index, RowAction action);

 protected:
  // The owner's entries are numbered 0 … count − 1; `keys` (one per entry, or none) are what the
  // filter compares, and only the entries whose key holds `foldedQuery` are shown.
  void resetRows(std::size_t count, std::vector<std::string> keys = {},
                 std::string foldedQuery = {});
  // Only the rows whose key holds `foldedQuery`; all for an empty one.
  void filterRows(std::string foldedQuery);
  // Draws the rows again (their looks changed).
  void redrawRows();

  virtual void activated(std::size_t index) = 0;
  virtual void actionChosen(std::size_t index, RowAction action) = 0;
  // The token of the drag of that row, and what withdraws it when the drag ends.
  struct DragOffer {
    std::string token;
    std::function<void()> withdraw;
  };
  virtual DragOffer dragStarted(std::size_t index) = 0;
  // A token of the other pane dropped on the list (no row) or on a row that takes drops.
  virtual void dropped(std::optional<std::size_t> intoRow, const std::string& token) = 0;
  // The text on the card the pointer carries.
  virtual std::string dragLabel(std::size_t index) const = 0;

 public:
  // Rows of the other pane dropped anywhere on `area`, a widget around the view that shows the
  // pane's other pages in its place (an empty folder, a listing under way, a failure), go into
  // the list's folder, as a drop on the list outside its rows does: the whole pane takes drops,
  // whatever it shows. The area is highlighted while one is over it.
  void takeDropsAround(Gtk::Widget& area);
  // What the view does with a drop's data; the drop handlers and the tests call it.
  void receiveDrop(std::optional<std::size_t> intoRow, const std::string& token);
  // The row under (x, y) of the tree that takes drops into it, if any.
  std::optional<std::size_t> dropRowAt(int x, int y) const;
  // Opens the row's actions as a menu at the pointer or under the row.
  void offerActions(std::size_t index, const GdkEvent* event);

 private:
  std::optional<std::size_t> indexOf(const Gtk::TreeModel::Path& path) const;
  std::optional<std::size_t> indexAt(int x, int y, Gtk::TreeViewColumn** column) const;
  void drawIcon(Gtk::CellRenderer* renderer, const Gtk::TreeModel::const_iterator& row);
  void drawText(Gtk::CellRenderer* renderer, const Gtk::TreeModel::const_iterator& row);
  void drawAction(Gtk::CellRenderer* renderer, const Gtk::TreeModel::const_iterator& row,
                  std::size_t column);
  bool onPress(GdkEventButton* event);
  bool onKey(GdkEventKey* event);
  bool onTooltip(int x, int y, bool keyboard, const Glib::RefPtr<Gtk::Tooltip>& tooltip);
  void onDragBegin(const Glib::RefPtr<Gdk::DragContext>& context);
  void onDragDataGet(const Glib::RefPtr<Gdk::DragContext>& context, Gtk::SelectionData& data,
                     guint info, guint time);
  void onDragEnd(const Glib::RefPtr<Gdk::DragContext>& context);
  bool onDragMotion(const Glib::RefPtr<Gdk::DragContext>& context, int x, int y, guint time);
  void onDragLeave(const Glib::RefPtr<Gdk::DragContext>& context, guint time);
  bool onDragDrop(const Glib::RefPtr<Gdk::DragContext>& context, int x, int y, guint time);
  void onDragDataReceived(const Glib::RefPtr<Gdk::DragContext>& context, int x, int y,
                          const Gtk::SelectionData& data, guint info, guint time);
  bool offersOurDrop(const Glib::RefPtr<Gdk::DragContext>& context);
  bool onAreaDragMotion(const Glib::RefPtr<Gdk::DragContext>& context, int x, int y, guint time,
                        Gtk::Widget* area);
  void onAreaDragLeave(const Glib::RefPtr<Gdk::DragContext>& context, guint time,
                       Gtk::Widget* area);
  bool onAreaDragDrop(const Glib::RefPtr<Gdk::DragContext>& context, int x, int y, guint time,
                      Gtk::Widget* area);
  void onAreaDragDataReceived(const Glib::RefPtr<Gdk::DragContext>& context, int x, int y,
                              const Gtk::SelectionData& data, guint info, guint time,
                              Gtk::Widget* area);
  void showDropHighlight(std::optional<std::size_t> row, int x, int y);
  void clearDropHighlight();
  void setDragSourceFor(std::optional<std::size_t> index);

  // Those with an icon column, in the view's order; then those offered in the menu alone.
  std::vector<ActionColumn> actions_;
  std::vector<ActionColumn> menuActions_;
  std::string dragTarget_;
  std::string dropTarget_;
  FileRowsModel rows_;
  Gtk::TreeView tree_;
  Gtk::CellRendererPixbuf iconCell_;
  Gtk::CellRendererText textCell_;
  std::vector<std::unique_ptr<ui::NamedIconCell>> actionCells_;
  std::vector<Gtk::TreeViewColumn*> actionViewColumns_;
  std::optional<std::size_t> pressedRow_;
  std::optional<std::size_t> draggedRow_;
  DragOffer drag_;
  std::optional<std::size_t> dropRow_;
  bool dragSourceOn_ = false;
  std::unique_ptr<Gtk::Menu> menu_;
};

}  // namespace torvane::app::features::sftp
