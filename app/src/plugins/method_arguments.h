// Arguments of the application's channel methods: one `a{sv}` map in a tuple, `(a{sv})`.
#pragma once

#include <glib.h>

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>

namespace torvane::app::plugins {

// The value under `key` (a new reference), or NULL when absent or the arguments are not `(a{sv})`.
GVariant* lookupArgument(GVariant* args, const char* key);

std::optional<std::string> stringArgument(GVariant* args, const char* key);
std::optional<std::int64_t> integerArgument(GVariant* args, const char* key);

// Builds `(a{sv})` from the given entries (floating values are sunk into it); the result is
// floating.
GVariant* methodArguments(std::initializer_list<std::pair<const char*, GVariant*>> entries);

}  // namespace torvane::app::plugins
