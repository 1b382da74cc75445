// The preference store plug-in. Channel "torvane/preference_store"; arguments `(a{sv})`:
//   "getAll"                       -> `a{sv}`: every preference (`s`, `as`, `x` or `b`)
//   "set" {"key": s, "value": v}   -> no value; `v` holds `s`, `as`, `x`, `i` or `b`
//   "remove" {"key": s}            -> no value
//   "clear"                        -> no value
//   "takeLoadProblem"              -> `a{sv}`: what went wrong loading the file
//                                     (preference_load_problem.h), given once; then empty
// The file is loaded on the first call; every change is written before it is answered, so calls
// are applied and saved in the order they arrive. Error codes: "invalid_arguments",
// "write_failed" (the change is undone: the store holds what its file holds; while the file
// could not be read, no write replaces it and every change fails).
#pragma once

#include <filesystem>

#include "platform/async/clock.h"
#include "torvane/engine/messenger.h"

namespace torvane::app::plugins {

void servePreferenceStore(TorvaneMessenger* messenger, std::filesystem::path file,
                          async::Clock& clock);

}  // namespace torvane::app::plugins
