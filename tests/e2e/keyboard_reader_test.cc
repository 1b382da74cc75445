// The real torvane-desktop worked with the keyboard alone while a screen reader listens on the
// accessibility bus: each key that moves the focus lands it on something in sight, read by name.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/desktop_session.h"

namespace torvane::e2e {
namespace {

constexpr int kNodes = 40;

// node-01 … node-40: more rows than a small window shows.
std::string node(int number) {
  char name[16];
  std::snprintf(name, sizeof name, "node-%02d", number);
  return name;
}

nlohmann::json manyInstances() {
  nlohmann::json world = fixtures::LocalCloud::defaultWorld();
  for (int number = 1; number <= kNodes; ++number) {
    world["instances"].push_back({{"project", "alpha-project"},
                                  {"zone", "europe-west1-b"},
                                  {"name", node(number)},
                                  {"status", "RUNNING"},
                                  {"machine_type", "e2-small"}});
  }
  return world;
}

class KeyboardReader : public DesktopSession {
 protected:
  void SetUp() override {
    DesktopSession::SetUp();
    std::filesystem::create_directories(TORVANE_SCREENSHOT_DIR);
  }

  // The program in a window that shows only some of the tree's rows, its projects chosen.
  std::vector<std::string> startWithManyRows() {
    cloud_.replaceWorld(manyInstances());
    startProgram();
    std::vector<std::string> steps{"size:1100x560", "dashboard", "open-projects"};
    for (const auto& [id, name] : usableProjects()) steps.push_back("tick:" + name);
    steps.insert(steps.end(), {"done", "row:" + node(1)});
    return steps;
  }
};

TEST_F(KeyboardReader, TheTreeKeepsTheCursorInSightAndReadsItsRow) {
  std::vector<std::string> steps = startWithManyRows();
  steps.insert(steps.end(),
               {
                   "click:" + node(1),
                   "reading:" + node(1),
                   // Down past the last row on screen, End, PgUp and Home.
                   "key:Down*15",
                   "reading:" + node(16),
                   "key:End",
                   "reading:*",
                   std::string("shot:") + TORVANE_SCREENSHOT_DIR + "/keyboard-tree-end.png",
                   "key:Page_Up",
                   "reading:*",
                   "key:Home",
                   "reading:alpha-project*",
                   "key:Page_Down",
                   "reading:*",
               });
  ASSERT_NO_FATAL_FAILURE(drive(steps));
}

TEST_F(KeyboardReader, LeftAndRightCloseAndOpenAGroup) {
  std::vector<std::string> steps = startWithManyRows();
  steps.insert(steps.end(), {
                                "click:" + node(1),
                                // Up to the first project's group, over every row.
                                "key:Home",
                                "reading:alpha-project*",
                                "key:Left",
                                "no-row:" + node(1),
                                "reading:alpha-project*",
                                "key:Right",
                                "row:" + node(1),
                                "reading:alpha-project*",
                                // Right on an open group stays on it, not on a star.
                                "key:Right",
                                "reading:alpha-project*",
                                "key:Down",
                                "reading:europe-west1-b*",
                            });
  ASSERT_NO_FATAL_FAILURE(drive(steps));
}

TEST_F(KeyboardReader, TypingInTheTreeSearchesAndTheCursorComesBackInSight) {
  std::vector<std::string> steps = startWithManyRows();
  steps.insert(steps.end(), {
                                "click:" + node(1),
                                // Typed text goes to the search.
                                "key:n",
                                "reading:Instance search",
                                "key:o",
                                "key:d",
                                "key:e",
                                "key:minus",
                                "key:3",
                                "key:5",
                                "no-row:" + node(1),
                                "row:" + node(35),
                                // Down from the search goes to what it found.
                                "key:Down",
                                "key:Down*4",
                                "reading:" + node(35),
                                // "/" and Ctrl+F reach the search; the search cleared,
                                // the tree shows from its start.
                                "key:slash",
                                "reading:Instance search",
                                "chord:Control_L+a",
                                "key:BackSpace",
                                "row:" + node(1),
                                // Back in the tree, its cursor is in sight, read by name.
                                "key:Down",
                                "reading:*",
                                "chord:Control_L+f",
                                "reading:Instance search",
                            });
  ASSERT_NO_FATAL_FAILURE(drive(steps));
}

TEST_F(KeyboardReader, TheFocusStartsAtTheWorkAndLandsOnWhatOpened) {
  cloud_.replaceWorld(manyInstances());
  startProgram();
  std::vector<std::string> steps{"size:1100x560", "dashboard",
                                 // Not on a header icon.
                                 "reading:Select Projects", "open-projects"};
  for (const auto& [id, name] : usableProjects()) steps.push_back("tick:" + name);
  steps.insert(steps.end(),
               {
                   "done",
                   "row:" + node(1),
                   "click:" + node(2),
                   "click:" + node(1),
                   // A menu opened by key is entered at its first entry.
                   "key:Menu",
                   "reading:SSH",
                   "key:Escape",
                   "reading:" + node(1),
                   // Into the tabs, then on to the other one with Ctrl+Tab.
                   "key:F6",
                   "chord:Control_L+Tab",
                   "text:" + node(2),
                   // The keyboard stays on the strip, on the tab now shown.
                   "reading:" + node(2) + "*",
                   // A tool dialog starts on what it is for, not its ×.
                   "menu:" + node(1),
                   "choose:Snapshots",
                   "dialog:",
                   "reading:*",
                   std::string("shot:") + TORVANE_SCREENSHOT_DIR + "/keyboard-snapshots-focus.png",
               });
  ASSERT_NO_FATAL_FAILURE(drive(steps));
}

TEST_F(KeyboardReader, WhatTheProgramSaysIsHeardOnce) {
  startProgram();
  ASSERT_NO_FATAL_FAILURE(
      drive({"dashboard", "press:Enable auto-refresh",
             "announced:notification:Auto-refresh enabled (30s interval)",
             "press:Auto-refresh enabled (30s)", "announced:notification:Auto-refresh disabled"}));
}

}  // namespace
}  // namespace torvane::e2e
