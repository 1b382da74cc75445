// The queue's drawer: hidden while empty, one row per item with its name, bar, state and button,
// in both languages, with outside names and failures shown escaped.
#include "app/src/features/sftp/dual_view/transfer_queue_drawer.h"

#include <gdk/gdkkeysyms.h>
#include <gtkmm/popover.h>
#include <gtkmm/scrolledwindow.h>

#include <memory>

#include "app/src/features/sftp/transfers/transfer_queue_provider.h"
#include "platform/ui/widget_search.h"
#include "tests/fixtures/support/file_text.h"
#include "tests/fixtures/ui_support/hostile_texts.h"
#include "tests/fixtures/ui_support/ui_test_support.h"
#include "tests/ui/sftp/sftp_screen_fixture.h"

namespace torvane::app::features::sftp {
namespace {

// Builds a queue item with a fixed local path and the given status and progress; its other fields
// keep their defaults. remote defaults to a file named report.pdf.
TransferItem item(uint32_t id, TransferStatus status, int64_t size, int64_t transferred,
                  TransferDirection direction = TransferDirection::upload,
                  const std::string& remote = "/home/ada/report.pdf") {
  TransferItem made;
  made.id = id;
  made.localPath = "/tmp/x";
  made.remotePath = remote;
  made.direction = direction;
  made.size = size;
  made.status = status;
  made.transferred = transferred;
  return made;
}

// Takes the item by value and returns the copy with its error set.
TransferItem withError(TransferItem made, const std::string& error) {
  made.error = error;
  return made;
}

TEST(TransferRowLookTest, EachStatusHasItsBarTextAndButton) {
  // fraction, text, styleClass and action are what the look must give. failureLine is the first
  // line of the error shown in place of the bar, and is empty when there is none.
  struct Case {
    TransferItem item;
    double fraction;
    const char* text;
    const char* styleClass;
    const char* action;
    const char* failureLine;
  };
  // The error wraps its text in NativeError(...); the look must drop the wrapper and keep both
  // lines.
  const std::string failure = "NativeError(sftp open: Permission denied\nremote: /srv/report.pdf)";
  const std::vector<Case> cases = {
      {item(1, TransferStatus::queued, 10, 5), 0, "waiting", "", "Cancel transfer", ""},
      {item(2, TransferStatus::active, 200, 50), 0.25, "25%", "", "Cancel transfer", ""},
      {item(3, TransferStatus::active, 0, 0), 0, "0%", "", "Cancel transfer", ""},
      {item(4, TransferStatus::active, 10, 99), 1, "100%", "", "Cancel transfer", ""},
      {item(5, TransferStatus::active, 8, 5), 0.625, "63%", "", "Cancel transfer", ""},
      // A file that arrived has nothing to redo.
      {item(6, TransferStatus::done, 10, 3), 1, "done", "transfer-done", "", ""},
      {withError(item(7, TransferStatus::failed, 10, 3), failure), 0, "failed", "transfer-failed",
       "Retry", "sftp open: Permission denied"},
      // A cancelled item keeps the failure of an earlier run, which is not its outcome.
      {withError(item(8, TransferStatus::cancelled, 10, 3), failure), 0, "cancelled",
       "transfer-cancelled", "Retry", ""},
      // Retried after a failure and now running.
      {withError(item(9, TransferStatus::active, 10, 5), failure), 0.5, "50%", "",
       "Cancel transfer", ""},
  };
  for (const Case& c : cases) {
    const TransferRowLook look = transferRowLook(c.item);
    // Worked values: 50 of 200 is 0.25, shown as 25%. 5 of 8 is 0.625, rounded to 63%. 99 of 10 is
    // capped at 1 and 100%. A size of 0 gives 0 and 0%.
    EXPECT_DOUBLE_EQ(look.fraction, c.fraction) << c.item.id;
    EXPECT_EQ(look.stateText, c.text) << c.item.id;
    EXPECT_EQ(look.stateClass, c.styleClass) << c.item.id;
    EXPECT_EQ(look.actionLabel, c.action) << c.item.id;
    EXPECT_EQ(look.failureLine, c.failureLine) << c.item.id;
    // The whole text, without the wrapper that names the failure's kind in the program.
    EXPECT_EQ(look.failure,
              *c.failureLine ? "sftp open: Permission denied\nremote: /srv/report.pdf" : "")
        << c.item.id;
    EXPECT_EQ(look.name, "report.pdf");
  }
  // The name is the last part of the remote path; a path that ends in a slash gives an empty name.
  EXPECT_EQ(transferRowLook(item(9, TransferStatus::queued, 1, 0, TransferDirection::download,
                                 "/var/log/syslog"))
                .name,
            "syslog");
  EXPECT_EQ(transferRowLook(
                item(9, TransferStatus::queued, 1, 0, TransferDirection::download, "/var/log/"))
                .name,
            "");
  // Uploads and downloads show different icons.
  EXPECT_NE(
      transferRowLook(item(1, TransferStatus::queued, 1, 0)).iconName,
      transferRowLook(item(1, TransferStatus::queued, 1, 0, TransferDirection::download)).iconName);
}

class TransferDrawerTest : public SftpScreenTest {
 protected:
  TransferDrawerTest() {
    // Transfers are held, so each stays running until the test completes it or fails it through
    // the fake.
    remote_->holdTransfers(true);
    // provider_ is a member initialised before the constructor body, so it exists when the drawer
    // is built on it.
    drawer_ = std::make_unique<TransferQueueDrawer>(container(), provider_);
    page_.pack_end(*drawer_, Gtk::PACK_SHRINK);
    show(page_);
  }
  TransferQueueNotifier& queue() { return container().notifier(provider_); }
  Gtk::TreeView& rows() { return *dynamic_cast<Gtk::TreeView*>(byName("sftp-transfer-rows")); }

  // An item of a real file, so that the fake copies it when its transfer completes.
  TransferItem realItem(uint32_t id, const std::string& name) {
    // The source is written in the remote home as source-name and the target is name in the same
    // folder, so a completed transfer leaves a real copy.
    fixtures::writeFile(home_ / ("source-" + name), "x");
    TransferItem made =
        item(id, TransferStatus::queued, 1, 0, TransferDirection::upload, (home_ / name).string());
    made.localPath = (home_ / ("source-" + name)).string();
    return made;
  }

  // A transfer's failure reaches its row through the queue on a later turn of the main loop, which
  // a loaded machine may take longer to come to than a few rounds of what is pending.
  void awaitFailedRow(std::size_t row) {
    ASSERT_TRUE(pumpUntil([&] {
      // The looks are read again on each round, because the row may not exist yet when the failure
      // is reported.
      const auto looks = drawer_->rowLooks();
      return looks.size() > row && looks[row].stateClass == "transfer-failed";
    }));
    settle();
  }

  // Row 0 done, row 1 running.
  void oneDoneOneRunning() {
    queue().enqueue({realItem(1, "a.bin"), realItem(2, "b.bin")});
    // With one transfer at a time, only a.bin starts. Completing it lets b.bin start, which makes
    // two transfers in all.
    ASSERT_TRUE(pumpUntil([&] { return remote_->transfers().size() == 1; }));
    remote_->complete(*remote_->transfers()[0]);
    ASSERT_TRUE(pumpUntil([&] { return remote_->transfers().size() == 2; }));
    settle();
  }

  // What the cells of column `column` show for row `row`: the texts of its visible renderers.
  std::vector<std::string> shownTexts(int row, int column) {
    // The column's renderers are filled for the asked row by hand, because otherwise they hold
    // whatever row they drew last.
    Gtk::TreeViewColumn* shown = rows().get_column(column);
    const Gtk::TreeModel::iterator at = rows().get_model()->children()[row];
    shown->cell_set_cell_data(rows().get_model(), at, false, false);
    std::vector<std::string> texts;
    for (Gtk::CellRenderer* cell : shown->get_cells()) {
      // Hidden renderers are skipped, so a column that swaps its bar for a failure text gives only
      // what is visible.
      if (!cell->property_visible()) continue;
      if (auto* text = dynamic_cast<Gtk::CellRendererText*>(cell)) {
        texts.push_back(text->property_text().get_value());
      } else if (dynamic_cast<Gtk::CellRendererProgress*>(cell) != nullptr) {
        // The progress renderer has no text to compare, so it shows as the marker <bar>.
        texts.push_back("<bar>");
      }
    }
    return texts;
  }

  // A press of the primary button (or its release, or the double click that follows two presses)
  // at the middle of a cell, delivered to the rows' own window as the pointer would.
  void pressCell(int row, int column, GdkEventType type = GDK_BUTTON_PRESS) {
    Gdk::Rectangle cell;
    // The cell area is known only once the bin window is viewable and laid out; a zero width means
    // not yet.
    ASSERT_TRUE(pumpUntil([&] {
      const Glib::RefPtr<Gdk::Window> bin = rows().get_bin_window();
      if (!bin || !gdk_window_is_viewable(bin->gobj())) return false;
      rows().get_cell_area(Gtk::TreeModel::Path(std::to_string(row)), *rows().get_column(column),
                           cell);
      return cell.get_width() > 0;
    }));
    GdkEvent* event = gdk_event_new(type);
    GdkWindow* bin = rows().get_bin_window()->gobj();
    // The event takes its own reference to the window, which gdk_event_free releases.
    event->button.window = GDK_WINDOW(g_object_ref(bin));
    event->button.send_event = TRUE;
    event->button.time = GDK_CURRENT_TIME;
    // The middle of the cell, in the coordinates of the bin window the event names.
    event->button.x = cell.get_x() + cell.get_width() / 2.0;
    event->button.y = cell.get_y() + cell.get_height() / 2.0;
    event->button.button = 1;
    gdk_event_set_device(
        event, gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_display_get_default())));
    // The event goes straight to the tree view, not through the display, so the real pointer never
    // moves.
    gtk_propagate_event(GTK_WIDGET(rows().gobj()), event);
    gdk_event_free(event);
    settle();
  }
  void doubleClick(int row, int column) {
    // Press, release, press, the double-click event that GDK adds after the second press, then
    // release.
    pressCell(row, column);
    pressCell(row, column, GDK_BUTTON_RELEASE);
    pressCell(row, column);
    pressCell(row, column, GDK_2BUTTON_PRESS);
    pressCell(row, column, GDK_BUTTON_RELEASE);
  }
  void key(guint keyval) { ui::testing::pressKey(rows(), keyval); }
  // The row the keyboard is on; -1 when none.
  int cursorRow() {
    Gtk::TreeModel::Path path;
    Gtk::TreeViewColumn* column = nullptr;
    rows().get_cursor(path, column);
    // The first index of the cursor path is the row; an empty path means there is no cursor.
    return path.empty() ? -1 : path.front();
  }
  // The colour the state column shows for the row.
  Gdk::RGBA stateColour(int row) {
    // Column 3 is the state column.
    Gtk::TreeViewColumn* shown = rows().get_column(3);
    shown->cell_set_cell_data(rows().get_model(), rows().get_model()->children()[row], false,
                              false);
    for (Gtk::CellRenderer* cell : shown->get_cells()) {
      if (auto* text = dynamic_cast<Gtk::CellRendererText*>(cell)) {
        return text->property_foreground_rgba().get_value();
      }
    }
    // A default colour when the column has no text renderer.
    return {};
  }

  // One at a time, so that a second row shows a waiting item.
  TransferQueueProvider& provider_ = createTransferQueueProvider(remote_, 1);
  Gtk::Box page_{Gtk::ORIENTATION_VERTICAL};
  std::unique_ptr<TransferQueueDrawer> drawer_;
};

TEST_F(TransferDrawerTest, AnEmptyQueueTakesNoSpace) {
  // The drawer starts hidden, with nothing queued.
  EXPECT_FALSE(drawer_->get_visible());
  queue().enqueue({item(1, TransferStatus::queued, 10, 0)});
  settle();
  EXPECT_TRUE(drawer_->get_visible());
  EXPECT_EQ(ui::textOf(*byName("sftp-transfer-title")), "Transfer queue");
  EXPECT_EQ(ui::textOf(*byName("sftp-clear-completed")), "Clear completed");
}

TEST_F(TransferDrawerTest, TheButtonCancelsARunningItemAndRetriesAFinishedOne) {
  // With one transfer at a time, item 1 runs at 0% and item 2 waits.
  queue().enqueue({item(1, TransferStatus::queued, 10, 0), item(2, TransferStatus::queued, 10, 0)});
  settle();
  ASSERT_EQ(drawer_->rowLooks().size(), 2u);
  EXPECT_EQ(drawer_->rowLooks()[0].stateText, "0%");
  EXPECT_EQ(drawer_->rowLooks()[1].stateText, "waiting");
  // Cancelling the waiting item never reaches the fake, so only id 1 shows up later in
  // cancelled().
  drawer_->pressAction(1);
  settle();
  EXPECT_EQ(drawer_->rowLooks()[1].stateClass, "transfer-cancelled");
  // Row 0 is running, so its button asks the fake to cancel transfer 1.
  drawer_->pressAction(0);
  settle();
  EXPECT_EQ(remote_->cancelled(), std::vector<uint32_t>{1});
  // Once transfer 1 ends, row 1's Retry starts item 2 as the fake's second transfer.
  remote_->fail(*remote_->transfers()[0], "cancelled");
  settle();
  drawer_->pressAction(1);
  ASSERT_TRUE(pumpUntil([&] { return remote_->transfers().size() == 2; })) << "retried";
  // An item that went meanwhile does not bring its failure into the toolkit.
  queue().clearCompleted();
  // No row is left at index 7 after the clear; the press must do nothing.
  drawer_->pressAction(7);
  settle();
}

TEST_F(TransferDrawerTest, ScreenReadersHearWhatEachRowsButtonDoes) {
  oneDoneOneRunning();
  ASSERT_TRUE(ui::testing::drawFrames(rows()));
  std::vector<std::string> buttons;
  // The last cell read for each row is the text of its button.
  for (const auto& cells : ui::testing::readCells(rows())) buttons.push_back(cells.back());
  std::vector<std::string> labels;
  for (const TransferRowLook& look : drawer_->rowLooks()) labels.push_back(look.actionLabel);
  ASSERT_EQ(labels.size(), 2u);
  EXPECT_NE(labels[0], labels[1]) << "a finished row and a running one offer different things";
  EXPECT_EQ(buttons, labels);
}

TEST_F(TransferDrawerTest, AFailedRowSaysWhyInPlaceOfItsBarAndACancelledOneDiffers) {
  queue().enqueue({realItem(1, "a.bin"), realItem(2, "b.bin"), realItem(3, "c.bin")});
  ASSERT_TRUE(pumpUntil([&] { return remote_->transfers().size() == 1; }));
  // Item 1 fails and item 2 starts. Item 2 is then cancelled through its button and ended by the
  // fake, which lets item 3 start.
  remote_->fail(*remote_->transfers()[0], "sftp open: Permission denied\nremote path: /srv/a.bin");
  ASSERT_TRUE(pumpUntil([&] { return remote_->transfers().size() == 2; }));
  drawer_->pressAction(1);
  remote_->fail(*remote_->transfers()[1], "cancelled");
  ASSERT_TRUE(pumpUntil([&] { return remote_->transfers().size() == 3; }));
  settle();
  // The columns: direction, name, bar or failure, state, button.
  EXPECT_EQ(shownTexts(0, 2), std::vector<std::string>{"sftp open: Permission denied"});
  EXPECT_EQ(shownTexts(0, 3), std::vector<std::string>{"failed"});
  EXPECT_EQ(shownTexts(1, 2), std::vector<std::string>{"<bar>"});
  EXPECT_EQ(shownTexts(1, 3), std::vector<std::string>{"cancelled"});
  EXPECT_EQ(shownTexts(2, 2), std::vector<std::string>{"<bar>"});

  // The whole failure is one click away.
  pressCell(0, 2);
  auto* popover =
      dynamic_cast<Gtk::Popover*>(ui::findByName(*rows().get_toplevel(), "sftp-transfer-failure"));
  ASSERT_NE(popover, nullptr);
  ASSERT_TRUE(pumpUntil([&] { return popover->get_visible(); }));
  EXPECT_NE(ui::findByText(*popover, "sftp open: Permission denied\nremote path: /srv/a.bin"),
            nullptr);
  // The click opened the popover and started no new transfer.
  EXPECT_EQ(remote_->transfers().size(), 3u) << "nothing retried";
}

TEST_F(TransferDrawerTest, ADoubleClickOnARowRunsNothing) {
  ASSERT_NO_FATAL_FAILURE(oneDoneOneRunning());
  // Double clicks on every column except the button's, on the done row and on the running row.
  for (int column : {0, 1, 2, 3}) {
    doubleClick(0, column);
    doubleClick(1, column);
  }
  EXPECT_EQ(remote_->transfers().size(), 2u) << "the done file was not sent again";
  EXPECT_TRUE(remote_->cancelled().empty()) << "the running one was not cancelled";
  EXPECT_EQ(drawer_->rowLooks()[0].stateText, "done");
  EXPECT_EQ(drawer_->rowLooks()[1].stateText, "0%");

  // A done row has no button to press: its place sends nothing again.
  pressCell(0, 4);
  settle();
  EXPECT_EQ(remote_->transfers().size(), 2u);
  EXPECT_EQ(drawer_->rowLooks()[0].stateText, "done");
  // A click on the button itself acts, once per press.
  pressCell(1, 4);
  // A single press on row 1's button cancels transfer 2 exactly once.
  ASSERT_TRUE(pumpUntil([&] { return remote_->cancelled().size() == 1; }));
  settle();
  EXPECT_EQ(remote_->cancelled(), std::vector<uint32_t>{2});
}

TEST_F(TransferDrawerTest, ANameCutShortIsWholeInItsTooltip) {
  // A name far wider than the drawer, so its cell has to cut it short.
  const std::string name =
      "informe-anual-2024-version-definitiva-revisada-por-finanzas-y-por-la-direccion-"
      "general-con-los-anexos-de-todas-las-sucursales-y-las-notas-del-auditor-externo.pdf";
  queue().enqueue(
      {item(1, TransferStatus::queued, 10, 0, TransferDirection::upload, "/home/ada/" + name)});
  settle();
  ASSERT_TRUE(ui::testing::drawFrames(rows()));
  Gdk::Rectangle cell;
  rows().get_cell_area(Gtk::TreeModel::Path("0"), *rows().get_column(1), cell);
  int wholeWidth = 0, height = 0;
  // The width the whole name needs in the tree's font, which proves that the cell is narrower.
  rows().create_pango_layout(name)->get_pixel_size(wholeWidth, height);
  ASSERT_LT(cell.get_width(), wholeWidth) << "the name is too long for the window";
  Gdk::Rectangle bar;
  rows().get_cell_area(Gtk::TreeModel::Path("0"), *rows().get_column(2), bar);
  // The name column keeps at least half the width of the bar column.
  EXPECT_GE(cell.get_width(), bar.get_width() / 2) << "the name takes its share of the room";
  int x = 0, y = 0;
  // The tooltip is asked at the middle of the name cell, in widget coordinates.
  rows().convert_bin_window_to_widget_coords(cell.get_x() + cell.get_width() / 2,
                                             cell.get_y() + cell.get_height() / 2, x, y);
  EXPECT_EQ(drawer_->tooltipAt(x, y), name);
}

TEST_F(TransferDrawerTest, EnterActsOnlyOnTheButtonTheFocusIsOn) {
  ASSERT_NO_FATAL_FAILURE(oneDoneOneRunning());
  ASSERT_TRUE(ui::testing::focusOn(rows()));
  // Down moves the cursor from row 0 to row 1, the running row.
  key(GDK_KEY_Down);
  ASSERT_TRUE(pumpUntil([&] { return cursorRow() == 1; }));
  Gtk::TreeModel::Path path;
  Gtk::TreeViewColumn* column = nullptr;
  // Each key is tried on both rows while the cursor is on a row and not on its button, and must do
  // nothing.
  for (guint pressed : {GDK_KEY_Return, GDK_KEY_KP_Enter, GDK_KEY_space}) {
    key(pressed);
    key(GDK_KEY_Down);
    key(pressed);
    key(GDK_KEY_Up);
  }
  settle();
  EXPECT_EQ(remote_->transfers().size(), 2u) << "Enter on a row sends nothing again";
  EXPECT_TRUE(remote_->cancelled().empty()) << "nor cancels";

  // On the row's button, Enter presses it.
  key(GDK_KEY_Down);
  // Right moves the focus onto the button column, which is column 4.
  key(GDK_KEY_Right);
  rows().get_cursor(path, column);
  ASSERT_EQ(column, rows().get_column(4)) << "the focus moved to the button";
  key(GDK_KEY_Return);
  // The cancel reaches the transfer once the queue has passed it on.
  EXPECT_TRUE(pumpUntil([&] { return remote_->cancelled() == std::vector<uint32_t>{2}; }));
}

// The window losing and getting back the focus restyles the drawer as a change of theme does, and
// neither it nor a change of language takes the keyboard off its row: Enter still acts there.
TEST_F(TransferDrawerTest, TheKeyboardsRowOutlastsARestyleAndAChangeOfLanguage) {
  ASSERT_NO_FATAL_FAILURE(oneDoneOneRunning());
  ASSERT_TRUE(ui::testing::focusOn(rows()));
  key(GDK_KEY_Down);
  ASSERT_TRUE(pumpUntil([&] { return cursorRow() == 1; }));
  // The done row's colour in the light theme, kept to see the restyle change it.
  const Gdk::RGBA lightDone = stateColour(0);

  useDarkTheme(true);
  ASSERT_TRUE(pumpUntil([&] { return stateColour(0) != lightDone; })) << "the rows restyled";
  ASSERT_TRUE(ui::testing::drawFrames(rows()));
  EXPECT_EQ(cursorRow(), 1);
  useSpanish(true);
  settle();
  EXPECT_EQ(shownTexts(0, 3), std::vector<std::string>{"hecho"});
  EXPECT_EQ(cursorRow(), 1);

  ASSERT_TRUE(ui::testing::focusOn(rows()));
  key(GDK_KEY_Right);
  key(GDK_KEY_Return);
  EXPECT_TRUE(pumpUntil([&] { return remote_->cancelled() == std::vector<uint32_t>{2}; }))
      << "the running row's button was pressed";
}

TEST_F(TransferDrawerTest, EnterOnAFailedRowsStateShowsTheWholeFailure) {
  queue().enqueue({realItem(1, "a.bin")});
  ASSERT_TRUE(pumpUntil([&] { return remote_->transfers().size() == 1; }));
  // A two-line failure, which the popover must show whole.
  remote_->fail(*remote_->transfers()[0], "disk full\nno space left on /srv");
  awaitFailedRow(0);
  ASSERT_TRUE(ui::testing::focusOn(rows()));
  key(GDK_KEY_Down);
  ASSERT_TRUE(pumpUntil([&] { return cursorRow() == 0; }));
  // Return on a failed row opens the failure popover instead of retrying.
  key(GDK_KEY_Return);
  auto* popover =
      dynamic_cast<Gtk::Popover*>(ui::findByName(*rows().get_toplevel(), "sftp-transfer-failure"));
  ASSERT_NE(popover, nullptr);
  EXPECT_NE(ui::findByText(*popover, "disk full\nno space left on /srv"), nullptr);
  EXPECT_EQ(remote_->transfers().size(), 1u) << "not retried";
}

TEST_F(TransferDrawerTest, ManyRowsScrollUnderTheHeader) {
  std::vector<TransferItem> many;
  // Forty one-byte items; with one transfer at a time, one runs and thirty-nine wait.
  for (uint32_t id = 0; id < 40; ++id) many.push_back(item(id, TransferStatus::queued, 1, 0));
  queue().enqueue(many);
  auto* scroller = dynamic_cast<Gtk::ScrolledWindow*>(byName("sftp-transfer-rows")->get_parent());
  ASSERT_NE(scroller, nullptr);
  // The list measures its rows a few at a time while idle: wait until it knows that they are
  // far taller than the drawer may be.
  ASSERT_TRUE(pumpUntil([&] { return scroller->get_vadjustment()->get_upper() > 3 * 160; }));
  settle();
  EXPECT_GT(scroller->get_vadjustment()->get_upper(), scroller->get_vadjustment()->get_page_size());
  // The drawer stays within 160 pixels, while the wait above needed more than 3 × 160 = 480 pixels
  // of rows.
  EXPECT_LE(drawer_->get_allocated_height(), 160);
  EXPECT_NE(byName("sftp-transfer-title"), nullptr);
}

TEST_F(TransferDrawerTest, SpanishTexts) {
  fixtures::writeFile(home_ / "source", "x");
  TransferItem real =
      item(1, TransferStatus::queued, 1, 0, TransferDirection::upload, (home_ / "copy").string());
  real.localPath = (home_ / "source").string();
  queue().enqueue({real, item(2, TransferStatus::queued, 10, 0)});
  // Completing the first transfer lets item 2 start as the second one, which then fails.
  remote_->complete(*remote_->transfers()[0]);
  ASSERT_TRUE(pumpUntil([&] { return remote_->transfers().size() == 2; }));
  remote_->fail(*remote_->transfers()[1], "boom");
  awaitFailedRow(1);
  useSpanish(true);
  settle();
  EXPECT_EQ(ui::textOf(*byName("sftp-transfer-title")), "Cola de transferencias");
  EXPECT_EQ(ui::textOf(*byName("sftp-clear-completed")), "Limpiar completadas");
  ASSERT_EQ(drawer_->rowLooks().size(), 2u);
  EXPECT_EQ(drawer_->rowLooks()[0].stateText, "hecho");
  EXPECT_EQ(drawer_->rowLooks()[0].actionLabel, "") << "nothing to redo";
  EXPECT_EQ(drawer_->rowLooks()[1].actionLabel, "Reintentar");
  EXPECT_EQ(drawer_->rowLooks()[1].stateText, "fallido");
  EXPECT_EQ(drawer_->rowLooks()[1].stateClass, "transfer-failed");
  EXPECT_EQ(shownTexts(1, 3), std::vector<std::string>{"fallido"});
  queue().enqueue({item(3, TransferStatus::queued, 10, 0)});
  settle();
  EXPECT_EQ(drawer_->rowLooks()[2].stateText, "0%");
  EXPECT_EQ(drawer_->rowLooks()[2].actionLabel, "Cancelar transferencia");
  // Item 3 ran at once because nothing else was running; cancelling it through the queue shows the
  // Spanish cancelled state.
  queue().cancel(3);
  settle();
  EXPECT_EQ(shownTexts(2, 3), std::vector<std::string>{"cancelado"});
}

// Runs the name and failure checks once for each hostile text.
class TransferDrawerOutsideText
    : public TransferDrawerTest,
      public ::testing::WithParamInterface<torvane::testing::HostileText> {};

TEST_P(TransferDrawerOutsideText, TheNameAndTheFailureShowWhatTheyHide) {
  const torvane::testing::HostileText& hostile = GetParam();
  // The hostile text goes inside the file name and inside the first line of the failure.
  queue().enqueue({realItem(1, "a" + hostile.raw + ".bin")});
  ASSERT_TRUE(pumpUntil([&] { return remote_->transfers().size() == 1; }));
  remote_->fail(*remote_->transfers()[0], "refused a" + hostile.raw + "b\nremote path: /srv");
  awaitFailedRow(0);
  EXPECT_EQ(shownTexts(0, 1), std::vector<std::string>{"a" + hostile.shown + ".bin"});
  const std::vector<std::string> line = shownTexts(0, 2);
  ASSERT_EQ(line.size(), 1u);
  // Texts that change spacing are not compared whole; every case still checks that unseenIn finds
  // nothing.
  if (!hostile.spacing) {
    EXPECT_EQ(line[0], "refused a" + hostile.shown + "b");
  }
  EXPECT_EQ(torvane::testing::unseenIn(line[0]), std::vector<std::string>{}) << line[0];

  pressCell(0, 2);
  auto* popover =
      dynamic_cast<Gtk::Popover*>(ui::findByName(*rows().get_toplevel(), "sftp-transfer-failure"));
  ASSERT_NE(popover, nullptr);
  ASSERT_TRUE(pumpUntil([&] { return popover->get_visible(); }));
  // The popover shows the whole failure, with the hostile text in its multi-line form.
  EXPECT_NE(ui::findByText(*popover, "refused a" + hostile.shownInLines() + "b\nremote path: /srv"),
            nullptr);
}

// Each test takes its name from HostileTextName.
INSTANTIATE_TEST_SUITE_P(HostileSet, TransferDrawerOutsideText,
                         ::testing::ValuesIn(torvane::testing::hostileTexts()),
                         torvane::testing::HostileTextName());

}  // namespace
}  // namespace torvane::app::features::sftp
