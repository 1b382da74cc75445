/*
 * Reports an unhandled async failure, tagged with its origin, as a GLib warning.
 */
#include "platform/async/unhandled_error.h"

#include <glib.h>

#include <string>

#include "platform/async/failure.h"

namespace torvane::async {

void logUnhandledError(std::string_view origin, const std::exception_ptr& error) {
  const std::string text =
      "Unhandled async error (" + std::string(origin) + "): " + printedForm(error);
  // The message goes in as a "%s" argument so any percent signs in it are not read as format
  // directives.
  g_warning("%s", text.c_str());
}

}  // namespace torvane::async
