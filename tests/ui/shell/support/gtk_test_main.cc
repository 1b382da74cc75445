// Test entry point for tests that need GTK and a display.

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <cstdio>

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  if (!gtk_init_check(&argc, &argv)) {
    std::fprintf(stderr, "These tests need a display (run them under xvfb-run).\n");
    return 1;
  }
  return RUN_ALL_TESTS();
}
