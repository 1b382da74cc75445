/*
 * Reads back what a VTE terminal widget holds, for tests. One helper takes the whole text from the
 * top of scroll-back to the last row. The other finds a string on the screen and reports the
 * foreground and background colours of its first cell. Both wrap the deprecated VTE text calls in
 * GLib's deprecation-warning guards, copy the returned C string into a std::string and g_free it.
 */
#include "tests/ui/workspace/terminal_text.h"

#include <vte/vte.h>

namespace torvane::app::features::workspace {

std::string terminalText(GtkWidget* terminal) {
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  VteTerminal* vte = VTE_TERMINAL(terminal);
  // The vertical adjustment's lower and upper bounds span scroll-back plus screen in rows, so
  // reading from lower to upper at full column width takes every line.
  GtkAdjustment* rows = gtk_scrollable_get_vadjustment(GTK_SCROLLABLE(vte));
  const glong first = static_cast<glong>(gtk_adjustment_get_lower(rows));
  const glong last = static_cast<glong>(gtk_adjustment_get_upper(rows));
  char* text = vte_terminal_get_text_range(vte, first, 0, last, vte_terminal_get_column_count(vte),
                                           nullptr, nullptr, nullptr);
  G_GNUC_END_IGNORE_DEPRECATIONS
  std::string out = text ? text : "";
  g_free(text);
  return out;
}

}  // namespace torvane::app::features::workspace

namespace torvane::app::features::workspace {
namespace {

ui::Argb argbOf(const PangoColor& colour) {
  // PangoColor channels are 16-bit, so shifting each right by 8 keeps its high byte, and alpha is
  // fixed opaque; red 0xFFFF, green 0x8000, blue 0 give 0xFFFF8000.
  return 0xFF000000u | static_cast<ui::Argb>(colour.red >> 8) << 16 |
         static_cast<ui::Argb>(colour.green >> 8) << 8 | static_cast<ui::Argb>(colour.blue >> 8);
}

}  // namespace

std::optional<DrawnColours> drawnColoursOf(GtkWidget* terminal, const std::string& text) {
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  GArray* attributes = g_array_new(FALSE, FALSE, sizeof(VteCharAttributes));
  char* shown = vte_terminal_get_text(VTE_TERMINAL(terminal), nullptr, nullptr, attributes);
  const std::string screen = shown ? shown : "";
  g_free(shown);
  std::optional<DrawnColours> drawn;
  // The match's offset in the string indexes the per-character attributes array, and a match at or
  // past its length leaves the result empty.
  const size_t at = screen.find(text);
  if (at != std::string::npos && at < attributes->len) {
    const auto& cell = g_array_index(attributes, VteCharAttributes, at);
    drawn = DrawnColours{argbOf(cell.fore), argbOf(cell.back)};
  }
  // TRUE also frees the element data, so the cell reference above must not outlive this line.
  g_array_free(attributes, TRUE);
  G_GNUC_END_IGNORE_DEPRECATIONS
  return drawn;
}

}  // namespace torvane::app::features::workspace
