// The ground of the file-transfer widget tests: a screen test whose SFTP operations and file
// dialogs are the fakes, over a temporary folder that stands for the remote user's home.
#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/src/features/sftp/browser/file_rows_view.h"
#include "app/src/features/sftp/browser/sftp_browser_notifier.h"
#include "tests/fixtures/screen_harness/screen_test.h"
#include "tests/fixtures/sftp_fakes/fake_remote_files.h"
#include "tests/fixtures/support/temp_dir.h"

namespace torvane::app::testing {

class SftpScreenTest : public ScreenTest {
 protected:
  SftpServices services() { return {remote_, picker_}; }
  std::string home() const { return home_.path().string(); }

  // Runs `receive` with selection data as a drag from the desktop delivers it: the URIs of the
  // paths, made by gtk_selection_data_set_uris.
  static void withDesktopFiles(const std::vector<std::string>& paths,
                               const std::function<void(const GtkSelectionData*)>& receive);
  // The first line of the shown rows' text, marks removed.
  static std::vector<std::string> rowTitles(const FileRowsView& rows);
  // The text of a row as shown, marks removed.
  static std::string plainText(const RowLook& look);

  std::shared_ptr<torvane::testing::FakeRemoteFiles> remote_ =
      std::make_shared<torvane::testing::FakeRemoteFiles>();
  std::shared_ptr<torvane::testing::FakeFilePicker> picker_ =
      std::make_shared<torvane::testing::FakeFilePicker>();
  fixtures::TempDir home_{"torvane-remote-home"};
};

}  // namespace torvane::app::testing
