// Screens that stay up across a change of language re-label themselves in place when it is
// emitted, so that nothing they hold (a search text, a terminal) is rebuilt.
#pragma once

#include <sigc++/connection.h>
#include <sigc++/signal.h>

namespace torvane::ui {

// Emitted on the UI thread after setActiveLanguage() changed the active language. Connect
// a widget's member function: the connection ends with the widget.
sigc::signal<void()>& signalLanguageChanged();

}  // namespace torvane::ui
