#include "native/src/launches/key_file.h"

#include "native/src/launches/launch_values.h"

namespace torvane::native::launches {
namespace {

// The key file's escapes: "\\" for a backslash, and "\s" for a blank that starts the value
// (the reader drops blanks there).
std::string escapedValue(const std::string& value) {
  std::string out;
  for (size_t at = 0; at < value.size(); ++at) {
    if (value[at] == '\\') {
      out += "\\\\";
    } else if (at == 0 && value[at] == ' ') {
      out += "\\s";
    } else {
      out += value[at];
    }
  }
  return out;
}

}  // namespace

std::string keyFileGroup(const std::string& group, const KeyFileEntries& entries) {
  std::string file = "[" + group + "]\n";
  for (const auto& [key, value] : entries) {
    requirePlainValue(key, value);
    file += key + "=" + escapedValue(value) + "\n";
  }
  return file;
}

}  // namespace torvane::native::launches
