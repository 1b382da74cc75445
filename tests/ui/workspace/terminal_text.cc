#include "tests/ui/workspace/terminal_text.h"

#include <vte/vte.h>

namespace torvane::app::testing {

std::string terminalText(GtkWidget* terminal) {
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  VteTerminal* vte = VTE_TERMINAL(terminal);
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

}  // namespace torvane::app::testing
