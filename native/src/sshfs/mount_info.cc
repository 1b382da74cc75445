/*
 * Reads the kernel's mount list and answers questions about it. currentMounts reads
 * /proc/self/mountinfo whole and hands the text to parseMountInfo, which splits each line into
 * words, finds the "-" separator after the optional fields, and makes one entry for each usable
 * line. sshfsMountedAt and anythingMountedAt read the list again on every call, so each answer
 * reflects the kernel at that moment. They compare the mount point as exact text, so "/m/" does
 * not match "/m".
 */
#include "native/src/sshfs/mount_info.h"

#include <fstream>
#include <sstream>

namespace torvane::native::sshfs {
namespace {

// Turns a backslash and three octal digits into that byte, with the first digit limited to 0 to 3
// so the value fits a byte. For "\040" that is 0*64 + 4*8 + 0 = 32, a space. Any other backslash
// is kept as it is.
std::string unescaped(const std::string& field) {
  std::string text;
  for (size_t i = 0; i < field.size(); ++i) {
    const bool octal = field[i] == '\\' && i + 3 < field.size() && field[i + 1] >= '0' &&
                       field[i + 1] <= '3' && field[i + 2] >= '0' && field[i + 2] <= '7' &&
                       field[i + 3] >= '0' && field[i + 3] <= '7';
    if (octal) {
      text += static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 +
                                (field[i + 3] - '0'));
      i += 3;
    } else {
      text += field[i];
    }
  }
  return text;
}

}  // namespace

std::vector<MountInfoEntry> parseMountInfo(std::string_view text) {
  std::vector<MountInfoEntry> entries;
  std::istringstream lines{std::string(text)};
  for (std::string line; std::getline(lines, line);) {
    std::istringstream fields(line);
    std::vector<std::string> words;
    for (std::string word; fields >> word;) words.push_back(word);
    // id parent major:minor root mount-point options [optional fields...] - type source options
    size_t separator = 6;
    while (separator < words.size() && words[separator] != "-") ++separator;
    // Skips lines with fewer than six words, and lines with no separator followed by both a type
    // and a source. The file system options may be absent and then come back empty.
    if (words.size() < 6 || separator + 2 >= words.size()) continue;
    entries.push_back({unescaped(words[4]), unescaped(words[separator + 1]),
                       unescaped(words[separator + 2]), words[5],
                       separator + 3 < words.size() ? words[separator + 3] : ""});
  }
  return entries;
}

std::vector<MountInfoEntry> currentMounts() {
  // When the file cannot be opened, the stream yields no text and the list comes back empty.
  std::ifstream in("/proc/self/mountinfo");
  std::stringstream text;
  text << in.rdbuf();
  return parseMountInfo(text.str());
}

bool sshfsMountedAt(const std::string& mountPoint) {
  for (const auto& entry : currentMounts()) {
    if (entry.mountPoint == mountPoint && entry.fsType == "fuse.sshfs") return true;
  }
  return false;
}

bool anythingMountedAt(const std::string& mountPoint) {
  for (const auto& entry : currentMounts()) {
    if (entry.mountPoint == mountPoint) return true;
  }
  return false;
}

}  // namespace torvane::native::sshfs
