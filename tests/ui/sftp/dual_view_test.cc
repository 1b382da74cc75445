// The dual view: its two layouts, drops between the panes through the conflict question into the
// queue, the panes listed again once transfers land in them, a drop that fails shown in the
// browser's banner, and the view going while its queue runs.
#include "app/src/features/sftp/dual_view/sftp_dual_view.h"

#include <gdk/gdkkeysyms.h>
#include <gtkmm/menu.h>
#include <gtkmm/menuitem.h>
#include <gtkmm/radiobutton.h>
#include <gtkmm/treeview.h>

#include <algorithm>
#include <filesystem>
#include <memory>

#include "platform/ui/widget_search.h"
#include "tests/fixtures/support/file_text.h"
#include "tests/fixtures/ui_support/ui_test_support.h"
#include "tests/ui/sftp/sftp_screen_fixture.h"

namespace torvane::app::features::sftp {
namespace {

namespace fs = std::filesystem;

// Wraps a list in a future that has already completed, so a drop's source producer hands over its
// files without waiting and the drop goes on at once to the conflict check and the queue.
async::Future<std::vector<SourceFile>> ready(std::vector<SourceFile> files) {
  return async::Future<std::vector<SourceFile>>::ready(std::move(files));
}

// Every test here opens the view on the same remote name and a local pane rooted in local_, so
// local rows and remote rows can be set up side by side before the view is built.
class DualViewTest : public SftpScreenTest {
 protected:
  // HOME is pointed at local_ before any view exists, because the local pane takes its starting
  // folder from HOME when it is built; the old value is kept for the destructor.
  DualViewTest() {
    savedHome_ = std::getenv("HOME");
    setenv("HOME", local_.path().c_str(), 1);
  }
  ~DualViewTest() override { setenv("HOME", savedHome_.c_str(), 1); }

  // Replacing view_ destroys any earlier view first; settling after show lets both panes finish
  // their first listing before the test looks at rows.
  SftpDualView& open() {
    view_ = std::make_unique<SftpDualView>(context(), services(), "web-1");
    show(*view_);
    settle();
    return *view_;
  }
  // Copies the queue's items as they are now; the pumpUntil predicates call it again on every
  // pass, so they see the newest statuses.
  std::vector<TransferItem> items() { return view_->queue().state().items; }
  // Layouts are switched by activating the radio button with that widget name, as a click would;
  // settling lets the panes be rebuilt or torn down before the checks.
  void choose(const std::string& layout) {
    dynamic_cast<Gtk::RadioButton*>(byName(layout))->set_active(true);
    settle();
  }

  // Members are destroyed in reverse order, so view_ goes before savedHome_ and local_, and the
  // view never outlives the folder its local pane shows.
  fixtures::TempDir local_{"torvane-dual-local"};
  std::string savedHome_;
  std::unique_ptr<SftpDualView> view_;
};

TEST_F(DualViewTest, TheLayoutsShowThePanesAndKeepTheirFolders) {
  fs::create_directory(local_ / "sub");
  fs::create_directory(home_ / "logs");
  SftpDualView& view = open();
  // The remote browser is moved off its starting folder first, so the later checks prove that
  // switching layouts keeps the remote folder rather than resetting it.
  torvane::testing::awaitFuture(view.browser().notifier().navigateTo(home() + "/logs")).value();
  EXPECT_TRUE(view.isDual());
  EXPECT_EQ(ui::textOf(*byName("sftp-layout-dual")), "Dual");
  EXPECT_EQ(ui::textOf(*byName("sftp-layout-classic")), "Classic");
  ASSERT_NE(view.localPane(), nullptr);
  view.localPane()->enter({"sub", (local_ / "sub").string(), true, 0});
  settle();
  // In the classic layout the local pane object and its widget are both gone, while the remote
  // browser stays on home/logs.
  choose("sftp-layout-classic");
  EXPECT_EQ(view.localPane(), nullptr);
  EXPECT_EQ(byName("sftp-local-pane"), nullptr);
  EXPECT_EQ(view.browser().notifier().state().currentPath, home() + "/logs");
  // The file appears while no pane exists, so seeing it after the switch back proves the pane
  // lists its folder again instead of reusing its old rows; it also comes back in sub, the folder
  // it had entered.
  fixtures::writeFile(local_ / "sub/new.txt", "made meanwhile");
  choose("sftp-layout-dual");
  ASSERT_NE(view.localPane(), nullptr);
  EXPECT_NE(byName("sftp-local-pane"), nullptr);
  EXPECT_EQ(view.localPane()->currentFolder(), (local_ / "sub").string());
  EXPECT_EQ(rowTitles(view.localPane()->rows()), (std::vector<std::string>{"..", "new.txt"}))
      << "listed again when it comes back";
  EXPECT_EQ(view.browser().notifier().state().currentPath, home() + "/logs");
  // Nothing was dropped, so the queue is empty and the drawer widget is not created at all.
  EXPECT_FALSE(byName("sftp-transfer-drawer")) << "an empty queue takes no space";
}

TEST_F(DualViewTest, ATransferDoneIntoAShownFolderShowsInItsPane) {
  fixtures::writeFile(local_ / "notes.txt", "hello");
  fixtures::writeFile(home_ / "report.csv", "a,b");
  SftpDualView& view = open();
  // The browser shows home, the folder the upload below targets, so landing there must relist it.
  torvane::testing::awaitFuture(view.browser().notifier().navigateTo(home())).value();
  settle();
  EXPECT_EQ(rowTitles(view.browser().list()), std::vector<std::string>{"report.csv"});

  const std::string source = (local_ / "notes.txt").string();
  // The upload lands in the folder on show; the wait ends once the remote list has been read again
  // and holds both names in sorted order.
  view.uploadDrop([source] { return ready({{source, "notes.txt", 5}}); }, home());
  ASSERT_TRUE(pumpUntil([&] {
    return rowTitles(view.browser().list()) == std::vector<std::string>{"notes.txt", "report.csv"};
  })) << "the uploaded file is in the remote list";

  const std::string remote = (home_ / "report.csv").string();
  // The download targets local_, the folder the local pane shows; notes.txt was already there, so
  // only report.csv is new in the pane's rows.
  view.downloadDrop(
      [remote] {
        return ready({{remote, "report.csv", 3}});
      },
      local_.path().string());
  ASSERT_TRUE(pumpUntil([&] {
    return rowTitles(view.localPane()->rows()) ==
           std::vector<std::string>{"..", "notes.txt", "report.csv"};
  })) << "the downloaded file is in the local pane";
}

TEST_F(DualViewTest, ADropOfManyFilesListsItsFolderOnceTheLastHasLanded) {
  std::vector<SourceFile> files;
  for (int i = 0; i < 3; ++i) {
    const std::string name = "f" + std::to_string(i);
    fixtures::writeFile(local_ / name, name);
    // Each content string is the file name, two characters, which matches the declared size of 2.
    files.push_back({(local_ / name).string(), name, 2});
  }
  // With transfers held, each started transfer stays listed in the fake remote until the test
  // completes or fails it, so the test decides when each file lands.
  remote_->holdTransfers(true);
  SftpDualView& view = open();
  torvane::testing::awaitFuture(view.browser().notifier().navigateTo(home())).value();
  // Counts the fake remote's recorded listDir calls for home; each relisting of the folder on show
  // adds one.
  const std::string listing = "listDir " + home();
  const auto listings = [&] {
    return std::count(remote_->calls().begin(), remote_->calls().end(), listing);
  };
  view.uploadDrop([files] { return ready(files); }, home());
  // However many run at once.
  ASSERT_TRUE(pumpUntil([&] { return !remote_->transfers().empty(); }));
  // Taken once a transfer has started, after the browser's own navigation listing, so only relists
  // caused by landings are counted after it.
  const auto beforeLanding = listings();
  // Transfers are completed one by one in start order, waiting first for the next to start. With
  // three files, done 0 and 1 leave the count at beforeLanding, and done 2 (done + 1 == 3) raises
  // it by exactly one: one relist per drop, not per file.
  for (std::size_t done = 0; done < files.size(); ++done) {
    ASSERT_TRUE(pumpUntil([&] { return remote_->transfers().size() > done; }));
    remote_->complete(*remote_->transfers()[done]);
    settle();
    EXPECT_EQ(listings(), beforeLanding + (done + 1 == files.size() ? 1 : 0)) << done;
  }

  // A transfer into another folder leaves the one on show alone.
  remote_->holdTransfers(false);
  fs::create_directory(local_ / "elsewhere");
  // The destination is not the folder the browser shows, so this landing must not relist home.
  view.uploadDrop([files] { return ready({files[0]}); }, (local_ / "elsewhere").string());
  // The earlier three items stay in the queue after finishing, so this drop's item is the fourth,
  // at index 3.
  ASSERT_TRUE(
      pumpUntil([&] { return items().size() == 4 && items()[3].status == TransferStatus::done; }));
  settle();
  EXPECT_EQ(listings(), beforeLanding + 1);
}

TEST_F(DualViewTest, ADownloadDropAsksAboutClashesAndQueuesTheFiles) {
  fs::create_directories(home_ / "logs");
  std::vector<SourceFile> logs;
  for (int i = 0; i < 3; ++i) {
    const std::string name = "logs/" + std::to_string(i) + ".log";
    fixtures::writeFile(home_ / name, name);
    // Each file's content is its relative name, and the declared size is that name's length, so
    // sizes match the bytes written.
    logs.push_back({(home_ / name).string(), name, static_cast<int64_t>(name.size())});
  }
  // All three files sit under logs, which now exists in the destination, and the question counts
  // that as one clash.
  fs::create_directory(local_ / "logs");
  SftpDualView& view = open();
  view.downloadDrop([logs] { return ready(logs); }, local_.path().string());
  settle();
  ASSERT_NE(byName("sftp-conflict-dialog"), nullptr);
  EXPECT_EQ(ui::textOf(*byName("sftp-conflict-text")),
            "1 file already exists in the destination. What do you want to do?");
  EXPECT_NE(byText("Some files already exist"), nullptr);
  // Skipping existing leaves nothing to queue here, because every dropped file lies under the
  // clashing logs name.
  press("sftp-conflict-skip");
  EXPECT_TRUE(items().empty());

  view.downloadDrop([logs] { return ready(logs); }, local_.path().string());
  settle();
  // Closing every dialog closes the question the way Escape would, with no button pressed.
  root().cancelAllDialogs();
  settle();
  EXPECT_TRUE(items().empty()) << "closing the question is cancelling";

  view.downloadDrop([logs] { return ready(logs); }, local_.path().string());
  settle();
  // Overwrite queues all three; the third being done means each has run, and its copied content is
  // its name.
  press("sftp-conflict-overwrite");
  ASSERT_TRUE(
      pumpUntil([&] { return items().size() == 3 && items()[2].status == TransferStatus::done; }));
  EXPECT_EQ(fixtures::readFile(local_ / "logs/2.log"), "logs/2.log");
  EXPECT_NE(byName("sftp-transfer-drawer"), nullptr);
}

TEST_F(DualViewTest, AnUploadDropGoesIntoTheRemoteFolder) {
  fixtures::writeFile(local_ / "notes.txt", "hello");
  SftpDualView& view = open();
  const std::string source = (local_ / "notes.txt").string();
  view.uploadDrop([source] { return ready({{source, "notes.txt", 5}}); }, home());
  ASSERT_TRUE(
      pumpUntil([&] { return !items().empty() && items()[0].status == TransferStatus::done; }));
  // The remote path is the drop's destination joined with the file's name, here home plus
  // /notes.txt.
  EXPECT_EQ(items()[0].remotePath, home() + "/notes.txt");
  EXPECT_EQ(fixtures::readFile(home_ / "notes.txt"), "hello");
  EXPECT_EQ(byName("sftp-conflict-dialog"), nullptr) << "nothing clashed";
}

TEST_F(DualViewTest, TheKeyboardUploadsALocalFileFromItsMenuAndReachesTheQueue) {
  fixtures::writeFile(local_ / "notes.txt", "hello");
  SftpDualView& view = open();
  torvane::testing::awaitFuture(view.browser().notifier().navigateTo(home())).value();
  settle();
  // The local pane's rows widget wraps a tree view; the key presses below must reach that tree
  // view itself.
  auto* rows = dynamic_cast<Gtk::TreeView*>(ui::findFirst(
      view.localPane()->rows(), [](Gtk::Widget& w) { return dynamic_cast<Gtk::TreeView*>(&w); }));
  ASSERT_NE(rows, nullptr);
  // Row 0 is the .. row, so the tree path 1 below puts the cursor on notes.txt.
  ASSERT_EQ(rowTitles(view.localPane()->rows()), (std::vector<std::string>{"..", "notes.txt"}));
  ui::testing::giveKeyboardFocus(*rows);
  rows->grab_focus();
  rows->set_cursor(Gtk::TreePath("1"));
  // Enter on a file offers what can be done with it: an upload, which a drag does otherwise.
  ui::testing::pressKey(*rows, GDK_KEY_Return);
  settle();
  // The row menu is attached to the tree view, so GTK's list of menus attached to that widget
  // finds it; the first one is taken.
  GList* attached = gtk_menu_get_for_attach_widget(GTK_WIDGET(rows->gobj()));
  ASSERT_NE(attached, nullptr) << "no menu";
  Gtk::Menu* menu = Glib::wrap(GTK_MENU(attached->data));
  // The item is found by its widget name, so its label can be checked on its own.
  auto* upload =
      dynamic_cast<Gtk::MenuItem*>(ui::findByName(*menu, "row-action-document-send-symbolic"));
  ASSERT_NE(upload, nullptr);
  EXPECT_EQ(upload->get_label(), "Upload");
  // Passing true as the second argument closes the menu as the item is activated.
  menu->activate_item(*upload, true);
  ASSERT_TRUE(
      pumpUntil([&] { return !items().empty() && items()[0].status == TransferStatus::done; }));
  // The browser was navigated to home above, so the upload goes into that folder.
  EXPECT_EQ(items()[0].remotePath, home() + "/notes.txt") << "into the remote folder beside it";
  EXPECT_EQ(fixtures::readFile(home_ / "notes.txt"), "hello");
  // A key takes the keyboard to the queue.
  ASSERT_TRUE(pumpUntil([&] { return byName("sftp-transfer-rows") != nullptr; }));
  rows->grab_focus();
  // Ctrl+Shift+T is pressed with focus on the local rows and must move the keyboard focus onto the
  // queue's rows.
  ui::testing::pressKey(*rows, GDK_KEY_T, GDK_CONTROL_MASK | GDK_SHIFT_MASK);
  EXPECT_TRUE(byName("sftp-transfer-rows")->has_focus());
}

TEST_F(DualViewTest, AFailedDropIsShownInTheBrowsersBanner) {
  SftpDualView& view = open();
  // The producer fails instead of listing files; its message is appended after the fixed prefix in
  // the browser's banner.
  view.uploadDrop(
      [] {
        return async::Future<std::vector<SourceFile>>::failed(
            std::make_exception_ptr(async::GenericFailure("the folder went away")));
      },
      home());
  settle();
  ASSERT_NE(byName("sftp-error-text"), nullptr);
  EXPECT_EQ(ui::textOf(*byName("sftp-error-text")),
            "Could not transfer the dropped files: the folder went away");

  // Listing /gone fails, and that failure reaches the same banner, replacing the first message,
  // while nothing is added to the queue.
  remote_->failOn("listDir", "/gone", "Tunnel is no longer open on port 40022");
  view.uploadDrop([] { return ready({{"/l/a", "a", 1}}); }, "/gone");
  settle();
  EXPECT_EQ(ui::textOf(*byName("sftp-error-text")),
            "Could not transfer the dropped files: Tunnel is no longer open on port "
            "40022");
  EXPECT_TRUE(items().empty());
}

TEST_F(DualViewTest, ClosingTheViewCancelsOnlyTheRunningTransfers) {
  // One file more than the queue runs at once: the last one is still waiting at the close.
  std::vector<SourceFile> files;
  // The loop runs kTransfersAtOnce + 1 times, one file more than can run together, so the last
  // file waits in the queue.
  for (std::size_t i = 0; i <= kTransfersAtOnce; ++i) {
    const std::string name = "f" + std::to_string(i);
    fixtures::writeFile(local_ / name, name);
    files.push_back({(local_ / name).string(), name, 1});
  }
  remote_->holdTransfers(true);
  SftpDualView& view = open();
  // A raw pointer is kept because the test goes on reading the queue after view_ is reset.
  TransferQueueNotifier* queue = &view.queue();
  view.uploadDrop([files] { return ready(files); }, home());
  ASSERT_TRUE(pumpUntil([&] { return remote_->transfers().size() == kTransfersAtOnce; }));
  std::vector<uint32_t> running;
  // Ids of the transfers started before the close, in start order; the cancel calls must match
  // them exactly, same order and no extra ones.
  for (const auto& transfer : remote_->transfers()) running.push_back(transfer->id);
  view_.reset();
  settle();
  EXPECT_EQ(remote_->cancelled(), running);
  // The held transfers do not end on their own after a cancel; failing each with "cancelled" ends
  // it, so the queue can start the waiting file.
  for (std::size_t i = 0; i < kTransfersAtOnce; ++i) {
    remote_->fail(*remote_->transfers()[i], "cancelled");
  }
  ASSERT_TRUE(pumpUntil([&] { return remote_->transfers().size() == kTransfersAtOnce + 1; }))
      << "what is still queued runs afterwards";
  remote_->complete(*remote_->transfers().back());
  ASSERT_TRUE(
      pumpUntil([&] { return queue->state().items.back().status == TransferStatus::done; }));
  // The first item ended by the close is marked cancelled, while the last, still queued at the
  // close, finished as done.
  EXPECT_EQ(queue->state().items[0].status, TransferStatus::cancelled);
  const std::string last = "f" + std::to_string(kTransfersAtOnce);
  EXPECT_EQ(fixtures::readFile(home_ / last), last);
}

TEST_F(DualViewTest, SpanishTexts) {
  useSpanish(true);
  SftpDualView& view = open();
  EXPECT_EQ(ui::textOf(*byName("sftp-layout-dual")), "Dual");
  EXPECT_EQ(ui::textOf(*byName("sftp-layout-classic")), "Clásico");
  fs::create_directory(local_ / "x");
  view.downloadDrop(
      [] {
        // Two files, and only x/1 falls under the folder x created above, so the question reports
        // one clash and y does not count.
        return ready({{"/r/x/1", "x/1", 1}, {"/r/y", "y", 1}});
      },
      local_.path().string());
  settle();
  EXPECT_NE(byText("Algunos ficheros ya existen"), nullptr);
  EXPECT_EQ(ui::textOf(*byName("sftp-conflict-text")),
            "1 fichero ya existe en el destino. ¿Qué quieres hacer?");
  for (const char* label : {"Cancelar", "Omitir existentes", "Sobrescribir todo"}) {
    EXPECT_NE(byText(label), nullptr) << label;
  }
  // Switching back must rewrite the labels of widgets already shown, without reopening the view.
  useSpanish(false);
  settle();
  EXPECT_EQ(ui::textOf(*byName("sftp-layout-classic")), "Classic") << "re-worded in place";
}

}  // namespace
}  // namespace torvane::app::features::sftp
