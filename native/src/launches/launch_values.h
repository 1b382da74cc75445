// User values on their way into client command lines, URIs and connection files.
#pragma once

#include <optional>
#include <string>

namespace torvane::native::launches {

// Throws NativeErrorException when the value holds a control character (a line break could add
// a line to a connection file) or is empty.
void requirePlainValue(const std::string& what, const std::optional<std::string>& value);

// For a URI's user or path part: everything but unreserved characters percent-encoded.
std::string uriEncoded(const std::string& text);

}  // namespace torvane::native::launches
