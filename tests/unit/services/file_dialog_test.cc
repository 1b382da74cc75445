// The file dialog plug-in in this process's display (Xvfb under scripts/test): the dialog is
// answered by finding it among the toplevel windows, as a user would.

#include "app/src/plugins/file_dialog/file_dialog_channel.h"

#include <gtest/gtest.h>

#include <fstream>

#include "app/src/plugins/channel_client.h"
#include "app/src/plugins/channel_names.h"
#include "tests/fixtures/main_loop/await_future.h"
#include "tests/fixtures/support/temp_dir.h"

namespace torvane::app::services {
namespace {

using torvane::testing::awaitFuture;
using torvane::testing::pumpUntil;

// Pumps the main loop until a visible file chooser dialog is among the toplevel windows. If
// several are visible, the last one listed wins. If pumpUntil gives up, the result stays null,
// which each test asserts against.
GtkFileChooser* openDialog() {
  GtkFileChooser* found = nullptr;
  pumpUntil([&] {
    GList* windows = gtk_window_list_toplevels();
    for (GList* item = windows; item != nullptr; item = item->next) {
      if (GTK_IS_FILE_CHOOSER_DIALOG(item->data) &&
          gtk_widget_get_visible(GTK_WIDGET(item->data))) {
        found = GTK_FILE_CHOOSER(item->data);
      }
    }
    // Frees only the list: the toplevels in it carry no reference of their own.
    g_list_free(windows);
    return found != nullptr;
  });
  return found;
}

// The answer is a maybe string: a cancelled dialog gives nothing, and a chosen path is copied out
// before the child variant is freed.
std::optional<std::string> pathOf(const plugins::VariantRef& answer) {
  g_autoptr(GVariant) path = g_variant_get_maybe(answer.get());
  if (path == nullptr) return std::nullopt;
  return g_variant_get_string(path, nullptr);
}

class FileDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip here still runs TearDown, which is why TearDown checks messenger_ for null.
    if (g_getenv("DISPLAY") == nullptr || !gtk_init_check(nullptr, nullptr)) {
      GTEST_SKIP() << "needs a display (scripts/test runs Xvfb)";
    }
    messenger_ = torvane_messenger_new();
    plugins::serveFileDialog(messenger_, [] { return nullptr; });
  }
  void TearDown() override {
    if (messenger_ != nullptr) g_object_unref(messenger_);
  }

  // The future resolves only once the dialog is answered, so each test answers the dialog before
  // awaiting.
  async::Future<plugins::VariantRef> invoke(const char* method) {
    return plugins::ChannelClient(messenger_, plugins::kFileDialogChannel).invoke(method);
  }

  TorvaneMessenger* messenger_ = nullptr;
  fixtures::TempDir dir_{"torvane-file-dialog"};
};

TEST_F(FileDialogTest, PicksOneFile) {
  const std::string file = (dir_ / "report.txt").string();
  std::ofstream(file) << "x";
  auto answer = invoke("pickFile");
  GtkFileChooser* dialog = openDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(gtk_file_chooser_get_action(dialog), GTK_FILE_CHOOSER_ACTION_OPEN);
  EXPECT_FALSE(gtk_file_chooser_get_select_multiple(dialog));
  gtk_file_chooser_set_filename(dialog, file.c_str());
  // Accepting only once the chooser reports the file keeps the answer from being whatever was
  // selected before the set took effect.
  ASSERT_TRUE(pumpUntil([&] {
    g_autofree gchar* chosen = gtk_file_chooser_get_filename(dialog);
    return chosen != nullptr && file == chosen;
  }));
  gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
  EXPECT_EQ(pathOf(awaitFuture(answer).value()), file);
}

TEST_F(FileDialogTest, PicksOneDirectory) {
  auto answer = invoke("pickDirectory");
  GtkFileChooser* dialog = openDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(gtk_file_chooser_get_action(dialog), GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER);
  // A folder chooser with nothing selected inside is expected to report the current folder itself
  // as its filename, which the wait below checks.
  gtk_file_chooser_set_current_folder(dialog, dir_.path().c_str());
  ASSERT_TRUE(pumpUntil([&] {
    g_autofree gchar* chosen = gtk_file_chooser_get_filename(dialog);
    return chosen != nullptr && dir_.path() == chosen;
  }));
  gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
  EXPECT_EQ(pathOf(awaitFuture(answer).value()), dir_.path().string());
}

TEST_F(FileDialogTest, CancellingGivesNothing) {
  auto answer = invoke("pickFile");
  GtkFileChooser* dialog = openDialog();
  ASSERT_NE(dialog, nullptr);
  // Cancelling must resolve the same future with an empty maybe, not fail it.
  gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_CANCEL);
  EXPECT_EQ(pathOf(awaitFuture(answer).value()), std::nullopt);
}

}  // namespace
}  // namespace torvane::app::services
