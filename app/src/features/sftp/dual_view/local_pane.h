// The left half of the dual file view: one local folder with ".." to go up and its folders to go
// into. Its rows are dragged onto the remote browser; rows of the remote browser are dropped onto
// the list (the folder on show) or onto a folder row.
#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/stack.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/src/features/sftp/browser/file_rows_view.h"
#include "app/src/features/sftp/transfers/local_entries.h"
#include "platform/ui/alive_token.h"

namespace torvane::app::features::sftp {

class LocalPane;

// ".." first, then the entries.
class LocalRows : public FileRowsView {
 public:
  explicit LocalRows(LocalPane& pane);

  void show(const std::vector<LocalEntry>& entries);
  // The entry of a row, none for "..".
  std::optional<LocalEntry> entryAt(std::size_t index) const;
  RowLook lookOf(std::size_t index) const override;

 protected:
  void activated(std::size_t index) override;
  void actionChosen(std::size_t index, RowAction action) override;
  DragOffer dragStarted(std::size_t index) override;
  void dropped(std::optional<std::size_t> intoRow, const std::string& token) override;
  std::string dragLabel(std::size_t index) const override;

 private:
  LocalPane& pane_;
  std::vector<LocalEntry> entries_;
};

class LocalPane : public Gtk::Box {
 public:
  // A remote row dropped on the pane: what it transfers, and the local folder it goes into.
  using DropCallback = std::function<void(SourceProducer, std::string destination)>;

  // A local row chosen to go to the remote side (its menu's Upload): what it transfers.
  using UploadCallback = std::function<void(SourceProducer)>;

  // Named "sftp-local-pane"; starts in the folder that HOME names, else the working folder.
  explicit LocalPane(DropCallback onDrop, UploadCallback onUpload = {});
  ~LocalPane() override;

  const std::string& currentFolder() const { return cwd_; }
  LocalRows& rows() { return rows_; }
  // None while the folder could be listed.
  const std::optional<std::string>& errorText() const { return error_; }

  // Opens a folder; a file does nothing.
  void enter(const LocalEntry& entry);
  // To the parent folder; nothing at "/".
  void up();
  void dropped(SourceProducer producer, std::string destination);
  void upload(const LocalEntry& entry);
  // Lists the folder on show again.
  void load();

 private:
  async::Future<void> runLoad(std::string folder, uint64_t request, ui::AliveToken alive);
  void render();

  DropCallback onDrop_;
  UploadCallback onUpload_;
  std::string cwd_;
  std::vector<LocalEntry> entries_;
  std::optional<std::string> error_;
  uint64_t request_ = 0;
  Gtk::Box header_{Gtk::ORIENTATION_HORIZONTAL};
  Gtk::Label path_;
  Gtk::Stack pages_;
  LocalRows rows_;
  Gtk::Box errorPage_{Gtk::ORIENTATION_VERTICAL};
  Gtk::Button errorUp_;
  Gtk::Label errorText_;
  ui::AliveFlag alive_;
};

}  // namespace torvane::app::features::sftp
