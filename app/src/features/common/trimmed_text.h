// A typed text without the blanks around it: every kind of Unicode white space and the byte-order
// mark, which texts pasted from a web page often carry.
#pragma once

#include <glibmm/ustring.h>

#include <string>

namespace torvane::app {

std::string trimmed(const Glib::ustring& text);

}  // namespace torvane::app
