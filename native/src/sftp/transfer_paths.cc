/*
 * Checks the absolute paths the SFTP operations receive, and joins or splits remote paths as plain
 * strings. serverPath first turns the application's shown form into the server's bytes and then
 * checks it; a local path is checked as given. Both throw a NativeErrorException for a path that
 * is empty, relative or holds NUL. The join and split helpers first strip trailing slashes,
 * keeping a lone "/".
 */
#include "native/src/sftp/transfer_paths.h"

#include "native/src/core/native_errors.h"
#include "native/src/sftp/remote_names.h"
#include "native/src/text/shown_names.h"

namespace torvane::native::sftp {
namespace {

// A local file may have any name a server's file has, line breaks too: a download keeps the
// server's name. Only NUL cannot stand in a path.
void requireAbsolute(const std::string& what, const std::string& path) {
  if (path.empty() || path.front() != '/' || path.find('\0') != std::string::npos) {
    throw core::NativeErrorException("Invalid " + what + " '" + text::displayName(path) +
                                     "': an absolute path is needed");
  }
}

// Strips every trailing slash but keeps the root: "/a/b//" gives "/a/b", both "/" and "//" give
// "/", and an empty path stays empty.
std::string withoutTrailingSlashes(const std::string& path) {
  std::string result = path;
  while (result.size() > 1 && result.back() == '/') result.pop_back();
  return result;
}

}  // namespace

std::string serverPath(const std::string& shown) {
  std::string raw = rawRemotePath(shown);
  if (raw.empty() || raw.front() != '/' || raw.find('\0') != std::string::npos) {
    // The message shows the text as the application sent it, not the server's bytes.
    throw core::NativeErrorException("Invalid remote path '" + text::displayableText(shown) +
                                     "': an absolute path is needed");
  }
  return raw;
}
void requireLocalPath(const std::string& path) {
  requireAbsolute("local path", path);
}

std::string joinRemotePath(const std::string& directory, const std::string& name) {
  const std::string base = withoutTrailingSlashes(directory);
  return base == "/" ? "/" + name : base + "/" + name;
}

std::string remoteDirectoryOf(const std::string& path) {
  const std::string clean = withoutTrailingSlashes(path);
  const auto slash = clean.rfind('/');
  // "b" has no slash and "/b" has only the leading one, so both give "/".
  if (slash == std::string::npos || slash == 0) return "/";
  return clean.substr(0, slash);
}

std::string remoteNameOf(const std::string& path) {
  const std::string clean = withoutTrailingSlashes(path);
  // A bare name has no slash, so rfind gives npos and npos + 1 wraps to 0, returning the name
  // whole; "/" gives an empty name.
  return clean.substr(clean.rfind('/') + 1);
}

}  // namespace torvane::native::sftp
