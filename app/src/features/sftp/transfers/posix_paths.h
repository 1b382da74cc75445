// POSIX path rules on texts, for remote paths and local ones alike.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace torvane::app::features::sftp {

// `folder` and `name` with one "/" between them; an empty part is left out.
std::string posixJoin(std::string_view folder, std::string_view name);
// The folder holding the path ("/" for "/" and for "/x"; "." for a bare name); slashes at the end
// do not count.
std::string posixParent(std::string_view path);
// What follows the last "/" (all of it without one).
std::string lastSegment(std::string_view path);
// Without ".", empty segments and the segments that a ".." takes back; "/" stays "/".
std::string normalizedPath(std::string_view path);
// Whether `path` is below `folder`, the folder itself not counting.
bool liesInside(std::string_view path, std::string_view folder);
// The path below `base`, "/"-separated; none when it does not lie inside it.
std::optional<std::string> relativeTo(std::string_view path, std::string_view base);
// A relative path that stays where it is joined: not empty, not absolute, and no segment empty,
// "." or "..", nor a NUL anywhere.
bool isContainedRelativePath(std::string_view relative);
// A name that can stand as a file of a folder: not empty, ".", ".." nor holding "/" or NUL.
bool isPlainFileName(std::string_view name);

}  // namespace torvane::app::features::sftp
