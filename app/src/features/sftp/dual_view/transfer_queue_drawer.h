// The strip under a dual view's panes that lists its transfer queue: per item its direction, file
// name, progress (or, for a failed item, the failure's first line) and state, with a button that
// cancels a waiting or running item and retries a failed or cancelled one (a done one has none),
// under a header with "Clear completed". Only the button acts, clicked or pressed from the
// keyboard once the focus is on it; a name cut short is whole in its tooltip, a failed item's
// whole failure is in the tooltip and, with Enter on its state, in a popover. It takes no
// space while the queue is empty.
#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/cellrendererpixbuf.h>
#include <gtkmm/cellrendererprogress.h>
#include <gtkmm/cellrenderertext.h>
#include <gtkmm/label.h>
#include <gtkmm/liststore.h>
#include <gtkmm/popover.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/treeview.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/src/features/sftp/transfers/transfer_queue_provider.h"
#include "platform/state/provider_container.h"
#include "platform/state/subscription.h"
#include "platform/ui/named_icon_cell.h"

namespace torvane::app::features::sftp {

// What one row of the drawer shows.
struct TransferRowLook {
  std::string iconName;
  std::string name;
  // 0 to 1.
  double fraction = 0;
  std::string stateText;
  // "", "transfer-done", "transfer-failed" or "transfer-cancelled".
  std::string stateClass;
  // A failed item's failure: its first line, shown in place of the bar, and the whole text.
  std::string failureLine;
  std::string failure;
  // "Cancel transfer", "Retry" or, for a done item, nothing.
  std::string actionLabel;
  std::string actionIcon;

  bool operator==(const TransferRowLook&) const = default;
};

TransferRowLook transferRowLook(const TransferItem& item);

class TransferQueueDrawer : public Gtk::Box {
 public:
  // Named "sftp-transfer-drawer"; its rows "sftp-transfer-rows", the popover with a failure's
  // whole text "sftp-transfer-failure".
  TransferQueueDrawer(torvane::state::ProviderContainer& container,
                      TransferQueueProvider& provider);
  ~TransferQueueDrawer() override;

  std::vector<TransferRowLook> rowLooks() const;
  // The row's button: cancel or retry.
  void pressAction(std::size_t row);
  // The tooltip at (x, y) of the drawer's rows, in their coordinates; empty where there is none.
  std::string tooltipAt(int x, int y);

 protected:
  // The drawer, its border and header included, stands no taller than its cap; the rows scroll.
  void get_preferred_height_vfunc(int& minimum, int& natural) const override;
  void get_preferred_height_for_width_vfunc(int width, int& minimum, int& natural) const override;

 private:
  class Columns : public Gtk::TreeModelColumnRecord {
   public:
    Columns() {
      add(id);
      add(icon);
      add(name);
      add(percent);
      add(barShown);
      add(failed);
      add(failureLine);
      add(state);
      add(stateColour);
      add(action);
      add(actionName);
    }
    Gtk::TreeModelColumn<unsigned> id;
    Gtk::TreeModelColumn<Glib::ustring> icon;
    Gtk::TreeModelColumn<Glib::ustring> name;
    Gtk::TreeModelColumn<int> percent;
    Gtk::TreeModelColumn<bool> barShown;
    Gtk::TreeModelColumn<bool> failed;
    Gtk::TreeModelColumn<Glib::ustring> failureLine;
    Gtk::TreeModelColumn<Glib::ustring> state;
    Gtk::TreeModelColumn<Gdk::RGBA> stateColour;
    Gtk::TreeModelColumn<Glib::ustring> action;
    // The button's words, read by screen readers.
    Gtk::TreeModelColumn<Glib::ustring> actionName;
  };

  void render(const TransferQueueState& state);
  void fill(const Gtk::TreeModel::Row& row, const TransferItem& item);
  // Writes every row's texts and colours again, after a change of language or style.
  void refill();
  Gdk::RGBA colourOf(const std::string& stateClass);
  bool onPress(GdkEventButton* event);
  bool onKey(GdkEventKey* event);
  bool onTooltip(int x, int y, bool keyboard, const Glib::RefPtr<Gtk::Tooltip>& tooltip);
  // The row and column under (x, y) of the rows' bin window.
  std::optional<std::size_t> rowAt(int x, int y, Gtk::TreeViewColumn*& column);
  void showFailure(std::size_t row, Gtk::TreeViewColumn& column);
  void dropFailurePopover();
  std::string tooltipOf(std::size_t row, const Gtk::TreeViewColumn* column) const;
  void relabel();

  torvane::state::ProviderContainer& container_;
  TransferQueueProvider& provider_;
  torvane::state::Subscription subscription_;
  std::vector<TransferItem> items_;
  Columns columns_;
  Glib::RefPtr<Gtk::ListStore> store_;
  Gtk::Box header_{Gtk::ORIENTATION_HORIZONTAL};
  Gtk::Label title_;
  Gtk::Button clear_;
  Gtk::ScrolledWindow scroller_;
  Gtk::TreeView tree_;
  Gtk::CellRendererPixbuf directionCell_;
  Gtk::CellRendererText nameCell_;
  Gtk::CellRendererProgress progressCell_;
  Gtk::CellRendererText failureCell_;
  Gtk::CellRendererText stateCell_;
  ui::NamedIconCell actionCell_;
  Gtk::TreeViewColumn* nameColumn_ = nullptr;
  Gtk::TreeViewColumn* barColumn_ = nullptr;
  Gtk::TreeViewColumn* stateColumn_ = nullptr;
  Gtk::TreeViewColumn* actionColumn_ = nullptr;
  std::unique_ptr<Gtk::Popover> failurePopover_;
  Gtk::Label failureText_;
  sigc::connection rowsUnrealized_;
  // Hidden labels of the state classes, whose colours the theme decides.
  Gtk::Label doneSample_;
  Gtk::Label failedSample_;
  Gtk::Label cancelledSample_;
};

}  // namespace torvane::app::features::sftp
