// The local pane: where it starts, going into folders and up, a folder that cannot be listed, the
// newest listing winning, remote rows dropped onto it, and local names shown escaped.
#include "app/src/features/sftp/dual_view/local_pane.h"

#include <filesystem>
#include <memory>

#include "app/src/features/sftp/transfers/drag_payloads.h"
#include "platform/ui/widget_search.h"
#include "tests/fixtures/support/file_text.h"
#include "tests/fixtures/ui_support/hostile_texts.h"
#include "tests/ui/sftp/sftp_screen_fixture.h"

namespace torvane::app::features::sftp {
namespace {

namespace fs = std::filesystem;

class LocalPaneTest : public SftpScreenTest {
 protected:
  // HOME may be unset, so the saved value is optional and the destructor either restores it or
  // unsets it again.
  LocalPaneTest() {
    const char* home = std::getenv("HOME");
    savedHome_ = home ? std::optional<std::string>(home) : std::nullopt;
    setenv("HOME", local_.path().c_str(), 1);
  }
  ~LocalPaneTest() override {
    if (savedHome_) {
      setenv("HOME", savedHome_->c_str(), 1);
    } else {
      unsetenv("HOME");
    }
  }

  LocalPane& open() {
    // The drop callback records each drop's destination and producer, so tests check where a drop
    // was sent without running any transfer.
    pane_ = std::make_unique<LocalPane>([this](SourceProducer producer, std::string destination) {
      drops_.push_back(destination);
      producers_.push_back(std::move(producer));
    });
    show(*pane_);
    settle();
    return *pane_;
  }
  std::size_t rowOf(const std::string& name) {
    for (std::size_t index : pane_->rows().shownRows()) {
      // Rows without an entry, such as the .. row, are skipped; the returned index is what
      // activateRow and lookOf take.
      if (const auto entry = pane_->rows().entryAt(index); entry && entry->name == name)
        return index;
    }
    ADD_FAILURE() << "no row " << name;
    return 0;
  }

  fixtures::TempDir local_{"torvane-local-home"};
  std::optional<std::string> savedHome_;
  std::unique_ptr<LocalPane> pane_;
  std::vector<std::string> drops_;
  std::vector<SourceProducer> producers_;
};

TEST_F(LocalPaneTest, StartsAtHomeWithFoldersFirst) {
  fixtures::writeFile(local_ / "b.txt", "");
  fs::create_directory(local_ / "A");
  fixtures::writeFile(local_ / "a.txt", "");
  fs::create_directory(local_ / "c");
  LocalPane& pane = open();
  EXPECT_EQ(pane.currentFolder(), local_.path().string());
  EXPECT_EQ(ui::textOf(*byName("sftp-local-path")), local_.path().string());
  // Folders come before files, each group sorted by name, after the .. row.
  EXPECT_EQ(rowTitles(pane.rows()), (std::vector<std::string>{"..", "A", "c", "a.txt", "b.txt"}));
  EXPECT_FALSE(pane.rows().lookOf(0).draggable) << "\"..\" is no entry";
  EXPECT_TRUE(pane.rows().lookOf(rowOf("A")).dropInto);
  EXPECT_FALSE(pane.rows().lookOf(rowOf("a.txt")).dropInto);
}

TEST_F(LocalPaneTest, WithoutHomeItStartsInTheWorkingFolder) {
  // HOME is cleared before the pane is built; the destructor puts the saved value back.
  unsetenv("HOME");
  LocalPane& pane = open();
  EXPECT_EQ(pane.currentFolder(), fs::current_path().string());
}

TEST_F(LocalPaneTest, GoesIntoFoldersAndUpButNotAboveTheRoot) {
  fs::create_directories(local_ / "docs/inner");
  fixtures::writeFile(local_ / "file", "");
  LocalPane& pane = open();
  // Activating a file row leaves the folder unchanged.
  pane.rows().activateRow(rowOf("file"));
  settle();
  EXPECT_EQ(pane.currentFolder(), local_.path().string()) << "a file does nothing";
  pane.rows().activateRow(rowOf("docs"));
  settle();
  EXPECT_EQ(pane.currentFolder(), (local_ / "docs").string());
  EXPECT_EQ(rowTitles(pane.rows()), (std::vector<std::string>{"..", "inner"}));
  // Row 0 is the .. row; activating it goes back up to local_.
  pane.rows().activateRow(0);
  settle();
  EXPECT_EQ(pane.currentFolder(), local_.path().string());
  // open builds a new pane, which starts at the new HOME, the root; going up from there stays at
  // the root.
  setenv("HOME", "/", 1);
  LocalPane& atRoot = open();
  atRoot.up();
  settle();
  EXPECT_EQ(atRoot.currentFolder(), "/");
}

TEST_F(LocalPaneTest, AFolderThatCannotBeListedKeepsTheWayBackUp) {
  fs::create_directory(local_ / "vanishing");
  LocalPane& pane = open();
  // The row index is taken while the folder still exists, so the activation below tries to list a
  // folder that is gone.
  const std::size_t row = rowOf("vanishing");
  fs::remove(local_ / "vanishing");
  pane.rows().activateRow(row);
  settle();
  ASSERT_TRUE(pane.errorText().has_value());
  EXPECT_NE(pane.errorText()->find("vanishing"), std::string::npos) << *pane.errorText();
  EXPECT_EQ(ui::textOf(*byName("sftp-local-error")), *pane.errorText());
  // The error's up button goes back to the parent, clears the error and brings the rows back.
  press("sftp-local-error-up");
  EXPECT_EQ(pane.currentFolder(), local_.path().string());
  EXPECT_FALSE(pane.errorText());
  EXPECT_NE(byName("sftp-local-rows"), nullptr);
}

TEST_F(LocalPaneTest, RemoteRowsDropIntoTheFolderOnShowOrAFolderRow) {
  fs::create_directory(local_ / "inbox");
  LocalPane& pane = open();
  const std::string token = remoteDrags().offer({[] {
    return async::Future<std::vector<SourceFile>>::ready({});
  }});
  // A drop on no row goes to the folder on show, on a folder row into that folder, and on the ..
  // row, row 0, again to the folder on show.
  pane.rows().receiveDrop(std::nullopt, token);
  pane.rows().receiveDrop(rowOf("inbox"), token);
  pane.rows().receiveDrop(0, token);
  EXPECT_EQ(drops_, (std::vector<std::string>{local_.path().string(), (local_ / "inbox").string(),
                                              local_.path().string()}));
  remoteDrags().withdraw(token);
  // A token offered by the local drag source is refused, so nothing is added to drops_.
  const std::string own = localDrags().offer({{}});
  pane.rows().receiveDrop(std::nullopt, own);
  EXPECT_EQ(drops_.size(), 3u) << "its own rows are not taken";
  localDrags().withdraw(own);
}

class LocalPaneOutsideText : public LocalPaneTest,
                             public ::testing::WithParamInterface<torvane::testing::HostileText> {};

TEST_P(LocalPaneOutsideText, NamesThePathAndAFailureShowWhatTheNameHides) {
  const torvane::testing::HostileText& hostile = GetParam();
  // The name contains the hostile text raw; rows and the path label must show the escaped form in
  // its place.
  const std::string name = "invoice" + hostile.raw + "txt.exe";
  const std::string shown = "invoice" + hostile.shown + "txt.exe";
  fs::create_directory(local_ / name);
  // The gone folder sorts before invoice, so it is the second row.
  fs::create_directory(local_ / ("gone" + hostile.raw));
  LocalPane& pane = open();
  EXPECT_EQ(rowTitles(pane.rows()),
            (std::vector<std::string>{"..", "gone" + hostile.shown, shown}));

  pane.rows().activateRow(rowOf(name));
  settle();
  const std::string path = ui::textOf(*byName("sftp-local-path"));
  EXPECT_EQ(path, local_.path().string() + "/" + shown);
  // No hidden text may remain in the path label.
  EXPECT_EQ(torvane::testing::unseenIn(path), std::vector<std::string>{});

  pane.up();
  settle();
  // Taken with the raw name before removal, so activation fails to list it and the error must show
  // the name in its shownInLines form.
  const std::size_t gone = rowOf("gone" + hostile.raw);
  fs::remove(local_ / ("gone" + hostile.raw));
  pane.rows().activateRow(gone);
  settle();
  const std::string error = ui::textOf(*byName("sftp-local-error"));
  EXPECT_NE(error.find("gone" + hostile.shownInLines()), std::string::npos) << error;
  EXPECT_EQ(torvane::testing::unseenIn(error, true), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(HostileSet, LocalPaneOutsideText,
                         ::testing::ValuesIn(torvane::testing::hostileTexts()),
                         torvane::testing::HostileTextName());

}  // namespace
}  // namespace torvane::app::features::sftp
