// The rows of the remote folder on show: icon, name with the search text marked, "Folder" or the
// size, and the Preview, Download and Delete actions. Rows but ".." are dragged to the local pane;
// rows of the local pane are dropped onto the list (the folder on show) or onto a folder row.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/src/features/sftp/browser/file_rows_view.h"
#include "app/src/features/sftp/transfers/transfer_enqueue.h"
#include "torvane/schema/records_sftp.h"
#include "torvane/schema/wire.h"

namespace torvane::app::features::sftp {

class RemoteFileList : public FileRowsView {
 public:
  struct Handlers {
    std::function<void(const RemoteFileEntry&)> open;
    std::function<void(const RemoteFileEntry&, RowAction)> act;
    // What a drag of the row transfers.
    std::function<SourceProducer(const RemoteFileEntry&)> producerOf;
    // A local row dropped: its producer and the remote folder it goes into.
    std::function<void(SourceProducer, std::string destination)> dropLocal;
  };

  explicit RemoteFileList(Handlers handlers);

  // Shows the files whose name holds the search text, marked; rebuilds the rows only when the
  // listing itself changed.
  void show(const wire::List<RemoteFileEntry>& files, const std::string& query,
            const std::string& currentPath);

  const RemoteFileEntry& entry(std::size_t index) const { return (*files_)[index]; }
  RowLook lookOf(std::size_t index) const override;

 protected:
  void activated(std::size_t index) override;
  void actionChosen(std::size_t index, RowAction action) override;
  DragOffer dragStarted(std::size_t index) override;
  void dropped(std::optional<std::size_t> intoRow, const std::string& token) override;
  std::string dragLabel(std::size_t index) const override;

 private:
  Handlers handlers_;
  wire::List<RemoteFileEntry> files_ = wire::makeList<RemoteFileEntry>();
  std::string searchText_;
  std::string currentPath_;
};

}  // namespace torvane::app::features::sftp
