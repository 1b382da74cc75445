// The browser's upload of a whole local folder: its tree is made on the remote side folder by
// folder, then its files go three at a time, each over two streams, with one progress text for
// the whole folder.
#include <algorithm>
#include <filesystem>
#include <map>
#include <utility>

#include "app/src/features/sftp/browser/file_names.h"
#include "app/src/features/sftp/browser/sftp_browser_notifier.h"
#include "app/src/features/sftp/transfers/posix_paths.h"
#include "app/src/features/sftp/transfers/remote_name_forms.h"
#include "app/src/features/sftp/transfers/transfer_id.h"
#include "app/src/services/unwrapped_failure.h"
#include "platform/async/failure.h"
#include "platform/ui/texts.h"

namespace torvane::app::features::sftp {

namespace fs = std::filesystem;

// The progress of one folder upload, shared by all its workers. Sizes are keyed by local path.
// bytesDone counts only finished files at full size, while inFlight holds the bytes sent so far
// for files still under way. nextIndex is the next file to claim, and failed stops further claims.
struct SftpBrowserNotifier::FolderRun {
  std::string localFolder;
  std::string remoteRoot;
  std::vector<std::string> files;
  std::map<std::string, int64_t> sizes;
  int64_t totalBytes = 0;
  size_t nextIndex = 0;
  int64_t bytesDone = 0;
  size_t filesDone = 0;
  bool failed = false;
  std::map<std::string, int64_t> inFlight;
};

namespace {

// One run has this many workers, so at most three files are sent at once.
constexpr int kWorkers = 3;
constexpr uint8_t kTwoStreams = 2;

struct LocalTree {
  std::vector<std::string> folders;
  std::vector<std::string> files;
};

// Every folder and regular file below `folder`; links are neither entered nor sent.
LocalTree listTree(const std::string& folder) {
  LocalTree tree;
  try {
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
      // symlink_status judges a link as a link, so a link to a folder or file is neither directory
      // nor regular file and is skipped.
      const fs::file_status status = entry.symlink_status();
      if (fs::is_directory(status)) {
        tree.folders.push_back(entry.path().string());
      } else if (fs::is_regular_file(status)) {
        tree.files.push_back(entry.path().string());
      }
    }
  } catch (const fs::filesystem_error& error) {
    // Listing errors become a GenericFailure, which uploadFolder reports.
    throw async::GenericFailure(error.what());
  }
  // Sorting puts a parent before its children (a path sorts before any path it prefixes), so each
  // remote folder is made after its parent. Files keep the listing order.
  std::sort(tree.folders.begin(), tree.folders.end());
  return tree;
}

int64_t sizeOf(const std::string& file) {
  try {
    return static_cast<int64_t>(fs::file_size(file));
  } catch (const fs::filesystem_error& error) {
    throw async::GenericFailure(error.what());
  }
}

std::string remotePathOf(const SftpBrowserNotifier::FolderRun& run, const std::string& local) {
  // The file's path relative to the chosen folder, passed through remoteNameFor and joined onto
  // remoteRoot; the last segment is used if relativeTo gives none.
  return posixJoin(run.remoteRoot,
                   remoteNameFor(relativeTo(local, run.localFolder).value_or(lastSegment(local))));
}

}  // namespace

async::Future<void> SftpBrowserNotifier::uploadFolder() {
  const Operation operation = begin();
  // Stays "unknown" in the failure detail if picking itself fails.
  std::string localFolder = "unknown";
  try {
    const std::optional<std::string> picked = co_await services_.picker->pickDirectory();
    // A cancelled picker ends quietly, with no error.
    if (!picked) co_return;
    localFolder = *picked;
    co_await runFolderUpload(localFolder);
  } catch (...) {
    const std::exception_ptr failure = std::current_exception();
    // Any failure, whether in listing, making folders or any one file, is reported once, warning
    // that some files may already be on the remote side.
    fail({"Upload Folder", "Upload folder", {"Local Dir: " + localFolder}, 33}, failure,
         ui::tr("Failed to upload folder: ") + services::unwrappedFailure(failure) + "\n\n" +
             ui::tr("Some files may have been uploaded successfully."));
  }
}

async::Future<void> SftpBrowserNotifier::runFolderUpload(std::string localFolder) {
  const std::string folderName = sanitizeFilename(lastSegment(normalizedPath(localFolder)));
  // A name that sanitizes to empty stops before anything is made remotely.
  if (folderName.empty()) {
    change({.error = ui::tr("Invalid folder name.")});
    co_return;
  }
  auto run = std::make_shared<FolderRun>();
  run->localFolder = normalizedPath(localFolder);
  run->remoteRoot = posixJoin(state().currentPath, folderName);
  LocalTree tree = listTree(run->localFolder);
  run->files = std::move(tree.files);

  // TRANSLATORS: An upload to the VM: %1 is the name of the local folder.
  change({.operationInProgress = ui::compose(ui::tr("Uploading folder %1…"), {folderName})});
  // The root and then every subfolder are made before any file is sent, so each file's remote
  // parent exists.
  co_await services_.remote->makeDir(run->remoteRoot);
  for (const std::string& folder : tree.folders) {
    co_await services_.remote->makeDir(remotePathOf(*run, folder));
  }
  for (const std::string& file : run->files) {
    const int64_t size = sizeOf(file);
    run->sizes[file] = size;
    run->totalBytes += size;
  }
  emitFolderProgress(*run);

  std::vector<async::Future<void>> workers;
  // All workers start together and share the run, then are awaited as one.
  for (int i = 0; i < kWorkers; ++i) workers.push_back(folderWorker(run));
  co_await async::whenAll(std::move(workers));
  // Reached only if whenAll returns without throwing: the progress text is cleared and the listing
  // reloaded.
  change({});
  co_await refresh();
}

async::Future<void> SftpBrowserNotifier::folderWorker(std::shared_ptr<FolderRun> run) {
  // Once any worker fails, no worker claims another file.
  while (!run->failed) {
    const size_t index = run->nextIndex++;
    // Past the last file, the worker ends.
    if (index >= run->files.size()) co_return;
    const std::string file = run->files[index];
    const uint32_t id = nextTransferId();
    try {
      // Named: a temporary with a destructor inside an await is freed twice by this compiler.
      const async::Future<void> transferred =
          services_.remote->uploadParallel(file, remotePathOf(*run, file), kTwoStreams, id)
              .forEach([this, run, file](const SftpProgress& progress) {
                // Replaces this file's running count rather than adding to it.
                run->inFlight[file] = signedCount(progress.transferred);
                emitFolderProgress(*run);
              });
      co_await transferred;
    } catch (...) {
      // Set before rethrowing, so the other workers stop claiming and progress no longer
      // overwrites the failure.
      run->failed = true;
      run->inFlight.erase(file);
      throw;
    }
    // The file's in-flight count gives way to its full size, so it is counted only once.
    run->inFlight.erase(file);
    const auto size = run->sizes.find(file);
    run->bytesDone += size == run->sizes.end() ? 0 : size->second;
    ++run->filesDone;
    emitFolderProgress(*run);
  }
}

void SftpBrowserNotifier::emitFolderProgress(const FolderRun& run) {
  if (run.failed) return;
  int64_t done = run.bytesDone;
  for (const auto& [file, transferred] : run.inFlight) done += transferred;
  std::optional<double> fraction;
  int64_t percent = 100;
  // With no bytes to send (no files, or only empty ones), no fraction is given and 100% is shown.
  // For example, 250'000'000 of 1'000'000'000 bytes gives 25%, a fraction of 0.25 and "250/1000
  // MB"; megabytes are decimal and truncated.
  if (run.totalBytes >= 1) {
    fraction = static_cast<double>(done) / static_cast<double>(run.totalBytes);
    percent = done * 100 / run.totalBytes;
  }
  const std::string text =
      // TRANSLATORS: A folder upload's progress: %1 is the percentage done (followed by the percent
      // sign), %2 the megabytes sent, %3 all the megabytes, %4 the files sent, %5 all the files.
      ui::compose(ui::tr("%1% — %2/%3 MB, %4/%5 files"),
                  {std::to_string(percent), std::to_string(done / 1'000'000),
                   std::to_string(run.totalBytes / 1'000'000), std::to_string(run.filesDone),
                   std::to_string(run.files.size())});
  change({.operationInProgress = text, .progress = fraction});
}

}  // namespace torvane::app::features::sftp
