// A row of the local pane dragged with the real pointer onto the remote pane, through the
// display's own drag and drop: the file is uploaded into the folder on show, whatever the pane
// shows (its rows, an empty folder, a failed listing).
#include <gtkmm/stack.h>
#include <gtkmm/treeview.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "app/src/features/sftp/dual_view/sftp_dual_view.h"
#include "tests/fixtures/support/file_text.h"
#include "tests/ui/sftp/pointer_drag.h"
#include "tests/ui/sftp/sftp_screen_fixture.h"

namespace torvane::app::features::sftp {
namespace {

namespace fs = std::filesystem;

class PaneDragTest : public SftpScreenTest {
 protected:
  PaneDragTest() {
    savedHome_ = std::getenv("HOME");
    setenv("HOME", local_.path().c_str(), 1);
    remote_->listAs("/home/ada", {});
  }
  ~PaneDragTest() override { setenv("HOME", savedHome_.c_str(), 1); }

  // Shows the view with the local pane listed and the browser in the remote home.
  void showListed(SftpDualView& view) {
    show(view);
    ASSERT_TRUE(pumpUntil([&] { return view.localPane()->rows().shownCount() == 2; }));
    torvane::testing::awaitFuture(view.browser().notifier().navigateTo(home())).value();
    settle();
  }

  fixtures::TempDir local_{"torvane-drag-local"};
  std::string savedHome_;
};

TEST_F(PaneDragTest, ALocalFileDroppedOnTheRemoteListIsUploaded) {
  fixtures::writeFile(local_ / "drag-me.txt", "dragged across");
  fixtures::writeFile(home_ / "already-there", "");
  SftpDualView view(context(), services(), "web-1");
  ASSERT_NO_FATAL_FAILURE(showListed(view));
  Gtk::TreeView* localTree = treeIn(*view.localPane());
  Gtk::TreeView* remoteTree = treeIn(view.browser().list());
  ASSERT_NE(localTree, nullptr);
  ASSERT_NE(remoteTree, nullptr);
  // Laid out once the rows are shown.
  ASSERT_TRUE(pumpUntil([&] { return remoteTree->get_allocated_height() > 200; }));

  const ScreenPoint from = rowOnScreen(*localTree, 1);  // the row after ".."
  const ScreenPoint to = pointOnScreen(*remoteTree, remoteTree->get_allocated_width() / 2,
                                       remoteTree->get_allocated_height() - 20);
  ASSERT_TRUE(dragWithPointer(from, to, [&] {
    return view.browser().list().get_style_context()->has_class("sftp-drop-target");
  })) << "the remote list takes the drop";
  ASSERT_TRUE(pumpUntil([&] { return fs::exists(home_ / "drag-me.txt"); }));
  EXPECT_EQ(fixtures::readFile(home_ / "drag-me.txt"), "dragged across");
  ASSERT_EQ(view.queue().state().items.size(), 1u);
  EXPECT_EQ(view.queue().state().items[0].remotePath, home() + "/drag-me.txt");
  EXPECT_FALSE(view.browser().list().get_style_context()->has_class("sftp-drop-target"));
}

struct RemotePaneState {
  const char* what;
  // Where the browser is, and what it shows, when the drag begins.
  std::function<void(PaneDragTest&, SftpDualView&)> bringAbout;
  // The page of the remote list's area then.
  const char* page;
  // The folder the file lands in, in the remote home.
  const char* folder;
};

void PrintTo(const RemotePaneState& value, std::ostream* out) {
  *out << value.what;
}

class RemotePaneStates : public PaneDragTest,
                         public ::testing::WithParamInterface<RemotePaneState> {
 public:
  void enterEmptyFolder(SftpDualView& view) {
    fs::create_directory(home_ / "empty");
    torvane::testing::awaitFuture(view.browser().notifier().navigateTo(home() + "/empty")).value();
    settle();
  }
  void failListing(SftpDualView& view) {
    remote_->failOn("listDir", home() + "/missing", "SFTP error: no such file");
    torvane::testing::awaitFuture(view.browser().notifier().navigateTo(home() + "/missing"))
        .value();
    settle();
  }
  std::string page() {
    return dynamic_cast<Gtk::Stack*>(byName("sftp-list-pages"))->get_visible_child_name();
  }
};

TEST_P(RemotePaneStates, ALocalFileDroppedOnTheRemotePaneIsUploadedIntoTheFolderOnShow) {
  fixtures::writeFile(local_ / "drag-me.txt", "dragged across");
  SftpDualView view(context(), services(), "web-1");
  ASSERT_NO_FATAL_FAILURE(showListed(view));
  enterEmptyFolder(view);
  GetParam().bringAbout(*this, view);
  ASSERT_EQ(page(), GetParam().page);
  Gtk::Widget& area = *byName("sftp-list-area");
  ASSERT_TRUE(pumpUntil([&] { return area.get_allocated_height() > 200; }));

  const ScreenPoint from = rowOnScreen(*treeIn(*view.localPane()), 1);  // the row after ".."
  const ScreenPoint to =
      pointOnScreen(area, area.get_allocated_width() / 2, area.get_allocated_height() / 2);
  ASSERT_TRUE(dragWithPointer(from, to, [&] {
    return area.get_style_context()->has_class("sftp-drop-target");
  })) << "the remote pane takes the drop";
  ASSERT_TRUE(pumpUntil([&] { return view.queue().state().items.size() == 1; }))
      << "the drop makes a queue row";
  EXPECT_EQ(view.queue().state().items[0].remotePath,
            home() + "/" + GetParam().folder + "/drag-me.txt");
  EXPECT_TRUE(pumpUntil([&] { return fs::exists(home_ / GetParam().folder / "drag-me.txt"); }));
  EXPECT_FALSE(area.get_style_context()->has_class("sftp-drop-target"));
}

INSTANTIATE_TEST_SUITE_P(
    States, RemotePaneStates,
    ::testing::Values(RemotePaneState{"AnEmptyFolder", [](PaneDragTest&, SftpDualView&) {}, "empty",
                                      "empty"},
                      RemotePaneState{"AFailedListing",
                                      [](PaneDragTest& test, SftpDualView& view) {
                                        static_cast<RemotePaneStates&>(test).failListing(view);
                                      },
                                      "empty", "empty"}),
    [](const auto& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace torvane::app::features::sftp
