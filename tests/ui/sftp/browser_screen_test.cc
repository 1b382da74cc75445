// The remote browser's screen: header, toolbar, rows and their actions, search with marks, status
// row and banner, the dialogs, drops from the desktop and from the local pane, and server names
// shown escaped.
#include "app/src/features/sftp/browser/sftp_browser_body.h"

#include <gdk/gdkkeysyms.h>
#include <gtkmm/entry.h>
#include <gtkmm/stack.h>
#include <gtkmm/treeview.h>

#include <filesystem>
#include <memory>

#include "app/src/features/sftp/transfers/drag_payloads.h"
#include "platform/ui/widget_search.h"
#include "tests/fixtures/support/file_text.h"
#include "tests/fixtures/ui_support/field_names.h"
#include "tests/fixtures/ui_support/hostile_texts.h"
#include "tests/fixtures/ui_support/ui_test_support.h"
#include "tests/ui/sftp/sftp_screen_fixture.h"

namespace torvane::app::features::sftp {
namespace {

namespace fs = std::filesystem;

class BrowserScreenTest : public SftpScreenTest {
 protected:
  // Builds a fresh body for instance "web-1". The drop callback only records the destination and
  // keeps the producer uncalled, so tests can check where a drop went without any transfer
  // starting.
  SftpBrowserBody& open(const std::string& folder = "") {
    body_ = std::make_unique<SftpBrowserBody>(
        context(), services(), "web-1", [this](SourceProducer producer, std::string destination) {
          drops_.push_back(destination);
          producers_.push_back(std::move(producer));
        });
    show(*body_);
    settle();
    // With no folder, the body stays wherever its own first listing left it. With a folder, the
    // test navigates there explicitly.
    if (!folder.empty()) {
      // Waits for the navigation to finish, then settles so its listing reaches the widgets before
      // the test looks.
      torvane::testing::awaitFuture(body_->notifier().navigateTo(folder)).value();
      settle();
    }
    return *body_;
  }
  std::string text(const std::string& name) {
    Gtk::Widget* widget = byName(name);
    // An absent widget reads as "<hidden name>" rather than "", so an expected empty text cannot
    // match a missing control, and the failure names it.
    return widget ? ui::textOf(*widget) : "<hidden " + name + ">";
  }
  bool sensitive(const std::string& name) {
    Gtk::Widget* widget = byName(name);
    // A missing control counts as not sensitive.
    return widget && widget->is_sensitive();
  }
  std::string page() {
    // The name of the visible page of the list stack, such as "loading", "empty" or "rows".
    return dynamic_cast<Gtk::Stack*>(byName("sftp-list-pages"))->get_visible_child_name();
  }
  std::size_t rowOf(const std::string& name) {
    RemoteFileList& list = body_->list();
    // Only shown rows are searched, so a row hidden by the search filter is reported as missing.
    // The result is the entry index, not the on-screen position.
    for (std::size_t index : list.shownRows()) {
      if (list.entry(index).name == name) return index;
    }
    // The failure is recorded and 0 is returned so the test can go on to report further
    // mismatches.
    ADD_FAILURE() << "no row " << name;
    return 0;
  }
  // Ctrl+L with the keyboard on the browser's toolbar.
  void controlL() {
    // Focus is put on the toolbar first so the shortcut arrives the way it would from the keyboard
    // in the browser.
    byName("sftp-refresh")->grab_focus();
    ui::testing::pressKey(*body_, GDK_KEY_l, GDK_CONTROL_MASK);
  }
  void type(const std::string& query) {
    // Setting the text triggers the search's change handling. Settling lets the filtered rows and
    // marks arrive.
    dynamic_cast<Gtk::Entry*>(byName("sftp-search"))->set_text(query);
    settle();
  }

  std::unique_ptr<SftpBrowserBody> body_;
  std::vector<std::string> drops_;
  // Producers from drops, kept alive and never invoked by the fixture.
  std::vector<SourceProducer> producers_;
};

TEST_F(BrowserScreenTest, ShowsTheInstanceAndListsTheUsersHomeFirst) {
  open();
  EXPECT_EQ(text("sftp-browser-title"), "File Browser - web-1");
  // Without a folder, the first listing asks for the user's home "/home/ada". That listing is not
  // scripted here, so it fails: the path stays at "/home" and the banner shows.
  EXPECT_EQ(remote_->calls().front(), "listDir /home/ada");
  EXPECT_EQ(text("sftp-current-path"), "/home") << "the failed first listing keeps the start";
  EXPECT_NE(byName("sftp-error-banner"), nullptr);
}

TEST_F(BrowserScreenTest, TheParentButtonGoesUpFromTheHomeToTheRoot) {
  // Empty listings are scripted for each step so every parent navigation succeeds.
  remote_->listAs("/home/ada", {});
  remote_->listAs("/home", {});
  remote_->listAs("/", {});
  open("/home/ada");
  ASSERT_TRUE(sensitive("sftp-parent")) << "the home is no bound";
  press("sftp-parent");
  settle();
  EXPECT_EQ(remote_->calls().back(), "listDir /home");
  EXPECT_EQ(text("sftp-current-path"), "/home");
  press("sftp-parent");
  settle();
  EXPECT_EQ(text("sftp-current-path"), "/");
  press("sftp-parent");
  settle();
  // The button stays enabled at "/" and lists "/" again rather than going anywhere else.
  EXPECT_EQ(remote_->calls().back(), "listDir /") << "the parent of / is /";
}

TEST_F(BrowserScreenTest, ControlLTypesAFolderToGoTo) {
  remote_->listAs("/var/log", {});
  SftpBrowserBody& body = open(home());
  controlL();
  auto* entry = dynamic_cast<Gtk::Entry*>(byName("sftp-path-entry"));
  ASSERT_NE(entry, nullptr) << "Ctrl+L shows the path as a field";
  EXPECT_EQ(focusedName(), "sftp-path-entry");
  EXPECT_EQ(entry->get_text(), home());
  EXPECT_EQ(entry->get_accessible()->get_name(), "Folder path") << "a screen reader names it";
  EXPECT_EQ(ui::testing::misnamedFields(body), std::vector<std::string>{})
      << "and the search field not by its hint";

  // The dot segment and the trailing slash are normalised away, so the listing asks for
  // "/var/log".
  entry->set_text("/var/./log/");
  ui::testing::pressKey(body, GDK_KEY_Return);
  settle();
  EXPECT_EQ(remote_->calls().back(), "listDir /var/log");
  EXPECT_EQ(text("sftp-current-path"), "/var/log");
  EXPECT_EQ(byName("sftp-path-entry"), nullptr) << "the field gives way to the path";
  EXPECT_NE(focusedName(), "") << "the keyboard stays in the browser";
}

TEST_F(BrowserScreenTest, ATypedPathThatCannotBeListedSaysWhyAndKeepsTheFolder) {
  remote_->failOn("listDir", "/root", "Permission denied");
  SftpBrowserBody& body = open(home());
  // Baseline count: across both cases only the "/root" attempt adds one listing.
  const std::size_t listed = remote_->callsOf("listDir");
  struct Case {
    std::string typed;
    std::string why;
    // Where it is said: a listing that fails in the banner, a path refused under the field.
    std::string saidIn;
    // Left open to be mended, rather than giving way to the folder on show.
    bool fieldStays;
  };
  // One absolute path that the server refuses, and one relative path rejected before any listing
  // is sent.
  const std::vector<Case> cases = {
      {"/root",
       "Failed to load directory \"/root\": Permission denied\n\nCheck permissions "
       "and network connectivity.",
       "sftp-error-text", false},
      {"var/log", "\"var/log\" is not a full path: type one that starts with \"/\".",
       "sftp-path-problem", true},
  };
  for (const Case& c : cases) {
    controlL();
    auto* entry = dynamic_cast<Gtk::Entry*>(byName("sftp-path-entry"));
    ASSERT_NE(entry, nullptr) << c.typed;
    entry->set_text(c.typed);
    ui::testing::pressKey(body, GDK_KEY_Return);
    settle();
    EXPECT_EQ(text(c.saidIn), c.why) << c.typed;
    // A refused path keeps the field with the typed text. A failed listing closes the field, and
    // the path row still shows home.
    EXPECT_EQ(text(c.fieldStays ? "sftp-path-entry" : "sftp-current-path"),
              c.fieldStays ? c.typed : home())
        << c.typed;
    EXPECT_EQ(body.notifier().state().currentPath, home()) << c.typed;
    if (c.fieldStays) {
      EXPECT_EQ(byName("sftp-error-text"), nullptr) << "said once, beside the field";
      EXPECT_EQ(focusedName(), "sftp-path-entry");
      ui::testing::pressKey(body, GDK_KEY_Escape);
      settle();
      EXPECT_EQ(byName("sftp-path-problem"), nullptr) << "gone with the field";
    } else {
      // Closes the banner so the next case starts without it.
      press("sftp-error-close");
    }
    settle();
  }
  EXPECT_EQ(remote_->callsOf("listDir"), listed + 1) << "a relative path is not listed";
}

TEST_F(BrowserScreenTest, EscapeLeavesTheTypedPathUnused) {
  SftpBrowserBody& body = open(home());
  const std::size_t listed = remote_->callsOf("listDir");
  controlL();
  auto* entry = dynamic_cast<Gtk::Entry*>(byName("sftp-path-entry"));
  ASSERT_NE(entry, nullptr);
  entry->set_text("/etc");
  ui::testing::pressKey(body, GDK_KEY_Escape);
  settle();
  EXPECT_EQ(byName("sftp-path-entry"), nullptr);
  EXPECT_EQ(text("sftp-current-path"), home());
  EXPECT_EQ(remote_->callsOf("listDir"), listed);
}

TEST_F(BrowserScreenTest, RowsShowTheirKindAndTheirActions) {
  fs::create_directory(home_ / "docs");
  // 1536 bytes is shown as "1.5 KB" (1536 / 1024 = 1.5).
  fixtures::writeFile(home_ / "notes.txt", std::string(1536, 'n'));
  fixtures::writeFile(home_ / "x.svg", "<svg/>");
  RemoteFileEntry up;
  up.name = "..";
  // The ".." entry points at the home's parent, so activating it lists that path.
  up.path = home_.path().parent_path().string();
  up.isDir = true;
  std::vector<RemoteFileEntry> listed = {up};
  for (const char* name : {"docs", "notes.txt", "x.svg"}) {
    RemoteFileEntry entry;
    entry.name = name;
    entry.path = (home_ / name).string();
    entry.isDir = std::string(name) == "docs";
    entry.size = std::string(name) == "notes.txt" ? 1536 : 6;
    listed.push_back(entry);
  }
  remote_->listAs(home(), listed);
  SftpBrowserBody& body = open(home());
  RemoteFileList& list = body.list();
  EXPECT_EQ(rowTitles(list), (std::vector<std::string>{"..", "docs", "notes.txt", "x.svg"}));
  EXPECT_EQ(plainText(list.lookOf(rowOf("docs"))), "docs\nFolder");
  EXPECT_EQ(plainText(list.lookOf(rowOf("notes.txt"))), "notes.txt\n1.5 KB");

  using A = RowAction;
  // ".." offers no actions and can neither be dragged nor receive a drop.
  EXPECT_TRUE(list.lookOf(rowOf("..")).actions.empty());
  EXPECT_FALSE(list.lookOf(rowOf("..")).draggable);
  EXPECT_FALSE(list.lookOf(rowOf("..")).dropInto);
  EXPECT_EQ(list.lookOf(rowOf("docs")).actions, std::vector<A>{A::remove});
  EXPECT_TRUE(list.lookOf(rowOf("docs")).dropInto);
  EXPECT_EQ(list.lookOf(rowOf("notes.txt")).actions,
            (std::vector<A>{A::preview, A::download, A::remove}));
  // The text file offers preview but the SVG does not; both offer download and remove.
  EXPECT_EQ(list.lookOf(rowOf("x.svg")).actions, (std::vector<A>{A::download, A::remove}));
  EXPECT_EQ(list.lookOf(rowOf("docs")).iconName, "folder");
  EXPECT_EQ(list.lookOf(rowOf("notes.txt")).iconName, "text-x-generic");

  list.activateRow(rowOf("notes.txt"));
  settle();
  // Two listings: the body's own first one and the navigation to home(). Activating a file adds
  // none.
  EXPECT_EQ(remote_->callsOf("listDir"), 2u) << "a tap on a file does nothing";
  list.activateRow(rowOf(".."));
  settle();
  EXPECT_EQ(remote_->calls().back(), "listDir " + up.path) << "\"..\" opens where it points";
}

TEST_F(BrowserScreenTest, ScreenReadersHearWhatEachActionCellDoes) {
  fs::create_directory(home_ / "docs");
  fixtures::writeFile(home_ / "note.txt", std::string(34, 'n'));
  std::vector<RemoteFileEntry> listed;
  for (const char* name : {"docs", "note.txt"}) {
    RemoteFileEntry entry;
    entry.name = name;
    entry.path = (home_ / name).string();
    entry.isDir = std::string(name) == "docs";
    entry.size = entry.isDir ? 0 : 34;
    listed.push_back(entry);
  }
  remote_->listAs(home(), listed);
  SftpBrowserBody& body = open(home());
  // Frames are drawn so the tree view has rendered cells to read.
  ASSERT_TRUE(ui::testing::drawFrames(body));
  auto* view = dynamic_cast<Gtk::TreeView*>(ui::findFirst(
      body.list(), [](Gtk::Widget& w) { return dynamic_cast<Gtk::TreeView*>(&w) != nullptr; }));
  ASSERT_NE(view, nullptr);
  const auto rows = ui::testing::readCells(*view);
  ASSERT_EQ(rows.size(), 2u);
  // The first cell of each row is skipped. A folder leaves its preview and download cells empty,
  // and each action cell reads as its action's name.
  EXPECT_EQ(std::vector<std::string>(rows[0].begin() + 1, rows[0].end()),
            (std::vector<std::string>{"docs\nFolder", "", "", "Delete"}));
  EXPECT_EQ(std::vector<std::string>(rows[1].begin() + 1, rows[1].end()),
            (std::vector<std::string>{"note.txt\n34 B", "Preview", "Download", "Delete"}));
}

// A listing hides the rows and greys the toolbar while the folder is read; the keyboard comes
// back to where it was, not out of the window (where the next Tab starts from the title bar).
TEST_F(BrowserScreenTest, TheKeyboardStaysWhereItWasThroughAListing) {
  fs::create_directory(home_ / "docs");
  fixtures::writeFile(home_ / "docs" / "inner.txt", "x");
  SftpBrowserBody& body = open(home());
  auto& rows = dynamic_cast<Gtk::TreeView&>(*body.list().get_child());
  struct Case {
    const char* what;
    Gtk::Widget* start;
    guint key;
  };
  for (const Case& c : {Case{"Enter on a folder", &rows, GDK_KEY_Return},
                        Case{"Space on Refresh", byName("sftp-refresh"), GDK_KEY_space}}) {
    SCOPED_TRACE(c.what);
    // Row 0 is "docs". In the Enter case, activating it opens that folder.
    rows.set_cursor(Gtk::TreePath("0"));
    // Held listings keep the loading page up long enough to observe it and the focus move.
    remote_->holdListings(true);
    ASSERT_TRUE(ui::testing::focusOn(*c.start));
    ui::testing::pressKey(*c.start, c.key);
    // A button pressed from the keyboard shows itself pressed for a moment first.
    ASSERT_TRUE(pumpUntil([&] { return page() == "loading"; }));
    remote_->holdListings(false);
    // Releases the one listing that was held; the assertion checks that one was in fact waiting.
    ASSERT_TRUE(remote_->releaseListing());
    settle();
    EXPECT_EQ(text("sftp-current-path"), home() + "/docs");
    // After the listing, the focus returns to the very widget the key was pressed on.
    EXPECT_EQ(focused(), c.start) << "the focus is on " << focusedName();
  }
}

TEST_F(BrowserScreenTest, SearchFiltersMarksAndClearsWhileTheFieldKeepsItsText) {
  for (const char* name : {"Report.txt", "report-2.log", "photo.png"}) {
    fixtures::writeFile(home_ / name, "");
  }
  SftpBrowserBody& body = open(home());
  // Matching ignores case: "REP" keeps "Report.txt" and "report-2.log" and drops "photo.png".
  type("REP");
  EXPECT_EQ(rowTitles(body.list()), (std::vector<std::string>{"Report.txt", "report-2.log"}));
  // The mark wraps the matched slice in its original case, "Rep", not the query's "REP".
  EXPECT_NE(body.list()
                .lookOf(rowOf("Report.txt"))
                .markup.find("background=\"#ffeb3b\""
                             " foreground=\"#000000\" "
                             "weight=\"bold\">Rep</span>"),
            std::string::npos);
  ASSERT_NE(byName("sftp-search-clear"), nullptr);
  type("zzz");
  EXPECT_EQ(page(), "empty");
  EXPECT_EQ(text("sftp-empty-text"), "No files match \"zzz\"");
  // Clearing lifts the filter and hides the clear button, but leaves the typed text in the field.
  press("sftp-search-clear");
  EXPECT_EQ(page(), "rows");
  EXPECT_EQ(body.list().shownCount(), 3u);
  EXPECT_EQ(text("sftp-search"), "zzz") << "the typed text stays in the field";
  EXPECT_EQ(byName("sftp-search-clear"), nullptr);
}

// Lower-casing may change a name's length ("İ"): the rows kept are still those the marks show.
TEST_F(BrowserScreenTest, TheFilterFindsWhatTheMarksShow) {
  for (const char* name : {"İstanbul.log", "Ankara.log", "notes", "ISTANBUL.md"}) {
    fixtures::writeFile(home_ / name, "");
  }
  SftpBrowserBody& body = open(home());
  type("istanbul");
  // "İ" lower-cases to more than one code point, shifting offsets. Both names still match
  // "istanbul", in the order shown.
  EXPECT_EQ(rowTitles(body.list()), (std::vector<std::string>{"ISTANBUL.md", "İstanbul.log"}));
  type("");
  EXPECT_EQ(body.list().shownCount(), 4u);
}

TEST_F(BrowserScreenTest, AnEmptyFolderSaysSoAndTheToolbarWaitsForAListing) {
  // Holding the first listing keeps the body on the loading page with every toolbar control
  // disabled.
  remote_->holdListings(true);
  open();
  EXPECT_EQ(page(), "loading");
  for (const char* control : {"sftp-parent", "sftp-upload-file", "sftp-upload-folder",
                              "sftp-new-folder", "sftp-refresh"}) {
    EXPECT_FALSE(sensitive(control)) << control;
  }
  remote_->holdListings(false);
  // The empty listing is scripted before release, so the held call answers with no entries.
  remote_->listAs("/home/ada", {});
  ASSERT_TRUE(remote_->releaseListing());
  settle();
  EXPECT_EQ(page(), "empty");
  EXPECT_EQ(text("sftp-empty-text"), "This folder is empty\n\nDrag & drop files here to upload");
  EXPECT_TRUE(sensitive("sftp-refresh"));
}

TEST_F(BrowserScreenTest, TheStatusRowAndTheBannerShowTheHolder) {
  fixtures::writeFile(home_ / "big.iso", "data");
  SftpBrowserBody& body = open(home());
  fixtures::TempDir target("torvane-download");
  picker_->answerDirectory(target.path().string());
  remote_->holdTransfers(true);
  body.list().chooseAction(rowOf("big.iso"), RowAction::download);
  ASSERT_TRUE(pumpUntil([&] { return remote_->transfers().size() == 1; }));
  // 5 of 8 is 62.5%, shown as 63%.
  remote_->progress(*remote_->transfers()[0], 5, 8);
  settle();
  EXPECT_EQ(text("sftp-status-text"), "Downloading big.iso…");
  EXPECT_EQ(text("sftp-status-percent"), "63%") << "62.5 rounds away from zero";
  remote_->fail(*remote_->transfers()[0], "Connection lost");
  settle();
  // A failed transfer removes the status row and reports in the banner instead.
  EXPECT_EQ(byName("sftp-status"), nullptr);
  EXPECT_EQ(text("sftp-error-text"),
            "Failed to download \"big.iso\": Connection "
            "lost\n\nCheck local disk space and permissions.");
  press("sftp-error-close");
  EXPECT_EQ(byName("sftp-error-banner"), nullptr);

  // A long text shows its start, the rest one press away.
  body.notifier().showError(std::string(600, 'e'));
  settle();
  EXPECT_LT(text("sftp-error-text").size(), 600u);
  press("sftp-error-more");
  EXPECT_EQ(text("sftp-error-text"), std::string(600, 'e'));
}

TEST_F(BrowserScreenTest, DeletingAsksFirst) {
  fixtures::writeFile(home_ / "old.log", "");
  SftpBrowserBody& body = open(home());
  body.list().chooseAction(rowOf("old.log"), RowAction::remove);
  settle();
  EXPECT_NE(byText("Confirm Delete"), nullptr);
  EXPECT_NE(byText("Are you sure you want to delete \"old.log\"?"), nullptr);
  // Cancel leaves the file in place; the second attempt confirms.
  press("dialog-cancel");
  EXPECT_TRUE(fs::exists(home_ / "old.log"));
  body.list().chooseAction(rowOf("old.log"), RowAction::remove);
  settle();
  press("dialog-confirm");
  // The delete and the relisting are asynchronous, so the test pumps until the row disappears.
  ASSERT_TRUE(pumpUntil([&] { return body.list().shownCount() == 0; }));
  EXPECT_FALSE(fs::exists(home_ / "old.log"));
}

// A name that would read as "invoiceexe.txt" is shown with its override escaped, in the row and
// in the question, while the delete reaches the file of that very name.
TEST_F(BrowserScreenTest, ANameThatReordersItselfIsShownEscapedAndStillDeleted) {
  // The name embeds U+202E, the right-to-left override.
  const std::string name = "invoice\u202Etxt.exe";
  fixtures::writeFile(home_ / name, "");
  SftpBrowserBody& body = open(home());
  EXPECT_EQ(rowTitles(body.list()), std::vector<std::string>{"invoice\\u202Etxt.exe"});

  body.list().chooseAction(rowOf(name), RowAction::remove);
  settle();
  EXPECT_NE(byText("Are you sure you want to delete \"invoice\\u202Etxt.exe\"?"), nullptr);
  press("dialog-confirm");
  ASSERT_TRUE(pumpUntil([&] { return body.list().shownCount() == 0; }));
  EXPECT_FALSE(fs::exists(home_ / name));
}

// Keys pressed one by one, the text they should leave in the field, and the message expected under
// it.
struct RefusedFolderName {
  std::vector<guint> keys;
  const char* typed;
  const char* problem;
};

TEST_F(BrowserScreenTest, ARefusedFolderNameIsSaidUnderTheFieldAndKeptInTheOpenDialog) {
  const std::vector<RefusedFolderName> cases = {
      {{GDK_KEY_a, GDK_KEY_slash, GDK_KEY_b},
       "a/b",
       "Directory name cannot contain path separators (/ or \\)."},
      {{GDK_KEY_a, GDK_KEY_period, GDK_KEY_period, GDK_KEY_b},
       "a..b",
       "Directory name cannot contain \"..\" (parent directory references)."},
      {{GDK_KEY_space, GDK_KEY_space}, "  ", "Directory name cannot be empty."},
  };
  open(home());
  for (const RefusedFolderName& c : cases) {
    SCOPED_TRACE(c.typed);
    press("sftp-new-folder");
    ASSERT_NE(byName("sftp-create-folder-dialog"), nullptr);
    auto* field = dynamic_cast<Gtk::Entry*>(byName("sftp-folder-name"));
    ASSERT_NE(field, nullptr);
    // Create stays disabled until the field has text.
    EXPECT_FALSE(sensitive("sftp-folder-create")) << "nothing happens while the field is empty";
    ASSERT_TRUE(field->is_focus());
    // Real key events go through the field's own input handling, unlike set_text.
    for (guint key : c.keys) ui::testing::pressKey(*field, key);
    ASSERT_EQ(field->get_text(), c.typed);
    press("sftp-folder-create");
    settle();
    ASSERT_NE(byName("sftp-create-folder-dialog"), nullptr) << "the dialog stays open";
    EXPECT_EQ(field->get_text(), c.typed) << "with the name kept";
    EXPECT_EQ(text("sftp-folder-name-problem"), c.problem) << "and the reason under the field";
    EXPECT_EQ(byName("sftp-error-text"), nullptr) << "not in the browser behind";
    // Escape closes the dialog so each case starts from a fresh one.
    ui::testing::pressKey(*field, GDK_KEY_Escape);
    settle();
    ASSERT_EQ(byName("sftp-create-folder-dialog"), nullptr);
  }

  press("sftp-new-folder");
  auto* field = dynamic_cast<Gtk::Entry*>(byName("sftp-folder-name"));
  field->set_text("a/b");
  // activate() is the Enter path, checked separately from the Create button.
  field->activate();
  settle();
  ASSERT_NE(byName("sftp-folder-name-problem"), nullptr) << "Enter is refused alike";
  field->set_text("made");
  field->activate();
  ASSERT_TRUE(pumpUntil([&] { return fs::is_directory(home_ / "made"); })) << "Enter creates";
  EXPECT_EQ(byName("sftp-create-folder-dialog"), nullptr);
  // The refused "a/b" never created a folder "a".
  EXPECT_FALSE(fs::exists(home_ / "a"));
}

TEST_F(BrowserScreenTest, FilesFromTheDesktopAreUploadedIntoTheFolderOnShow) {
  SftpBrowserBody& body = open(home());
  Gtk::Widget& area = *byName("sftp-list-area");
  fixtures::TempDir desktop("torvane-desktop-files");
  fixtures::writeFile(desktop / "a file.txt", "first");
  fixtures::writeFile(desktop / "ñandú.bin", "second");
  // Desktop drag phases are reported to the list area. Entering over an empty folder adds the
  // hover class and changes the empty text.
  reportDesktopDrag("enter", area);
  EXPECT_EQ(text("sftp-empty-text"), "Drop files here to upload");
  EXPECT_TRUE(area.get_style_context()->has_class("desktop-hover"));
  reportDesktopDrag("leave", area);
  EXPECT_FALSE(area.get_style_context()->has_class("desktop-hover"));
  // A move after a leave brings the hover back without a new enter.
  reportDesktopDrag("move", area);
  EXPECT_TRUE(area.get_style_context()->has_class("desktop-hover"));
  reportDesktopDrag("drop", area,
                    {(desktop / "a file.txt").string(), (desktop / "ñandú.bin").string()});
  // Both files upload into the shown folder, and the relisting shows two rows; a space and
  // non-ASCII letters in names are kept.
  ASSERT_TRUE(pumpUntil([&] { return body.list().shownCount() == 2; }));
  EXPECT_EQ(fixtures::readFile(home_ / "a file.txt"), "first");
  EXPECT_EQ(fixtures::readFile(home_ / "ñandú.bin"), "second");
  EXPECT_FALSE(area.get_style_context()->has_class("desktop-hover"));

  reportDesktopDrag("enter", area);
  // Once rows exist, entering shows a drop overlay instead of the empty-folder text.
  EXPECT_NE(byName("sftp-drop-overlay"), nullptr) << "over rows a cover says where they go";
}

TEST_F(BrowserScreenTest, FilesDroppedBesideTheListAreaAreNotUploaded) {
  SftpBrowserBody& body = open(home());
  Gtk::Widget& area = *byName("sftp-list-area");
  fixtures::TempDir desktop("torvane-desktop-files");
  fixtures::writeFile(desktop / "stray.txt", "stray");
  reportDesktopDrag("enter", area);
  // Moving onto the refresh button, outside the list area, drops the hover.
  reportDesktopDrag("move", *byName("sftp-refresh"));
  EXPECT_FALSE(area.get_style_context()->has_class("desktop-hover")) << "off the list area";
  reportDesktopDrag("drop", *byName("sftp-refresh"), {(desktop / "stray.txt").string()});
  // Drops on the toolbar or the search field are ignored: nothing uploads and the list stays
  // empty.
  reportDesktopDrag("drop", *byName("sftp-search"), {(desktop / "stray.txt").string()});
  settle();
  EXPECT_FALSE(fs::exists(home_ / "stray.txt"));
  EXPECT_EQ(body.list().shownCount(), 0u);
}

TEST_F(BrowserScreenTest, LocalRowsDropIntoTheListOrAFolderRow) {
  fs::create_directory(home_ / "inbox");
  fixtures::writeFile(home_ / "file", "");
  SftpBrowserBody& body = open(home());
  bool produced = false;
  // Offers a local drag under a token. The flag records whether the producer of its files was ever
  // called.
  const std::string token = localDrags().offer({[&] {
    produced = true;
    return async::Future<std::vector<SourceFile>>::ready({});
  }});
  // nullopt targets the list itself, so the current folder; a folder row targets that folder's
  // path.
  body.list().receiveDrop(std::nullopt, token);
  body.list().receiveDrop(rowOf("inbox"), token);
  EXPECT_EQ(drops_, (std::vector<std::string>{home(), (home_ / "inbox").string()}));
  // receiveDrop only hands the producer to the callback, which stores it without running it.
  EXPECT_FALSE(produced) << "the producer waits for the receiver of the drop";
  localDrags().withdraw(token);
  // After withdrawal the token is unknown, so the drop is ignored.
  body.list().receiveDrop(std::nullopt, token);
  EXPECT_EQ(drops_.size(), 2u) << "a drag that ended brings nothing";

  // A token from the remote pane's own drags is not accepted by the remote list.
  const std::string remoteToken = remoteDrags().offer({{}});
  body.list().receiveDrop(std::nullopt, remoteToken);
  EXPECT_EQ(drops_.size(), 2u) << "a row of its own pane is not taken";
  remoteDrags().withdraw(remoteToken);
}

TEST_F(BrowserScreenTest, SpanishLabelsAndAReWordingInPlace) {
  fixtures::writeFile(home_ / "a.txt", "");
  SftpBrowserBody& body = open(home());
  type("a");
  RemoteFileList* list = &body.list();
  // The language switch rewords widgets in place: the same list object stays, and the search text
  // survives.
  useSpanish(true);
  settle();
  EXPECT_EQ(text("sftp-browser-title"), "Explorador de archivos - web-1");
  EXPECT_EQ(text("sftp-upload-file"), "Subir archivo");
  EXPECT_EQ(text("sftp-upload-folder"), "Subir carpeta");
  EXPECT_EQ(text("sftp-new-folder"), "Nueva carpeta");
  EXPECT_EQ(byName("sftp-refresh")->get_tooltip_text(), "Actualizar");
  EXPECT_EQ(byName("sftp-parent")->get_tooltip_text(), "Ir al directorio superior");
  EXPECT_EQ(&body.list(), list) << "nothing is built anew";
  EXPECT_EQ(text("sftp-search"), "a");
  type("zz");
  EXPECT_EQ(text("sftp-empty-text"), "Ningún archivo coincide con \"zz\"");
  type("");
  // With the filter emptied, entry 0 is "a.txt", size 0 shown as "0 B".
  EXPECT_EQ(plainText(body.list().lookOf(0)), "a.txt\n0 B");
}

class BrowserOutsideText : public BrowserScreenTest,
                           public ::testing::WithParamInterface<torvane::testing::HostileText> {
 protected:
  // unseenIn lists the parts of a text that would not be visible on screen; none are allowed.
  void expectSeen(const std::string& text) {
    EXPECT_EQ(torvane::testing::unseenIn(text), std::vector<std::string>{}) << text;
  }
};

TEST_P(BrowserOutsideText, RowsThePathAndTheStatusShowWhatTheNameHides) {
  const torvane::testing::HostileText& hostile = GetParam();
  // The raw hostile text goes into both the folder name and the file name; "shown" is its escaped
  // display form.
  const std::string folder = home() + "/dir" + hostile.raw;
  const std::string name = "invoice" + hostile.raw + "txt.exe";
  const std::string shown = "invoice" + hostile.shown + "txt.exe";
  fs::create_directory(folder);
  fixtures::writeFile(fs::path(folder) / name, "data");
  SftpBrowserBody& body = open(folder);
  EXPECT_EQ(rowTitles(body.list()), std::vector<std::string>{shown});
  EXPECT_EQ(text("sftp-current-path"), home() + "/dir" + hostile.shown);
  expectSeen(text("sftp-current-path"));

  // The path field shows the folder as the path does, and taken as it is it stays there.
  controlL();
  auto* entry = dynamic_cast<Gtk::Entry*>(byName("sftp-path-entry"));
  ASSERT_NE(entry, nullptr);
  // The field shows the escaped form. Pressing Return without editing lists the raw folder, so the
  // escape is not taken as new path text.
  EXPECT_EQ(entry->get_text(), home() + "/dir" + hostile.shown);
  ui::testing::pressKey(body, GDK_KEY_Return);
  settle();
  EXPECT_EQ(remote_->calls().back(), "listDir " + folder);
  EXPECT_EQ(body.notifier().state().currentPath, folder);

  fixtures::TempDir target("torvane-download");
  picker_->answerDirectory(target.path().string());
  remote_->holdTransfers(true);
  body.list().chooseAction(rowOf(name), RowAction::download);
  ASSERT_TRUE(pumpUntil([&] { return remote_->transfers().size() == 1; }));
  remote_->progress(*remote_->transfers()[0], 1, 4);
  settle();
  EXPECT_EQ(text("sftp-status-text"), "Downloading " + shown + "…");
  expectSeen(text("sftp-status-text"));
  // The failure text itself carries an override and the raw text, so the banner must escape the
  // server's message too.
  remote_->fail(*remote_->transfers()[0], "refused \u202E" + hostile.raw);
  settle();
  const std::string banner = text("sftp-error-text");
  // The banner must contain the file's name in the form shownInLines returns.
  EXPECT_NE(banner.find("Failed to download \"invoice" + hostile.shownInLines()), std::string::npos)
      << banner;
  EXPECT_EQ(torvane::testing::unseenIn(banner, true), std::vector<std::string>{}) << banner;
}

// One instance per hostile text, each named by HostileTextName.
INSTANTIATE_TEST_SUITE_P(HostileSet, BrowserOutsideText,
                         ::testing::ValuesIn(torvane::testing::hostileTexts()),
                         torvane::testing::HostileTextName());

}  // namespace
}  // namespace torvane::app::features::sftp
