/*
 * Shows a folder on this machine as rows, with a ".." row at index 0 before the entries. Entering
 * a folder or going up changes cwd_, renders the new path at once and spawns a listing. Each
 * listing is numbered by request_, and a result is applied only if it is the newest and the pane
 * is still alive. A failed listing switches to an error page with its own up button. Rows are
 * offered for dragging through localDrags, and remote rows dropped here are passed on to onDrop
 * with the destination folder.
 */
#include "app/src/features/sftp/dual_view/local_pane.h"

#include <gtkmm/separator.h>

#include <cstdlib>
#include <filesystem>
#include <utility>

#include "app/src/features/sftp/transfers/drag_payloads.h"
#include "app/src/features/sftp/transfers/posix_paths.h"
#include "app/src/services/unwrapped_failure.h"
#include "platform/ui/pills_dots_icons.h"
#include "platform/ui/style_classes.h"
#include "platform/ui/text_widgets.h"
#include "platform/ui/visible_text.h"
#include "platform/ui/widget_names.h"

namespace torvane::app::features::sftp {
namespace {

// HOME first, then the working directory, then "/" if even that cannot be read.
std::string startFolder() {
  if (const char* home = std::getenv("HOME")) return home;
  std::error_code ec;
  const std::filesystem::path working = std::filesystem::current_path(ec);
  return ec ? "/" : working.string();
}

}  // namespace

LocalRows::LocalRows(LocalPane& pane)
    : FileRowsView({}, kLocalEntryTarget, kRemoteEntryTarget), pane_(pane) {
  set_name("sftp-local-rows");
}

void LocalRows::show(const std::vector<LocalEntry>& entries) {
  entries_ = entries;
  // One row more than the entries, for "..".
  resetRows(entries_.size() + 1);
}

std::optional<LocalEntry> LocalRows::entryAt(std::size_t index) const {
  // Row 0 and rows past the end give none; for example, with 3 entries, index 3 is entries_[2] and
  // index 4 is none.
  if (index == 0 || index > entries_.size()) return std::nullopt;
  return entries_[index - 1];
}

RowLook LocalRows::lookOf(std::size_t index) const {
  RowLook look;
  // The ".." row is neither draggable nor a drop target.
  if (index == 0) {
    look.iconName = "go-up-symbolic";
    look.markup = "..";
    return look;
  }
  const LocalEntry& entry = entries_[index - 1];
  look.iconName = entry.isDir ? "folder" : "text-x-generic";
  look.markup = ui::visibleMarkup(entry.name);
  look.draggable = true;
  look.dropInto = entry.isDir;
  return look;
}

void LocalRows::activated(std::size_t index) {
  if (index == 0) {
    pane_.up();
    return;
  }
  pane_.enter(entries_[index - 1]);
}

FileRowsView::DragOffer LocalRows::dragStarted(std::size_t index) {
  const LocalEntry entry = entries_[index - 1];
  // The entry is copied into the producer, so expandLocalEntry runs only when the offer is used;
  // the returned callback withdraws the offer by its token.
  const std::string token = localDrags().offer({[entry] {
    return expandLocalEntry(entry);
  }});
  return {token, [token] {
            localDrags().withdraw(token);
          }};
}

void LocalRows::dropped(std::optional<std::size_t> intoRow, const std::string& token) {
  // A token that the remote drags do not know is ignored.
  const std::optional<RemoteDragPayload> payload = remoteDrags().find(token);
  if (!payload) return;
  const std::optional<LocalEntry> into = intoRow ? entryAt(*intoRow) : std::nullopt;
  // A drop on the ".." row or outside any row goes into the folder on show.
  pane_.dropped(payload->producer, into ? into->path : pane_.currentFolder());
}

std::string LocalRows::dragLabel(std::size_t index) const {
  return index == 0 ? ".." : ui::visibleText(entries_[index - 1].name);
}

LocalPane::LocalPane(DropCallback onDrop)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL),
      onDrop_(std::move(onDrop)),
      cwd_(startFolder()),
      rows_(*this) {
  // The pane is named for lookup; the header holds an icon and the path, which ellipsizes at the
  // start so the deepest folders stay visible.
  ui::named(*this, "sftp-local-pane");
  ui::styled(header_, "sftp-local-header");
  header_.set_spacing(8);
  header_.pack_start(ui::makeIcon("computer-symbolic", 16), Gtk::PACK_SHRINK);
  ui::named(path_, "sftp-local-path");
  path_.set_xalign(0);
  path_.set_ellipsize(Pango::ELLIPSIZE_START);
  header_.pack_start(path_, Gtk::PACK_EXPAND_WIDGET);
  pack_start(header_, Gtk::PACK_SHRINK);
  pack_start(ui::styled(*Gtk::manage(new Gtk::Separator()), "sftp-divider"), Gtk::PACK_SHRINK);

  pages_.add(rows_, "rows");
  rows_.takeDropsAround(pages_);
  // A folder that cannot be listed keeps its way back up.
  errorUp_.set_label("..");
  errorUp_.set_image_from_icon_name("go-up-symbolic", Gtk::ICON_SIZE_BUTTON);
  errorUp_.set_always_show_image(true);
  errorUp_.set_relief(Gtk::RELIEF_NONE);
  errorUp_.set_halign(Gtk::ALIGN_START);
  ui::named(errorUp_, "sftp-local-error-up");
  errorUp_.signal_clicked().connect([this] { up(); });
  ui::named(errorText_, "sftp-local-error");
  errorText_.set_line_wrap(true);
  errorText_.set_line_wrap_mode(Pango::WRAP_WORD_CHAR);
  errorText_.set_justify(Gtk::JUSTIFY_CENTER);
  ui::selectableText(errorText_);
  errorText_.set_valign(Gtk::ALIGN_CENTER);
  errorText_.set_vexpand(true);
  errorPage_.pack_start(errorUp_, Gtk::PACK_SHRINK);
  errorPage_.pack_start(errorText_, Gtk::PACK_EXPAND_WIDGET);
  pages_.add(errorPage_, "error");
  pack_start(pages_, Gtk::PACK_EXPAND_WIDGET);
  // The first render shows the starting folder and the rows page before the first listing arrives.
  render();
  load();
}

LocalPane::~LocalPane() {
  // Marking the pane gone makes any listing still in flight return without touching the widgets.
  alive_.markGone();
}

void LocalPane::enter(const LocalEntry& entry) {
  // Files cannot be entered, so activating a file row does nothing.
  if (!entry.isDir) return;
  cwd_ = entry.path;
  render();
  load();
}

void LocalPane::up() {
  const std::string parent = posixParent(cwd_);
  // When posixParent gives back the same folder, as at the top, nothing changes.
  if (parent == cwd_) return;
  cwd_ = parent;
  render();
  load();
}

void LocalPane::dropped(SourceProducer producer, std::string destination) {
  if (onDrop_) onDrop_(std::move(producer), std::move(destination));
}

void LocalPane::load() {
  // Raising request_ here makes every earlier listing still in flight stale.
  async::spawn(runLoad(cwd_, ++request_, alive_.token()), "local listing");
}

async::Future<void> LocalPane::runLoad(std::string folder, uint64_t request, ui::AliveToken alive) {
  std::optional<std::vector<LocalEntry>> listed;
  std::string failure;
  try {
    // A failure is kept as unwrapped text so that the error page can show it.
    listed = co_await listLocalDir(folder);
  } catch (...) {
    failure = services::unwrappedFailure(std::current_exception());
  }
  // Only the listing asked for last is shown.
  if (!ui::isAlive(alive) || request != request_) co_return;
  if (listed) {
    entries_ = std::move(*listed);
    error_.reset();
    rows_.show(entries_);
  } else {
    // On a failure the old entries and rows are kept, but the error page covers them.
    error_ = std::move(failure);
  }
  render();
}

void LocalPane::render() {
  path_.set_text(ui::visibleText(cwd_));
  // With no error the text is emptied, and the rows page is shown.
  errorText_.set_text(ui::visibleLines(error_.value_or("")));
  pages_.set_visible_child(error_ ? "error" : "rows");
}

}  // namespace torvane::app::features::sftp
