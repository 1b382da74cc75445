/*
 * Lists one level of a local folder for the local pane, and expands a dragged entry into the files
 * the drag sends. A failure to read one entry's status or size leaves that entry's defaults in
 * place, while a filesystem_error thrown by opening or stepping through a folder fails the whole
 * call. The public functions do their work at once and return a future that is already settled,
 * either ready or failed with a FileSystemFailure.
 */
#include "app/src/features/sftp/transfers/local_entries.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "app/src/features/common/lower_cased.h"
#include "app/src/features/sftp/transfers/posix_paths.h"
#include "app/src/features/sftp/transfers/remote_name_forms.h"
#include "platform/async/failure.h"

namespace torvane::app::features::sftp {
namespace {

namespace fs = std::filesystem;

class FileSystemFailure : public async::Failure {
 public:
  explicit FileSystemFailure(const fs::filesystem_error& error) : what_(error.what()) {}
  // The printed text is the library's own message with a fixed prefix.
  std::string printed() const override { return "FileSystemException: " + what_; }

 private:
  std::string what_;
};

LocalEntry entryOf(const fs::directory_entry& found) {
  LocalEntry entry;
  entry.path = found.path().string();
  entry.name = lastSegment(entry.path);
  std::error_code ec;
  const fs::file_status status = found.status(ec);
  // If the status cannot be read, the entry is still listed, keeping isDir false and size 0.
  if (ec) return entry;
  entry.isDir = fs::is_directory(status);
  // status() follows links, so a link to a regular file gets its target's size, while folders and
  // other kinds keep 0.
  if (!entry.isDir && fs::is_regular_file(status)) {
    const std::uintmax_t size = fs::file_size(found.path(), ec);
    if (!ec) entry.size = static_cast<int64_t>(size);
  }
  return entry;
}

// The size of the regular file the path is or leads to; none for anything else.
std::optional<int64_t> regularFileSize(const fs::path& path) {
  std::error_code ec;
  // The error is checked as well, because is_regular_file of a failed status is simply false.
  if (!fs::is_regular_file(fs::status(path, ec)) || ec) return std::nullopt;
  const std::uintmax_t size = fs::file_size(path, ec);
  if (ec) return std::nullopt;
  return static_cast<int64_t>(size);
}

std::vector<LocalEntry> listSorted(const std::string& folder) {
  std::vector<LocalEntry> entries;
  for (const fs::directory_entry& found : fs::directory_iterator(folder)) {
    entries.push_back(entryOf(found));
  }
  // Each lower-cased key is computed once per entry rather than at every comparison.
  std::vector<std::pair<std::string, LocalEntry>> keyed;
  keyed.reserve(entries.size());
  for (LocalEntry& entry : entries)
    keyed.emplace_back(common::lowerCased(entry.name), std::move(entry));
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
    // Folders come before everything else, so folder "b" precedes file "A". Within one kind, the
    // lower-cased keys are compared bytewise, and the stable sort keeps directory order for equal
    // keys such as "Readme" and "README".
    if (a.second.isDir != b.second.isDir) return a.second.isDir;
    return a.first < b.first;
  });
  std::vector<LocalEntry> sorted;
  sorted.reserve(keyed.size());
  for (auto& [key, entry] : keyed) sorted.push_back(std::move(entry));
  return sorted;
}

std::vector<SourceFile> expand(const LocalEntry& entry) {
  std::vector<SourceFile> sources;
  if (!entry.isDir) {
    // A pipe, a device or a dangling link has no regular file size, so it yields no sources.
    if (const auto size = regularFileSize(entry.path)) {
      sources.push_back({entry.path, remoteNameFor(entry.name), *size});
    }
    return sources;
  }
  // The base is the folder's parent, so each relative name begins with the folder's own name: for
  // /home/u/docs, the file /home/u/docs/a.txt becomes "docs/a.txt".
  const std::string base = posixParent(entry.path);
  for (const fs::directory_entry& found : fs::recursive_directory_iterator(entry.path)) {
    std::error_code ec;
    // symlink_status does not follow links, so only real folders are skipped here, and the
    // iterator still descends into them. A link to a folder falls out at the size check, since
    // regularFileSize follows it to a non-regular target.
    if (fs::is_directory(found.symlink_status(ec))) continue;
    const std::optional<int64_t> size = regularFileSize(found.path());
    if (!size) continue;
    const std::optional<std::string> relative = relativeTo(found.path().string(), base);
    // The relative path is absent only when the found path does not lie below the base; such a
    // path is skipped.
    if (!relative) continue;
    sources.push_back({found.path().string(), remoteNameFor(*relative), *size});
  }
  return sources;
}

}  // namespace

async::Future<std::vector<LocalEntry>> listLocalDir(std::string folder) {
  try {
    return async::Future<std::vector<LocalEntry>>::ready(listSorted(folder));
  } catch (const fs::filesystem_error& error) {
    // Only filesystem_error becomes a failed future; any other exception propagates to the caller.
    return async::Future<std::vector<LocalEntry>>::failed(
        std::make_exception_ptr(FileSystemFailure(error)));
  }
}

async::Future<std::vector<SourceFile>> expandLocalEntry(LocalEntry entry) {
  try {
    return async::Future<std::vector<SourceFile>>::ready(expand(entry));
  } catch (const fs::filesystem_error& error) {
    return async::Future<std::vector<SourceFile>>::failed(
        std::make_exception_ptr(FileSystemFailure(error)));
  }
}

}  // namespace torvane::app::features::sftp
