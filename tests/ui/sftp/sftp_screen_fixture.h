// The ground of the file-transfer widget tests: a screen test whose SFTP operations and file
// dialogs are the fakes, over a temporary folder that stands for the remote user's home.
#pragma once

#include <gtk/gtk.h>

#include <memory>
#include <string>
#include <vector>

#include "app/src/features/sftp/browser/file_rows_view.h"
#include "app/src/features/sftp/browser/sftp_browser_notifier.h"
#include "tests/fixtures/screen_harness/screen_test.h"
#include "tests/fixtures/sftp_fakes/fake_remote_files.h"
#include "tests/fixtures/support/temp_dir.h"
#include "torvane/engine/messenger.h"

namespace torvane::app::features::sftp {

class SftpScreenTest : public testing::ScreenTest {
 protected:
  SftpScreenTest();
  ~SftpScreenTest() override;

  SftpServices services() { return {remote_, picker_}; }
  std::string home() const { return home_.path().string(); }

  // Reports a drag of files from the desktop at the middle of `over` as the file-drop plug-in
  // does ("enter", "move", "leave", or "drop" with `paths`) and waits for its answer.
  void reportDesktopDrag(const char* method, Gtk::Widget& over,
                         const std::vector<std::string>& paths = {});
  // The first line of the shown rows' text, marks removed.
  static std::vector<std::string> rowTitles(const FileRowsView& rows);
  // The text of a row as shown, marks removed.
  static std::string plainText(const RowLook& look);

  std::shared_ptr<torvane::testing::FakeRemoteFiles> remote_ =
      std::make_shared<torvane::testing::FakeRemoteFiles>();
  std::shared_ptr<torvane::testing::FakeFilePicker> picker_ =
      std::make_shared<torvane::testing::FakeFilePicker>();
  fixtures::TempDir home_{"torvane-remote-home"};

 private:
  TorvaneMessenger* messenger_ = nullptr;
};

}  // namespace torvane::app::features::sftp
