// What went wrong when the preference file was loaded, told once to the application, which tells
// the user. On the channel it is an `a{sv}` map: {"kind": s, "file": s, "keptAs": s, "reason": s},
// empty when the load went well.
#pragma once

#include <glib.h>

#include <optional>
#include <string>

namespace torvane::app::plugins {

struct PreferenceLoadProblem {
  enum class Kind {
    // Some values were of a kind the store does not keep: they were dropped, the rest kept.
    valuesDropped,
    // The file was no preferences at all: the defaults are used.
    unusable,
    // The file or its folder could not be read: the defaults are used and nothing is saved.
    unreadable,
  };

  Kind kind = Kind::unusable;
  std::string file;
  // Where the broken file was kept; empty when it was not (an unreadable file stays in place).
  std::string keptAs;
  std::string reason;

  bool operator==(const PreferenceLoadProblem&) const = default;
};

// The result is floating.
GVariant* loadProblemToVariant(const std::optional<PreferenceLoadProblem>& problem);
std::optional<PreferenceLoadProblem> loadProblemFromVariant(GVariant* value);

}  // namespace torvane::app::plugins
