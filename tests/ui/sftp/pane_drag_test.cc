// A row of the local pane dragged with the real pointer onto the remote list, through the
// display's own drag and drop: the file is uploaded into the folder on show.
#include <gtkmm/treeview.h>

#include <filesystem>
#include <memory>

#include "app/src/features/sftp/dual_view/sftp_dual_view.h"
#include "tests/fixtures/support/file_text.h"
#include "tests/ui/sftp/pointer_drag.h"
#include "tests/ui/sftp/sftp_screen_fixture.h"

namespace torvane::app::testing {
namespace {

namespace fs = std::filesystem;

class PaneDragTest : public SftpScreenTest {
 protected:
  PaneDragTest() {
    savedHome_ = std::getenv("HOME");
    setenv("HOME", local_.path().c_str(), 1);
  }
  ~PaneDragTest() override { setenv("HOME", savedHome_.c_str(), 1); }

  fixtures::TempDir local_{"torvane-drag-local"};
  std::string savedHome_;
};

TEST_F(PaneDragTest, ALocalFileDroppedOnTheRemoteListIsUploaded) {
  fixtures::writeFile(local_ / "drag-me.txt", "dragged across");
  fixtures::writeFile(home_ / "already-there", "");
  remote_->listAs("/home/ada", {});
  SftpDualView view(context(), services(), "web-1");
  show(view);
  ASSERT_TRUE(pumpUntil([&] { return view.localPane()->rows().shownCount() == 2; }));
  torvane::testing::awaitFuture(view.browser().notifier().navigateTo(home())).value();
  settle();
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

}  // namespace
}  // namespace torvane::app::testing
