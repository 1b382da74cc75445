#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <gtkmm/main.h>

#include <cstdio>
#include <cstdlib>

#include "platform/ui/texts.h"

int main(int argc, char** argv) {
  // Settings stay in memory, so no test reads or changes the desktop's.
  setenv("GSETTINGS_BACKEND", "memory", 1);
  torvane::ui::setCatalogueDirectory(TORVANE_LOCALE_DIR);
  testing::InitGoogleTest(&argc, argv);
  // Listing the tests (as the build does) needs no display.
  if (::testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();
  // A display busy with many test programs at once may turn a connection away now and then: a few
  // more tries before giving up.
  bool initialised = gtk_init_check(&argc, &argv);
  for (int attempt = 0; !initialised && attempt < 20; ++attempt) {
    g_usleep(250 * 1000);
    initialised = gtk_init_check(&argc, &argv);
  }
  if (!initialised) {
    std::fprintf(stderr, "These tests need a display (run them under xvfb-run).\n");
    return 1;
  }
  Gtk::Main::init_gtkmm_internals();
  return RUN_ALL_TESTS();
}
