/*
 * Sets GDK_GL to "disable" before the display opens, and unsets it afterwards only if this code
 * set it; g_set_here records that.
 */
#include "gl_probe.h"

#include <glib.h>

namespace {

constexpr char kVariable[] = "GDK_GL";
bool g_set_here = false;

}  // namespace

void skip_gl_probe_when_display_opens(void) {
  if (g_getenv(kVariable) != nullptr) return;
  // With overwrite FALSE no value is replaced, and only a successful set is later undone.
  g_set_here = g_setenv(kVariable, "disable", FALSE);
}

void restore_gl_setting_after_display_opened(void) {
  if (!g_set_here) return;
  g_unsetenv(kVariable);
  g_set_here = false;
}
