#include "app/src/features/workspace/terminal/terminal_look.h"

#include <vte/vte.h>

namespace torvane::app {
namespace {

constexpr int kFontPixels = 13;
constexpr double kLineHeight = 1.2;

gboolean onKeyPress(GtkWidget* widget, GdkEventKey* event, gpointer) {
  const GdkModifierType mods =
      static_cast<GdkModifierType>(event->state & gtk_accelerator_get_default_mod_mask());
  if (mods != (GDK_CONTROL_MASK | GDK_SHIFT_MASK)) return FALSE;
  const guint key = gdk_keyval_to_upper(event->keyval);
  if (key == GDK_KEY_C) {
    vte_terminal_copy_clipboard_format(VTE_TERMINAL(widget), VTE_FORMAT_TEXT);
    return TRUE;
  }
  if (key == GDK_KEY_V) {
    vte_terminal_paste_clipboard(VTE_TERMINAL(widget));
    return TRUE;
  }
  return FALSE;
}

}  // namespace

void applyTerminalLook(GtkWidget* terminal) {
  VteTerminal* vte = VTE_TERMINAL(terminal);
  GdkRGBA foreground;
  GdkRGBA background;
  gdk_rgba_parse(&foreground, "#CCCCCC");
  gdk_rgba_parse(&background, "#1E1E1E");
  vte_terminal_set_colors(vte, &foreground, &background, nullptr, 0);
  PangoFontDescription* font = pango_font_description_from_string("Monospace");
  pango_font_description_set_absolute_size(font, kFontPixels * PANGO_SCALE);
  vte_terminal_set_font(vte, font);
  pango_font_description_free(font);
  vte_terminal_set_cell_height_scale(vte, kLineHeight);
}

void addClipboardKeys(GtkWidget* terminal) {
  g_signal_connect(terminal, "key-press-event", G_CALLBACK(onKeyPress), nullptr);
}

}  // namespace torvane::app
