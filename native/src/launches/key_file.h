// Connection files in the desktop's key file form, as Remmina reads them (GLib's key files): a
// group of "key=value" lines, each value read back as it was given. A value cannot add a line or
// a key, nor lose a backslash or its leading blanks to the reader's escapes.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace torvane::native::launches {

using KeyFileEntries = std::vector<std::pair<std::string, std::string>>;

// "[group]" and a line per entry. Throws NativeErrorException, naming the key, when a value is
// empty or holds a control character.
std::string keyFileGroup(const std::string& group, const KeyFileEntries& entries);

}  // namespace torvane::native::launches
