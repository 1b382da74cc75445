// The holder behind one remote browser: it lists the remote folder on show and carries out every
// remote action of the browser over the instance's tunnel. No operation raises: a failure ends
// as the state's error text and a block in the debug log.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/src/features/sftp/browser/file_picker.h"
#include "app/src/features/sftp/browser/preview_copy.h"
#include "app/src/features/sftp/browser/sftp_browser_state.h"
#include "app/src/features/sftp/browser/sftp_error_log.h"
#include "app/src/features/sftp/transfers/remote_files.h"
#include "platform/async/future.h"
#include "platform/state/keep_alive_link.h"
#include "platform/state/notifier.h"
#include "platform/state/notifier_provider.h"

namespace torvane::app::features::sftp {

struct SftpServices {
  std::shared_ptr<RemoteFiles> remote;
  std::shared_ptr<FilePicker> picker;
};

class SftpBrowserNotifier : public torvane::state::Notifier<SftpBrowserState>,
                            public std::enable_shared_from_this<SftpBrowserNotifier> {
 public:
  explicit SftpBrowserNotifier(SftpServices services);

  // "/home", nothing listed, nothing under way.
  SftpBrowserState build() override;

  const SftpServices& services() const { return services_; }

  // Starts listing "/home/" + the user name, without waiting for it.
  void initialize();
  // Of two listings under way, only the one asked for last shows its folder, rows or failure.
  async::Future<void> navigateTo(std::string remotePath);
  // Lists the folder on show now.
  async::Future<void> refresh();
  void updateSearchQuery(std::string text);
  void clearSearch();
  void clearError();
  // A failure of work done for the browser elsewhere, such as a drop, in the error banner.
  void showError(std::string text);

  async::Future<void> deleteEntry(RemoteFileEntry entry);
  async::Future<void> createDirectory(std::string typedName);
  // Into a folder picked in a native dialog, under the entry's own name.
  async::Future<void> downloadFile(RemoteFileEntry entry);
  // A file picked in a native dialog, into the folder on show.
  async::Future<void> uploadFile();
  // Files dropped from the desktop, one after the other, into the folder on show at the drop.
  async::Future<void> uploadFiles(std::vector<std::string> localPaths);
  // A whole local folder picked in a native dialog, into the folder on show.
  async::Future<void> uploadFolder();
  // The file in a temporary folder of its own; none after a failure, which the banner shows.
  async::Future<std::shared_ptr<PreviewCopy>> downloadForPreview(RemoteFileEntry entry);

  struct FolderRun;

 private:
  // Keeps the holder, and its state in the container, until the operation has ended.
  struct Operation {
    std::shared_ptr<SftpBrowserNotifier> self;
    torvane::state::KeepAliveLink link;

    Operation(std::shared_ptr<SftpBrowserNotifier> holder, torvane::state::KeepAliveLink keep)
        : self(std::move(holder)), link(std::move(keep)) {}
    ~Operation() { link.close(); }
    Operation(const Operation&) = delete;
    Operation& operator=(const Operation&) = delete;
  };
  Operation begin();

  async::Future<void> loadDirectory(std::string remotePath);
  void applyProgress(const std::string& text, const SftpProgress& progress);
  void change(SftpBrowserChange change);
  void fail(const SftpErrorBlock& block, const std::exception_ptr& failure, std::string errorText);

  async::Future<void> runFolderUpload(std::string localFolder);
  async::Future<void> folderWorker(std::shared_ptr<FolderRun> run);
  void emitFolderProgress(const FolderRun& run);

  SftpServices services_;
  uint64_t listingRequest_ = 0;
};

using SftpBrowserProvider = torvane::state::NotifierProvider<SftpBrowserNotifier>;

// A provider of its own for one browser view: no two browsers share a holder. Its state goes once
// neither the view nor an operation under way needs it.
SftpBrowserProvider& createSftpBrowserProvider(SftpServices services);

}  // namespace torvane::app::features::sftp
