// A row of the local pane dragged with the real pointer onto the remote list, through the
// display's own drag and drop: the file is uploaded into the folder on show.
#include <gtkmm/treeview.h>

#include <filesystem>
#include <memory>

#include "app/src/features/sftp/sftp_dual_view.h"
#include "platform/ui/widget_search.h"
#include "tests/fixtures/support/file_text.h"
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

  // The centre of a row of the tree, on the screen.
  static std::pair<int, int> rowOnScreen(Gtk::TreeView& tree, int row) {
    Gdk::Rectangle cell;
    tree.get_cell_area(Gtk::TreeModel::Path(std::to_string(row)), *tree.get_column(1), cell);
    int x = 0, y = 0;
    tree.convert_bin_window_to_widget_coords(cell.get_x() + cell.get_width() / 4,
                                             cell.get_y() + cell.get_height() / 2, x, y);
    return onScreen(tree, x, y);
  }
  // A point of the widget, on the screen.
  static std::pair<int, int> onScreen(Gtk::Widget& widget, int x, int y) {
    Gtk::Widget* top = widget.get_toplevel();
    int topX = 0, topY = 0;
    widget.translate_coordinates(*top, x, y, topX, topY);
    int rootX = 0, rootY = 0;
    top->get_window()->get_root_coords(topX, topY, rootX, rootY);
    return {rootX, rootY};
  }
  void pointer(const std::vector<std::string>& args) {
    std::vector<std::string> argv{"xdotool"};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> raw;
    for (auto& a : argv) raw.push_back(a.data());
    raw.push_back(nullptr);
    gint status = 0;
    GError* error = nullptr;
    const bool ran = g_spawn_sync(nullptr, raw.data(), nullptr, G_SPAWN_SEARCH_PATH, nullptr,
                                  nullptr, nullptr, nullptr, &status, &error);
    ASSERT_TRUE(ran) << (error ? error->message : "");
    ASSERT_TRUE(g_spawn_check_wait_status(status, nullptr)) << args[0];
    settle();
  }
  void moveTo(std::pair<int, int> at) {
    pointer({"mousemove", std::to_string(at.first), std::to_string(at.second)});
  }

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
  auto* localTree = dynamic_cast<Gtk::TreeView*>(ui::findFirst(
      *view.localPane(), [](Gtk::Widget& w) { return dynamic_cast<Gtk::TreeView*>(&w); }));
  auto* remoteTree = dynamic_cast<Gtk::TreeView*>(ui::findFirst(
      view.browser().list(), [](Gtk::Widget& w) { return dynamic_cast<Gtk::TreeView*>(&w); }));
  ASSERT_NE(localTree, nullptr);
  ASSERT_NE(remoteTree, nullptr);
  // Laid out once the rows are shown.
  ASSERT_TRUE(pumpUntil([&] { return remoteTree->get_allocated_height() > 200; }));

  const auto from = rowOnScreen(*localTree, 1);  // the row after ".."
  const auto to = onScreen(*remoteTree, remoteTree->get_allocated_width() / 2,
                           remoteTree->get_allocated_height() - 20);
  moveTo(from);
  pointer({"mousedown", "1"});
  for (int step = 1; step <= 4; ++step) moveTo({from.first + step * 8, from.second});
  for (int step = 1; step <= 6; ++step) {
    moveTo({from.first + (to.first - from.first) * step / 6,
            from.second + (to.second - from.second) * step / 6});
  }
  ASSERT_TRUE(pumpUntil([&] {
    return view.browser().list().get_style_context()->has_class("sftp-drop-target");
  })) << "the remote list takes the drop";
  pointer({"mouseup", "1"});
  ASSERT_TRUE(pumpUntil([&] { return fs::exists(home_ / "drag-me.txt"); }));
  EXPECT_EQ(fixtures::readFile(home_ / "drag-me.txt"), "dragged across");
  ASSERT_EQ(view.queue().state().items.size(), 1u);
  EXPECT_EQ(view.queue().state().items[0].remotePath, home() + "/drag-me.txt");
  EXPECT_FALSE(view.browser().list().get_style_context()->has_class("sftp-drop-target"));
}

}  // namespace
}  // namespace torvane::app::testing
