/*
 * Styles a terminal view and gives it clipboard keys and a menu. applyTerminalLook sets the
 * theme's colours, sets them again on every style change, and fixes the font and line height.
 * addClipboardKeys hooks key and button presses; both paths reach openMenu or the copy and paste
 * helpers.
 */
#include "app/src/features/workspace/terminal/terminal_look.h"

#include <gtkmm/widget.h>
#include <vte/vte.h>

#include <vector>

#include "app/src/features/workspace/strip/workspace_style.h"
#include "app/src/features/workspace/terminal/terminal_palette.h"
#include "platform/ui/popup_menu.h"
#include "platform/ui/texts.h"

namespace torvane::app::features::workspace {
namespace {

constexpr int kFontPixels = 13;
constexpr double kLineHeight = 1.2;

// Alpha is dropped, so every colour is opaque; e.g. 0xFF1E1E1E gives 30/255, about 0.118, for each
// channel.
GdkRGBA rgba(ui::Argb colour) {
  return {((colour >> 16) & 0xFF) / 255.0, ((colour >> 8) & 0xFF) / 255.0, (colour & 0xFF) / 255.0,
          1.0};
}

void applyColours(GtkWidget* terminal) {
  // The theme is read from the widget itself at each call, so a style change picks up the new one.
  const TerminalColours& colours = terminalColours(darkThemeShown(*Glib::wrap(terminal)));
  const GdkRGBA foreground = rgba(colours.foreground);
  const GdkRGBA background = rgba(colours.background);
  std::vector<GdkRGBA> palette;
  for (const ui::Argb colour : colours.palette) palette.push_back(rgba(colour));
  vte_terminal_set_colors(VTE_TERMINAL(terminal), &foreground, &background, palette.data(),
                          palette.size());
}

void copy(GtkWidget* terminal) {
  vte_terminal_copy_clipboard_format(VTE_TERMINAL(terminal), VTE_FORMAT_TEXT);
}

void paste(GtkWidget* terminal) {
  vte_terminal_paste_clipboard(VTE_TERMINAL(terminal));
}

void openMenu(GtkWidget* terminal, const GdkEvent* pointer) {
  Gtk::Widget& anchor = *Glib::wrap(terminal);
  ui::PopupPlace place;
  // A pointer press places the menu at the click; from the keyboard it opens at the view's centre.
  if (pointer)
    place.pointerEvent = pointer;
  else
    place.point = Gdk::Point(anchor.get_allocated_width() / 2, anchor.get_allocated_height() / 2);
  ui::popupMenu(anchor, "terminal-menu", {{"copy", ui::tr("Copy")}, {"paste", ui::tr("Paste")}},
                place, [terminal](const std::string& choice) {
                  if (choice == "copy") copy(terminal);
                  if (choice == "paste") paste(terminal);
                });
}

gboolean onKeyPress(GtkWidget* widget, GdkEventKey* event, gpointer) {
  const GdkModifierType mods =
      static_cast<GdkModifierType>(event->state & gtk_accelerator_get_default_mod_mask());
  if ((mods == 0 && event->keyval == GDK_KEY_Menu) ||
      (mods == GDK_SHIFT_MASK && event->keyval == GDK_KEY_F10)) {
    openMenu(widget, nullptr);
    return TRUE;
  }
  // Only exactly Ctrl+Shift reaches the copy and paste keys; anything else goes to the terminal.
  if (mods != (GDK_CONTROL_MASK | GDK_SHIFT_MASK)) return FALSE;
  // Upper-cased so that 'c' and 'C' both match, whatever Shift does to the keyval.
  const guint key = gdk_keyval_to_upper(event->keyval);
  if (key == GDK_KEY_C) {
    copy(widget);
    return TRUE;
  }
  if (key == GDK_KEY_V) {
    paste(widget);
    return TRUE;
  }
  return FALSE;
}

gboolean onButtonPress(GtkWidget* widget, GdkEventButton* event, gpointer) {
  // Only a single press of the secondary button; double presses and other buttons stay with the
  // terminal.
  if (event->type != GDK_BUTTON_PRESS || event->button != GDK_BUTTON_SECONDARY) return FALSE;
  openMenu(widget, reinterpret_cast<const GdkEvent*>(event));
  return TRUE;
}

}  // namespace

void applyTerminalLook(GtkWidget* terminal) {
  VteTerminal* vte = VTE_TERMINAL(terminal);
  applyColours(terminal);
  g_signal_connect(terminal, "style-updated",
                   G_CALLBACK(+[](GtkWidget* widget, gpointer) { applyColours(widget); }), nullptr);
  PangoFontDescription* font = pango_font_description_from_string("Monospace");
  // An absolute size is in device pixels times PANGO_SCALE: 13 × 1024 here.
  pango_font_description_set_absolute_size(font, kFontPixels * PANGO_SCALE);
  vte_terminal_set_font(vte, font);
  pango_font_description_free(font);
  vte_terminal_set_cell_height_scale(vte, kLineHeight);
}

void addClipboardKeys(GtkWidget* terminal) {
  g_signal_connect(terminal, "key-press-event", G_CALLBACK(onKeyPress), nullptr);
  g_signal_connect(terminal, "button-press-event", G_CALLBACK(onButtonPress), nullptr);
}

}  // namespace torvane::app::features::workspace
