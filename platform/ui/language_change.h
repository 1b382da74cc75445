// Screens that stay up across a change of language re-label themselves in place when it is
// emitted, so that nothing they hold (a search text, a terminal) is rebuilt.
#pragma once

#include <sigc++/adaptors/track_obj.h>
#include <sigc++/connection.h>
#include <sigc++/signal.h>
#include <sigc++/trackable.h>

#include <utility>

namespace torvane::ui {

// Emitted on the UI thread after setActiveLanguage() changed the active language.
sigc::signal<void()>& signalLanguageChanged();

// Runs `relabel` after each change of language for as long as `owner` (a widget) exists.
template <typename Relabel>
sigc::connection onLanguageChanged(sigc::trackable& owner, Relabel relabel) {
  return signalLanguageChanged().connect(sigc::track_obj(std::move(relabel), owner));
}

}  // namespace torvane::ui
