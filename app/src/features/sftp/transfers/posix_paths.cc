/*
 * Treats paths purely as text, with no file system access. normalizedPath underlies relativeTo and
 * through it liesInside, and the segment splitter serves both normalization and the containment
 * check.
 */
#include "app/src/features/sftp/transfers/posix_paths.h"

#include <vector>

namespace torvane::app::features::sftp {
namespace {

// Splits at every "/" and keeps empty segments: "/a//b/" gives "", "a", "", "b", "". An empty path
// gives one empty segment.
std::vector<std::string_view> segmentsOf(std::string_view path) {
  std::vector<std::string_view> segments;
  std::string_view::size_type start = 0;
  while (start <= path.size()) {
    const std::string_view::size_type slash = path.find('/', start);
    const std::string_view::size_type end = slash == std::string_view::npos ? path.size() : slash;
    segments.push_back(path.substr(start, end - start));
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return segments;
}

}  // namespace

std::string posixJoin(std::string_view folder, std::string_view name) {
  if (name.empty()) return std::string(folder);
  if (folder.empty()) return std::string(name);
  std::string joined(folder);
  // Avoids a doubled slash when the folder already ends in one: ("/", "x") gives "/x".
  if (joined.back() != '/') joined += '/';
  joined += name;
  return joined;
}

std::string posixParent(std::string_view path) {
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  const std::string_view::size_type slash = path.rfind('/');
  if (slash == std::string_view::npos) return ".";
  std::string_view parent = path.substr(0, slash);
  while (parent.size() > 1 && parent.back() == '/') parent.remove_suffix(1);
  return parent.empty() ? "/" : std::string(parent);
}

std::string lastSegment(std::string_view path) {
  const std::string_view::size_type slash = path.rfind('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string normalizedPath(std::string_view path) {
  const bool absolute = !path.empty() && path.front() == '/';
  std::vector<std::string_view> kept;
  for (std::string_view segment : segmentsOf(path)) {
    if (segment.empty() || segment == ".") continue;
    if (segment == "..") {
      // A ".." cancels the previous real segment. At the root of an absolute path it is dropped
      // ("/../x" gives "/x"). In a relative path with nothing to cancel it is kept: "a/../../b"
      // gives "../b".
      if (!kept.empty() && kept.back() != "..") {
        kept.pop_back();
      } else if (!absolute) {
        kept.push_back(segment);
      }
      continue;
    }
    kept.push_back(segment);
  }
  std::string normalized = absolute ? "/" : "";
  for (size_t i = 0; i < kept.size(); ++i) {
    if (i > 0) normalized += '/';
    normalized += kept[i];
  }
  // Only a relative path with nothing left, such as "./", comes out empty here and becomes ".".
  return normalized.empty() ? "." : normalized;
}

bool liesInside(std::string_view path, std::string_view folder) {
  return relativeTo(path, folder).has_value();
}

std::optional<std::string> relativeTo(std::string_view path, std::string_view base) {
  const std::string child = normalizedPath(path);
  const std::string parent = normalizedPath(base);
  // The prefix ends in "/", so "/ab" does not lie inside "/a". The strict size test excludes the
  // base itself. For example, relativeTo("/a/b/../c", "/a") gives "c".
  const std::string prefix = parent == "/" ? "/" : parent + "/";
  if (child.size() <= prefix.size() || child.compare(0, prefix.size(), prefix) != 0) {
    return std::nullopt;
  }
  return child.substr(prefix.size());
}

bool isContainedRelativePath(std::string_view relative) {
  if (relative.empty() || relative.front() == '/') return false;
  if (relative.find('\0') != std::string_view::npos) return false;
  for (std::string_view segment : segmentsOf(relative)) {
    // Empty segments catch "a//b" and a trailing "/".
    if (segment.empty() || segment == "." || segment == "..") return false;
  }
  return true;
}

bool isPlainFileName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
         name.find('\0') == std::string_view::npos;
}

}  // namespace torvane::app::features::sftp
