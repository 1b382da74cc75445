// The preview dialog: text and images from their temporary copy, their failures, and the copy
// gone however the dialog closes or when the browser went before it opened.
#include "app/src/features/sftp/browser/file_preview_dialog.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtkmm/image.h>
#include <gtkmm/textview.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "app/src/features/sftp/browser/sftp_browser_body.h"
#include "app/src/plugins/standard_directories/standard_directories.h"
#include "platform/ui/widget_search.h"
#include "tests/fixtures/support/file_text.h"
#include "tests/fixtures/support/temp_dir.h"
#include "tests/ui/sftp/sftp_screen_fixture.h"

namespace torvane::app::features::sftp {
namespace {

namespace fs = std::filesystem;

// The tests count the preview folders in the temporary directory, to which another test process
// running at the same time would add its own.
[[maybe_unused]] const auto& kOwnTemporaryDirectory =
    fixtures::useOwnTemporaryDirectory("torvane-preview-test");

// A PNG of that size, all one colour.
void writePng(const fs::path& file, int width, int height) {
  // RGB with no alpha channel and 8 bits per sample; the whole picture is filled with one colour
  // below.
  GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, width, height);
  gdk_pixbuf_fill(pixbuf, 0x3366ccff);
  ASSERT_TRUE(gdk_pixbuf_save(pixbuf, file.c_str(), "png", nullptr, nullptr));
  g_object_unref(pixbuf);
}

// The header of a PNG that says it is `side` pixels square, and no picture behind it.
void writePngHeader(const fs::path& file, uint32_t side) {
  std::string bytes = "\x89PNG\r\n\x1a\n";
  bytes += std::string("\0\0\0\x0dIHDR", 8);
  // Appends side twice, each time as four bytes from the highest down, so both dimensions in the
  // header read as side.
  for (int i = 0; i < 2; ++i) {
    for (int shift = 24; shift >= 0; shift -= 8) bytes += static_cast<char>((side >> shift) & 0xff);
  }
  bytes += std::string("\x08\x02\0\0\0", 5);
  bytes += std::string(4, '\0');
  fixtures::writeFile(file, bytes);
}

// Each test shows page_ first, and opens a browser only when it previews something.
class FilePreviewTest : public SftpScreenTest {
 protected:
  // before_ is declared first and so initialised before page_ is shown or any preview runs;
  // copiesLeft compares against this snapshot.
  FilePreviewTest() : before_(previewFolders()) { show(page_); }

  // The preview folders in the temporary directory now.
  static std::set<fs::path> previewFolders() {
    std::set<fs::path> found;
    for (const fs::directory_entry& entry : fs::directory_iterator(plugins::temporaryDirectory())) {
      // rfind from position 0 matches only at the start, so this is a prefix test: sftp_preview_x
      // counts, x_sftp_preview_ does not.
      if (entry.path().filename().string().rfind("sftp_preview_", 0) == 0) {
        found.insert(entry.path());
      }
    }
    return found;
  }

  RemoteFileEntry entry(const std::string& name) {
    RemoteFileEntry made;
    made.name = name;
    made.path = (home_ / name).string();
    // A name with no file behind it gets size 0, as with gone.txt, whose download is made to fail.
    made.size = fs::exists(made.path) ? fs::file_size(made.path) : 0;
    return made;
  }

  // Opens the preview the way the row's button does, through the browser.
  SftpBrowserBody& browser() {
    // Built once on first use with an empty drop callback; resetting body_ destroys it, as one
    // test does mid download.
    if (!body_) {
      body_ = std::make_unique<SftpBrowserBody>(context(), services(), "web-1",
                                                SftpBrowserBody::DropCallback());
      show(*body_);
    }
    return *body_;
  }
  void previewOf(const std::string& name) {
    browser().preview(entry(name));
    // The dialog opens only after the download finishes, so this waits for it and then settles its
    // content.
    ASSERT_TRUE(pumpUntil([&] { return byName("sftp-preview-dialog") != nullptr; }));
    settle();
  }
  // Whether a preview folder of this test is still there.
  bool copiesLeft() { return previewFolders() != before_; }

  std::set<fs::path> before_;
  Gtk::Box page_;
  std::unique_ptr<SftpBrowserBody> body_;
};

TEST_F(FilePreviewTest, ATextFileIsShownAndItsCopyGoesWithTheDialog) {
  fixtures::writeFile(home_ / "NOTES.TXT", "línea uno\nline two\n");
  previewOf("NOTES.TXT");
  EXPECT_EQ(ui::textOf(*byName("sftp-preview-name")), "NOTES.TXT");
  ASSERT_TRUE(pumpUntil([&] { return byName("sftp-preview-text-view") != nullptr; }));
  auto* view = dynamic_cast<Gtk::TextView*>(byName("sftp-preview-text-view"));
  // The text comes back byte for byte, including the non-ASCII line, and the view is read only.
  EXPECT_EQ(view->get_buffer()->get_text(), "línea uno\nline two\n");
  EXPECT_FALSE(view->get_editable());
  EXPECT_TRUE(copiesLeft());
  press("sftp-preview-close");
  // Deleting the copy may finish after the dialog goes, so this waits rather than checking once.
  ASSERT_TRUE(pumpUntil([&] { return !copiesLeft(); })) << "the copy and its folder go";
  EXPECT_EQ(byName("sftp-preview-dialog"), nullptr);
}

TEST_F(FilePreviewTest, EscapeClosesAndTakesTheCopyAway) {
  fixtures::writeFile(home_ / "a.json", "{}");
  previewOf("a.json");
  root().cancelAllDialogs();
  EXPECT_TRUE(pumpUntil([&] { return !copiesLeft(); }));
}

TEST_F(FilePreviewTest, TextThatIsNotUtf8SaysSo) {
  // A lone byte above 0x7F with no continuation bytes after it makes the content invalid UTF-8.
  fixtures::writeFile(home_ / "latin1.log", "caf\xE9");
  previewOf("latin1.log");
  ASSERT_TRUE(pumpUntil([&] { return byName("sftp-preview-text-error") != nullptr; }));
  EXPECT_EQ(ui::textOf(*byName("sftp-preview-text-error")),
            "Failed to load file: The file is not valid UTF-8 text.");
}

TEST_F(FilePreviewTest, AnImageIsShownFittedToTheDialog) {
  writePng(home_ / "photo.PNG", 1600, 400);
  previewOf("photo.PNG");
  ASSERT_TRUE(pumpUntil([&] { return byName("sftp-preview-picture") != nullptr; }));
  auto* picture = dynamic_cast<Gtk::Image*>(byName("sftp-preview-picture"));
  ASSERT_TRUE(picture->get_pixbuf());
  // The pixbuf on show is scaled down from the file's 1600 pixel width, so the whole picture fits
  // when the dialog opens.
  EXPECT_EQ(picture->get_pixbuf()->get_width(), 740) << "shown whole at first";
}

// A label for the trace, and how to write the broken file.
struct BrokenImage {
  const char* what;
  std::function<void(const fs::path&)> write;
};

TEST_F(FilePreviewTest, ImagesThatCannotBeShownSaySo) {
  const std::vector<BrokenImage> cases = {
      {"not an image",
       [](const fs::path& file) {
         fixtures::writeFile(file, "plain text");
       }},
      {"larger than decoding allows",
       [](const fs::path& file) {
         // The header claims a picture 100000 pixels square but carries no picture data.
         writePngHeader(file, 100'000);
       }},
  };
  // Both cases overwrite the same broken.png, and each closes its dialog and waits for it to go
  // before the next opens, so only one dialog is ever found by name.
  for (const BrokenImage& c : cases) {
    SCOPED_TRACE(c.what);
    c.write(home_ / "broken.png");
    previewOf("broken.png");
    ASSERT_TRUE(pumpUntil([&] { return byName("sftp-preview-image-error") != nullptr; }));
    EXPECT_EQ(ui::textOf(*byName("sftp-preview-image-error")), "Failed to load image");
    root().cancelAllDialogs();
    ASSERT_TRUE(pumpUntil([&] { return byName("sftp-preview-dialog") == nullptr; }));
  }
}

TEST_F(FilePreviewTest, ACopyForABrowserThatWentIsTakenAway) {
  fixtures::writeFile(home_ / "late.md", "late");
  // The browser goes while the download is on its way.
  browser().preview(entry("late.md"));
  // Destroying the browser before the download finishes must still remove the copy and open no
  // dialog.
  body_.reset();
  settle();
  EXPECT_TRUE(pumpUntil([&] { return !copiesLeft(); }));
  EXPECT_EQ(byName("sftp-preview-dialog"), nullptr);
}

TEST_F(FilePreviewTest, AFailedDownloadOpensNoDialog) {
  // The download of gone.txt fails; the failure appears in the browser's banner, no dialog opens
  // and no preview folder remains.
  remote_->failOn("download", (home_ / "gone.txt").string(), "No such file");
  browser().preview(entry("gone.txt"));
  ASSERT_TRUE(pumpUntil([&] { return byName("sftp-error-banner") != nullptr; }));
  EXPECT_EQ(ui::textOf(*byName("sftp-error-text")), "Failed to load preview: No such file");
  EXPECT_EQ(byName("sftp-preview-dialog"), nullptr);
  EXPECT_FALSE(copiesLeft());
}

TEST_F(FilePreviewTest, SpanishTexts) {
  useSpanish(true);
  fixtures::writeFile(home_ / "bad.png", "x");
  previewOf("bad.png");
  ASSERT_TRUE(pumpUntil([&] { return byName("sftp-preview-image-error") != nullptr; }));
  EXPECT_EQ(ui::textOf(*byName("sftp-preview-image-error")), "No se pudo cargar la imagen");
  EXPECT_EQ(byName("sftp-preview-close")->get_tooltip_text(), "Cerrar");
}

}  // namespace
}  // namespace torvane::app::features::sftp
