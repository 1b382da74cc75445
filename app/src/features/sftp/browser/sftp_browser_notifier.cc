/*
 * Carries out the remote browser's actions through the RemoteFiles and FilePicker services and
 * reports each one as a state change. Every operation first takes an Operation from begin(), which
 * keeps the holder and its container state alive until the coroutine ends. It then sets a status
 * text and awaits the service. On success it clears the status with an empty change and, where the
 * remote folder changed, lists the folder on show again; on failure it writes a framed debug block
 * and puts a user-facing line in the error slot. Listings carry a request number, so a slower
 * earlier listing cannot overwrite a later one.
 */
#include "app/src/features/sftp/browser/sftp_browser_notifier.h"

#include <deque>
#include <utility>

#include "app/src/features/sftp/browser/file_names.h"
#include "app/src/features/sftp/transfers/listed_children.h"
#include "app/src/features/sftp/transfers/posix_paths.h"
#include "app/src/features/sftp/transfers/remote_name_forms.h"
#include "app/src/features/sftp/transfers/transfer_id.h"
#include "app/src/services/unwrapped_failure.h"
#include "platform/async/failure.h"
#include "platform/ui/texts.h"

namespace torvane::app::features::sftp {

namespace {

// The number of streams asked of each parallel download and upload.
constexpr uint8_t kTwoStreams = 2;

// For example, a b becomes "a b" with double quotes around it; the text itself is not escaped.
std::string inQuotes(const std::string& text) {
  return "\"" + text + "\"";
}

// Gives the prefix, ": ", the failure's unwrapped text, a blank line, then the advice, so the
// banner shows the cause above the hint.
std::string failureLine(const std::string& prefix, const std::exception_ptr& failure,
                        const std::string& advice) {
  return prefix + ": " + services::unwrappedFailure(failure) + "\n\n" + advice;
}

}  // namespace

SftpBrowserNotifier::SftpBrowserNotifier(SftpServices services) : services_(std::move(services)) {}

SftpBrowserState SftpBrowserNotifier::build() {
  return {};
}

// shared_from_this needs the holder to be owned by a shared_ptr, which the factory in
// createSftpBrowserProvider makes; the keep-alive link holds the provider's state until the
// Operation is destroyed.
SftpBrowserNotifier::Operation SftpBrowserNotifier::begin() {
  return Operation(shared_from_this(), ref().keepAlive());
}

// Fields that `next` leaves unset keep the path, files, loading flag and search, but clear the
// error, the operation text and the progress (see copyWith).
void SftpBrowserNotifier::change(SftpBrowserChange next) {
  setState(state().copyWith(std::move(next)));
}

// Because the change names only the error, it also empties the status row of the operation that
// failed.
void SftpBrowserNotifier::fail(const SftpErrorBlock& block, const std::exception_ptr& failure,
                               std::string errorText) {
  logSftpError(block, services_.remote->endpoint(), failure);
  change({.error = std::move(errorText)});
}

// The listing is spawned and not awaited, so the state stays at build()'s "/home" with nothing
// listed until the remote answers.
void SftpBrowserNotifier::initialize() {
  async::spawn(navigateTo("/home/" + services_.remote->endpoint().username), "sftp listing");
}

async::Future<void> SftpBrowserNotifier::navigateTo(std::string remotePath) {
  return loadDirectory(std::move(remotePath));
}

// Reads the folder on show when called, so after an await it lists whatever folder is on show by
// then.
async::Future<void> SftpBrowserNotifier::refresh() {
  return loadDirectory(state().currentPath);
}

// The counter is raised before the await, and every later listing raises it again. For example,
// navigating to A takes request 1 and then to B takes request 2; if A answers last, 1 != 2 and its
// rows are dropped.
async::Future<void> SftpBrowserNotifier::loadDirectory(std::string remotePath) {
  const Operation operation = begin();
  const uint64_t request = ++listingRequest_;
  // Naming only isLoading also clears any banner and status row left by an earlier operation.
  change({.isLoading = true});
  try {
    const wire::List<RemoteFileEntry> files = co_await services_.remote->listDir(remotePath);
    if (request != listingRequest_) co_return;
    // Splits the listing into rows to show and rows left out; an empty notice means no banner.
    ListedChildren listed = listedChildren(files);
    std::string notice = leftOutNotice(remotePath, listed.leftOut);
    change({.currentPath = remotePath,
            .files = std::move(listed.children),
            .isLoading = false,
            .error = notice.empty() ? std::nullopt : std::optional(std::move(notice))});
  } catch (...) {
    const std::exception_ptr failure = std::current_exception();
    // The failure is logged before the staleness check, so a superseded listing's failure still
    // reaches the debug log.
    logSftpError({"Directory Listing", "List directory", {"Remote Path: " + remotePath}, 37},
                 services_.remote->endpoint(), failure);
    // A superseded listing's failure is not shown and does not end the loading of the newer one.
    if (request != listingRequest_) co_return;
    change({.isLoading = false,
            .error = failureLine(ui::tr("Failed to load directory ") + inQuotes(remotePath),
                                 failure, ui::tr("Check permissions and network connectivity."))});
  }
}

void SftpBrowserNotifier::updateSearchQuery(std::string text) {
  change({.searchQuery = std::move(text)});
}

void SftpBrowserNotifier::clearSearch() {
  change({.searchQuery = std::string()});
}

// An empty change clears only the error, the operation text and the progress.
void SftpBrowserNotifier::clearError() {
  change({});
}

void SftpBrowserNotifier::showError(std::string text) {
  change({.error = std::move(text)});
}

async::Future<void> SftpBrowserNotifier::deleteEntry(RemoteFileEntry entry) {
  // The operation text names the entry being removed; the row stays in the list until the refresh
  // below.
  const Operation operation = begin();
  // TRANSLATORS: A deletion on the VM: %1 is the name of the file or folder.
  change({.operationInProgress = ui::compose(ui::tr("Deleting %1…"), {entry.name})});
  try {
    co_await services_.remote->remove(entry.path, entry.isDir);
  } catch (...) {
    const std::exception_ptr failure = std::current_exception();
    fail({"Delete Entry",
          std::string("Delete ") + (entry.isDir ? "directory" : "file"),
          {"Entry Name: " + entry.name, "Entry Path: " + entry.path,
           std::string("Is Directory: ") + (entry.isDir ? "true" : "false")},
          33},
         failure,
         failureLine(ui::tr("Failed to delete ") + inQuotes(entry.name), failure,
                     ui::tr("Check remote permissions and ensure it is not in use.")));
    // Returning here skips the refresh, whose loading change would otherwise clear the banner just
    // set.
    co_return;
  }
  // Clears "Deleting …" before the listing starts; refresh then shows the folder without the
  // removed entry.
  change({});
  co_await refresh();
}

async::Future<void> SftpBrowserNotifier::createDirectory(std::string typedName) {
  const Operation operation = begin();
  // The name is trimmed before it is checked, but the log lines and the banner quote the name as
  // typed.
  const std::string name = trimmedName(typedName);
  if (std::optional<std::string> problem = folderNameProblem(name)) {
    // A name rejected by folderNameProblem goes straight to the banner without any remote call.
    change({.error = std::move(problem)});
    co_return;
  }
  // The parent is read before the await, so the log names the folder the request was made in.
  const std::string parent = state().currentPath;
  const std::string fullPath = posixJoin(parent, name);
  change({.operationInProgress = ui::tr("Creating directory…")});
  try {
    co_await services_.remote->makeDir(fullPath);
  } catch (...) {
    const std::exception_ptr failure = std::current_exception();
    fail({"Create Directory",
          "Create directory",
          {"Directory Name: " + typedName, "Parent Path: " + parent, "Full Path: " + fullPath},
          37},
         failure,
         failureLine(ui::tr("Failed to create directory ") + inQuotes(typedName), failure,
                     ui::tr("Check remote permissions.")));
    // As in deleteEntry, returning keeps the banner that a refresh would clear.
    co_return;
  }
  change({});
  co_await refresh();
}

// A total of 0 leaves the fraction unset, so the bar shows as unknown; for example, 250 of 1000
// bytes gives 0.25.
void SftpBrowserNotifier::applyProgress(const std::string& text, const SftpProgress& progress) {
  std::optional<double> fraction;
  if (progress.total >= 1) {
    fraction = static_cast<double>(signedCount(progress.transferred)) /
               static_cast<double>(signedCount(progress.total));
  }
  change({.operationInProgress = text, .progress = fraction});
}

async::Future<void> SftpBrowserNotifier::downloadFile(RemoteFileEntry entry) {
  const Operation operation = begin();
  // These stay "unknown" in the log when the failure happens before they are known.
  std::string localPath = "unknown";
  try {
    const std::optional<std::string> folder = co_await services_.picker->pickDirectory();
    // A cancelled picker ends the operation with no state change.
    if (!folder) co_return;
    // Only the entry's last segment is used locally; requireLocalName may throw, and that lands in
    // the catch as a failed download.
    localPath = posixJoin(*folder, requireLocalName(lastSegment(entry.name)));
    // TRANSLATORS: A download from the VM: %1 is the name of the file.
    const std::string text = ui::compose(ui::tr("Downloading %1…"), {entry.name});
    change({.operationInProgress = text, .progress = 0.0});
    const uint32_t id = nextTransferId();
    // Named: a temporary with a destructor inside an await is freed twice by this compiler.
    const async::Future<void> transferred =
        services_.remote->downloadParallel(entry.path, localPath, kTwoStreams, id)
            .forEach([this, text](const SftpProgress& progress) { applyProgress(text, progress); });
    // Each progress report replaces the status text and fraction through applyProgress until the
    // transfer ends.
    co_await transferred;
  } catch (...) {
    // Nothing is removed: the native core's part file leaves no target of ours, and what is
    // there is the user's.
    const std::exception_ptr failure = std::current_exception();
    fail({"Download File",
          "Download file",
          {"File Name: " + entry.name, "File Size: " + std::to_string(entry.size) + " bytes",
           "Remote Path: " + entry.path, "Local Path: " + localPath},
          34},
         failure,
         failureLine(ui::tr("Failed to download ") + inQuotes(entry.name), failure,
                     ui::tr("Check local disk space and permissions.")));
    co_return;
  }
  // No relist follows: a download leaves the remote folder unchanged.
  change({});
}

async::Future<void> SftpBrowserNotifier::uploadFile() {
  const Operation operation = begin();
  std::string name;
  std::string localPath = "unknown";
  std::string remotePath = "unknown";
  try {
    // A cancelled picker ends the upload with no state change.
    const std::optional<std::string> picked = co_await services_.picker->pickFile();
    if (!picked) co_return;
    localPath = *picked;
    const std::string sanitized = sanitizeFilename(lastSegment(localPath));
    // A name with nothing left after sanitizing is raised as a failure, so it reaches the banner
    // through the same catch as a transfer error.
    if (sanitized.empty()) {
      throw async::GenericFailure(
          // TRANSLATORS: %1 is the name of a local file to upload, none of whose characters a file
          // name on the VM takes.
          ui::compose(ui::tr("\"%1\" has no characters left to name the upload with."),
                      {lastSegment(localPath)}));
    }
    name = sanitized;
    // The destination is the folder on show after the pick, not when the action started.
    remotePath = posixJoin(state().currentPath, name);
    // TRANSLATORS: An upload to the VM: %1 is the name the file gets there.
    const std::string text = ui::compose(ui::tr("Uploading %1…"), {name});
    change({.operationInProgress = text, .progress = 0.0});
    const uint32_t id = nextTransferId();
    const async::Future<void> transferred =
        services_.remote->uploadParallel(localPath, remotePath, kTwoStreams, id)
            .forEach([this, text](const SftpProgress& progress) { applyProgress(text, progress); });
    co_await transferred;
  } catch (...) {
    const std::exception_ptr failure = std::current_exception();
    fail({"Upload File",
          "Upload file",
          {"File Name: " + (name.empty() ? std::string("unknown") : name),
           "Local Path: " + localPath, "Remote Path: " + remotePath},
          32},
         failure,
         failureLine(ui::tr("Failed to upload ") + inQuotes(name.empty() ? ui::tr("file") : name),
                     failure, ui::tr("Check file permissions and disk space.")));
    // Returning skips the refresh so the banner stays.
    co_return;
  }
  change({});
  co_await refresh();
}

async::Future<void> SftpBrowserNotifier::uploadFiles(std::vector<std::string> localPaths) {
  // An empty drop returns before begin(), leaving the state untouched.
  if (localPaths.empty()) co_return;
  const Operation operation = begin();
  // The folder on show when they were dropped, whatever is opened while they go.
  const std::string destination = state().currentPath;
  const size_t count = localPaths.size();
  try {
    // Positions count from 1 for the text; for example, the second of three files shows "Uploading
    // 2/3: b…".
    for (size_t position = 1; position <= count; ++position) {
      const std::string& localPath = localPaths[position - 1];
      const std::string name = sanitizeFilename(lastSegment(localPath));
      if (name.empty()) {
        throw async::GenericFailure(
            // TRANSLATORS: %1 is the name of a local file to upload, none of whose characters a
            // file name on the VM takes.
            ui::compose(ui::tr("\"%1\" has no characters left to name the upload with."),
                        {lastSegment(localPath)}));
      }
      // TRANSLATORS: Dropped files uploaded one after another: %1 is the position of the file
      // in the upload, %2 the number of files, %3 the name of the file.
      const std::string text = ui::compose(ui::tr("Uploading %1/%2: %3…"),
                                           {std::to_string(position), std::to_string(count), name});
      // Naming only the text clears the progress, so batch uploads show no fraction.
      change({.operationInProgress = text});
      // Files go one at a time; the first failure stops the rest, while files already sent stay on
      // the remote.
      co_await services_.remote->upload(localPath, posixJoin(destination, name));
    }
  } catch (...) {
    const std::exception_ptr failure = std::current_exception();
    fail({"Batch Upload", "Upload multiple files", {"Total Files: " + std::to_string(count)}, 33},
         failure,
         failureLine(ui::tr("Failed to upload files"), failure,
                     ui::tr("Some files may have been uploaded successfully.")));
    co_return;
  }
  change({});
  co_await refresh();
}

async::Future<std::shared_ptr<PreviewCopy>> SftpBrowserNotifier::downloadForPreview(
    RemoteFileEntry entry) {
  const Operation operation = begin();
  change({.operationInProgress = ui::tr("Loading preview…")});
  std::shared_ptr<PreviewCopy> copy;
  try {
    const PreviewKind kind = previewKindOf(entry);
    // The size check runs before any download; the limit depends on the kind previewKindOf gives
    // the entry.
    if (signedCount(entry.size) > previewSizeLimit(kind)) {
      throw async::GenericFailure(ui::compose(
          // TRANSLATORS: A preview of a file on the VM: %1 is the name of the file.
          ui::tr("%1 is too large to preview: text files up to 5 MB and images up to 50 MB can be "
                 "previewed."),
          {entry.name}));
    }
    const std::string name = requireLocalName(lastSegment(entry.name));
    const std::optional<std::string> folder = PreviewCopy::makeFolder();
    if (!folder) throw async::GenericFailure(ui::tr("Cannot create a temporary folder."));
    copy = std::make_shared<PreviewCopy>(*folder, posixJoin(*folder, name));
    co_await services_.remote->download(entry.path, copy->path());
  } catch (...) {
    const std::exception_ptr failure = std::current_exception();
    // Dropping the copy here means the caller always receives nullptr after a failure.
    copy.reset();
    // Logged with the shorter preview block, which carries no endpoint lines.
    logPreviewError(entry.name, failure);
    change({.error = ui::tr("Failed to load preview: ") + services::unwrappedFailure(failure)});
    co_return nullptr;
  }
  // Clears "Loading preview…"; no relist, since nothing changed remotely.
  change({});
  co_return copy;
}

SftpBrowserProvider& createSftpBrowserProvider(SftpServices services) {
  // Containers key a provider's state by its address: a provider is never freed, while the state
  // it gives goes with its last user.
  static auto* made = new std::deque<std::unique_ptr<SftpBrowserProvider>>();
  // Each call adds a new provider, and each notifier it creates receives its own copy of the
  // captured services.
  made->push_back(std::make_unique<SftpBrowserProvider>(
      "sftpBrowserProvider",
      [services = std::move(services)] { return std::make_shared<SftpBrowserNotifier>(services); },
      torvane::state::Lifetime::autoDispose));
  return *made->back();
}

}  // namespace torvane::app::features::sftp
