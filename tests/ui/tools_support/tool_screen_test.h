// The ground of the instance tools' widget tests: a screen test with the bundle's message
// catalogues, reading what native calls sent, the clipboard as another X client sees it, and a
// fake xdg-open on PATH.
#pragma once

#include <gtkmm/widget.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/fixtures/screen_harness/screen_test.h"
#include "tests/fixtures/support/temp_dir.h"
#include "torvane/schema/codec.h"

namespace torvane::app {

// Reads the arguments of one native call in their wire order.
class SentArguments {
 public:
  SentArguments(int32_t operation, int index);

  std::string text();
  template <class T>
  T value() {
    return wire::readValue(reader_, wire::Tag<T>{});
  }

 private:
  torvane::testing::Bytes bytes_;
  wire::WireReader reader_;
};

class ToolScreenTest : public testing::ScreenTest {
 protected:
  ToolScreenTest();
  ~ToolScreenTest() override;

  // The text of the shown widget of that name; "<absent NAME>" when none is shown.
  std::string textOf(std::string_view name);
  bool isSensitive(std::string_view name);
  bool isShown(std::string_view name) { return byName(name) != nullptr; }
  // Runs the main loop until the widget of that name is shown; fails the test otherwise.
  void waitFor(std::string_view name);

  // The text a second X client reads from the clipboard.
  std::string clipboardSeenByAnotherClient();

  // A downloads folder that the user's directories name (created), or none at all.
  std::filesystem::path useDownloadsFolder();
  void useNoUserFolders();
  // Puts a fake xdg-open first on PATH; each call appends its arguments, one per line, to the
  // returned file.
  std::filesystem::path fakeXdgOpen();
  // What the fake xdg-open has been called with, waiting for a first call.
  std::vector<std::string> xdgOpenArguments();

  torvane::fixtures::TempDir home_{"torvane-tools"};

 private:
  std::string savedPath_;
  std::string savedConfigHome_;
};

}  // namespace torvane::app
