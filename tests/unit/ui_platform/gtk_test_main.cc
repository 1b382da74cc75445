#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <gtkmm/main.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  // Settings stay in memory, so no test reads or changes the desktop's.
  setenv("GSETTINGS_BACKEND", "memory", 1);
  testing::InitGoogleTest(&argc, argv);
  // Listing the tests (as the build does) needs no display.
  if (::testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();
  if (!gtk_init_check(&argc, &argv)) {
    std::fprintf(stderr, "These tests need a display (run them under xvfb-run).\n");
    return 1;
  }
  Gtk::Main::init_gtkmm_internals();
  return RUN_ALL_TESTS();
}
