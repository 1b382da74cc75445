/*
 * Shows a remote listing as rows of a FileRowsView. show() stores the listing, the search text and
 * the folder on show, and lookOf() builds each row's icon, marked name and actions from them. Row
 * events go out through the Handlers: activation opens folders, and chosen actions go to act. A
 * drag offers the row's producer through remoteDrags(), and a drop looks up the local payload by
 * its token before passing it to dropLocal. Every index the base passes in is used directly on
 * files_, so it must be a row built from the listing last given to show().
 */
#include "app/src/features/sftp/browser/remote_file_list.h"

#include <glibmm/markup.h>

#include "app/src/features/sftp/browser/file_names.h"
#include "app/src/features/sftp/browser/search_match.h"
#include "app/src/features/sftp/transfers/drag_payloads.h"
#include "platform/ui/texts.h"
#include "platform/ui/visible_text.h"

namespace torvane::app::features::sftp {
namespace {

std::string previewLabel() {
  // TRANSLATORS: shows a remote file's contents.
  return ui::tr("Preview");
}
std::string downloadLabel() {
  return ui::tr("Download");
}
std::string deleteLabel() {
  return ui::tr("Delete");
}

// Every row draws from these same three actions; lookOf() picks which of them a given row shows.
std::vector<ActionColumn> remoteActions() {
  return {{RowAction::preview, "view-reveal-symbolic", &previewLabel},
          {RowAction::download, "folder-download-symbolic", &downloadLabel},
          {RowAction::remove, "user-trash-symbolic", &deleteLabel}};
}

// The name with every match of the search text in bold black on yellow.
std::string markedName(const std::string& name, const std::string& query) {
  // Each run's text is escaped before it is wrapped, so a name holding "<" or "&" cannot break the
  // Pango markup. Marked runs go inside the highlight span, and plain runs go in as escaped text
  // only.
  std::string markup;
  for (const MarkedRun& run : markMatches(name, query)) {
    const std::string text = Glib::Markup::escape_text(run.text);
    markup += run.marked ? "<span background=\"#ffeb3b\" foreground=\"#000000\" weight=\"bold\">" +
                               text + "</span>"
                         : text;
  }
  return markup;
}

}  // namespace

RemoteFileList::RemoteFileList(Handlers handlers)
    : FileRowsView(remoteActions(), kRemoteEntryTarget, kLocalEntryTarget),
      handlers_(std::move(handlers)) {
  set_name("sftp-file-list");
}

void RemoteFileList::show(const wire::List<RemoteFileEntry>& files, const std::string& query,
                          const std::string& currentPath) {
  currentPath_ = currentPath;
  // Only a listing that differs from the one held rebuilds the rows, with one folded search key
  // per file in listing order. A changed search text alone just filters the rows that already
  // exist.
  if (files != files_) {
    files_ = files;
    std::vector<std::string> keys;
    keys.reserve(files_->size());
    for (const RemoteFileEntry& file : *files_) keys.push_back(foldedForSearch(file.name));
    // searchText_ is what lookOf() marks in each name, so it is kept in step with the filter
    // passed on below, on both paths.
    searchText_ = query;
    // The query is folded the same way as the keys, so the filter compares like with like.
    resetRows(files_->size(), std::move(keys), foldedForSearch(query));
    return;
  }
  searchText_ = query;
  filterRows(foldedForSearch(query));
}

RowLook RemoteFileList::lookOf(std::size_t index) const {
  const RemoteFileEntry& file = (*files_)[index];
  RowLook look;
  look.iconName = file.isDir ? "folder" : fileIconName(file.name);
  const std::string subtitle = file.isDir ? ui::tr("Folder") : formatFileSize(file.size);
  look.markup = markedName(ui::visibleText(file.name), searchText_) + "\n<span size=\"smaller\">" +
                Glib::Markup::escape_text(subtitle) + "</span>";
  // The ".." row keeps its icon and subtitle but gets no actions, is not draggable and takes no
  // drops.
  if (file.name == "..") return look;
  // Preview shows only for entries previewKindOf() accepts, and Download only for non-folders.
  // Every row but ".." gets Delete.
  if (previewKindOf(file) != PreviewKind::none) look.actions.push_back(RowAction::preview);
  if (!file.isDir) look.actions.push_back(RowAction::download);
  look.actions.push_back(RowAction::remove);
  look.draggable = true;
  // Only folder rows take drops, and dropped() then sends the drop into that folder's path.
  look.dropInto = file.isDir;
  return look;
}

void RemoteFileList::activated(std::size_t index) {
  const RemoteFileEntry& file = (*files_)[index];
  // Activating a plain file does nothing here; files are handled through the row actions.
  if (file.isDir) handlers_.open(file);
}

void RemoteFileList::actionChosen(std::size_t index, RowAction action) {
  handlers_.act((*files_)[index], action);
}

FileRowsView::DragOffer RemoteFileList::dragStarted(std::size_t index) {
  // The drag carries only a token. The payload with the row's producer stays in remoteDrags()
  // under that token, and the returned callback withdraws it again.
  const std::string token = remoteDrags().offer({handlers_.producerOf((*files_)[index])});
  return {token, [token] {
            remoteDrags().withdraw(token);
          }};
}

void RemoteFileList::dropped(std::optional<std::size_t> intoRow, const std::string& token) {
  const std::optional<LocalDragPayload> payload = localDrags().find(token);
  // Before the first listing there is no folder to drop into.
  if (!payload || (!intoRow && currentPath_.empty())) return;
  // A drop onto a row goes into that row's path. A drop on the list itself goes into the folder on
  // show.
  handlers_.dropLocal(payload->producer, intoRow ? (*files_)[*intoRow].path : currentPath_);
}

std::string RemoteFileList::dragLabel(std::size_t index) const {
  return ui::visibleText((*files_)[index].name);
}

}  // namespace torvane::app::features::sftp
