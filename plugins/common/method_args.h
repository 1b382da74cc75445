// Arguments of the plug-ins' channel methods: a tuple holding one `a{sv}` map, `(a{sv})`.
#pragma once

#include <glib.h>

#include <optional>
#include <string>

#include "torvane/engine/messenger.h"

namespace torvane::plugins {

// Error code answered for arguments of the wrong shape.
inline constexpr char kInvalidArguments[] = "invalid_arguments";

std::optional<std::string> lookup_string(GVariant* args, const char* key);
std::optional<bool> lookup_boolean(GVariant* args, const char* key);

// Wraps the finished `a{sv}` builder into `(a{sv})`; the result is floating.
GVariant* method_args_from(GVariantBuilder* map);

void respond_invalid_arguments(TorvaneMethodCall* call, const std::string& message);

}  // namespace torvane::plugins
