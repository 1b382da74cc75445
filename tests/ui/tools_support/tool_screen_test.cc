/*
 * Helpers shared by the instance tools' widget tests, built on the screen test. SentArguments
 * copies the argument bytes the fake core recorded for one call and reads them one value at a
 * time, so each text() or value() call must follow the wire order. ToolScreenTest points the
 * message catalogues at the build's locale directory and saves PATH and XDG_CONFIG_HOME when it is
 * built. It restores them when destroyed, so helpers that change them, such as the fake xdg-open
 * or the downloads folder, do not reach later tests. Helpers that wait run the main loop, because
 * the clipboard and the UI's replies are served from it.
 */
#include "tests/ui/tools_support/tool_screen_test.h"

#include <glib.h>
#include <gtkmm/widget.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/ui/texts.h"
#include "platform/ui/widget_search.h"
#include "tests/fixtures/catalogues/catalogue_dirs.h"
#include "tests/fixtures/support/child_process.h"

namespace torvane::app {

// reader_ is built over bytes_'s buffer, so bytes_ must be declared, and so constructed, before
// reader_.
SentArguments::SentArguments(int32_t operation, int index)
    : bytes_(torvane::testing::fakeCore().callArguments(operation, index)),
      reader_(bytes_.data(), bytes_.size()) {}

// Each call consumes the next value, so repeated calls walk the arguments in the order the call
// sent them.
std::string SentArguments::text() {
  return value<std::string>();
}

// Each test starts with XDG_CONFIG_HOME on a "no-config" folder under home_ that nothing here
// creates, so no user directories are found unless a test calls useDownloadsFolder.
ToolScreenTest::ToolScreenTest() {
  ui::setCatalogueDirectory(TORVANE_LOCALE_DIR);
  const char* path = g_getenv("PATH");
  savedPath_ = path != nullptr ? path : "";
  const char* configHome = g_getenv("XDG_CONFIG_HOME");
  savedConfigHome_ = configHome != nullptr ? configHome : "";
  useNoUserFolders();
}

// A variable that was unset before the test comes back set to an empty string.
ToolScreenTest::~ToolScreenTest() {
  g_setenv("PATH", savedPath_.c_str(), TRUE);
  g_setenv("XDG_CONFIG_HOME", savedConfigHome_.c_str(), TRUE);
}

// The "<absent NAME>" text makes a failed EXPECT_EQ name the widget that was not found instead of
// comparing against an empty string.
std::string ToolScreenTest::textOf(std::string_view name) {
  Gtk::Widget* widget = byName(name);
  return widget != nullptr ? ui::textOf(*widget) : "<absent " + std::string(name) + ">";
}

// A widget that is not shown counts as not sensitive.
bool ToolScreenTest::isSensitive(std::string_view name) {
  Gtk::Widget* widget = byName(name);
  return widget != nullptr && widget->is_sensitive();
}

void ToolScreenTest::waitFor(std::string_view name) {
  ASSERT_TRUE(pumpUntil([&] { return byName(name) != nullptr; })) << name << " was never shown";
}

// xclip runs as a separate process and reads the clipboard as another X client would.
std::string ToolScreenTest::clipboardSeenByAnotherClient() {
  torvane::fixtures::ChildProcess reader({"xclip", "-o", "-selection", "clipboard"});
  std::optional<torvane::fixtures::ExitStatus> status;
  // This process owns the clipboard and answers the request from its main loop.
  pumpUntil([&] {
    status = reader.waitForExit(std::chrono::milliseconds(5));
    return status.has_value();
  });
  // A timeout or a nonzero exit fails the test and prints xclip's stderr.
  EXPECT_TRUE(status && status->exitedWith(0)) << reader.stderrText();
  return reader.stdoutText();
}

// user-dirs.dirs names the created Downloads folder, and XDG_CONFIG_HOME is pointed at the folder
// that holds it.
std::filesystem::path ToolScreenTest::useDownloadsFolder() {
  const std::filesystem::path config = home_ / "config";
  const std::filesystem::path downloads = home_ / "Downloads";
  std::filesystem::create_directories(config);
  std::filesystem::create_directories(downloads);
  std::ofstream(config / "user-dirs.dirs") << "XDG_DOWNLOAD_DIR=\"" << downloads.string() << "\"\n";
  g_setenv("XDG_CONFIG_HOME", config.c_str(), TRUE);
  return downloads;
}

void ToolScreenTest::useNoUserFolders() {
  g_setenv("XDG_CONFIG_HOME", (home_ / "no-config").c_str(), TRUE);
}

// The script appends each argument it gets, one per line, to the record file. owner_all makes it
// executable. The bin folder is put before the PATH saved at construction, so a second call does
// not stack another entry.
std::filesystem::path ToolScreenTest::fakeXdgOpen() {
  const std::filesystem::path bin = home_ / "bin";
  const std::filesystem::path record = home_ / "xdg-open-calls";
  std::filesystem::create_directories(bin);
  const std::filesystem::path program = bin / "xdg-open";
  std::ofstream(program) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done >> '"
                         << record.string() << "'\n";
  std::filesystem::permissions(program, std::filesystem::perms::owner_all);
  g_setenv("PATH", (bin.string() + ":" + savedPath_).c_str(), TRUE);
  return record;
}

// The file is read again on every loop turn until it has a line. If pumpUntil gives up, the lines
// from the last read are returned, possibly none.
std::vector<std::string> ToolScreenTest::xdgOpenArguments() {
  const std::filesystem::path record = home_ / "xdg-open-calls";
  std::vector<std::string> lines;
  pumpUntil([&] {
    std::ifstream file(record);
    lines.clear();
    for (std::string line; std::getline(file, line);) lines.push_back(line);
    return !lines.empty();
  });
  return lines;
}

}  // namespace torvane::app
