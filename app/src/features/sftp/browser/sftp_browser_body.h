// The remote half of an SFTP tab: the folder on show with its header, search field, toolbar,
// status row, error banner and rows. It has a holder of its own and calls its operations; files
// dropped from the desktop (reported by the file-drop plug-in) are uploaded at once, rows of the
// local pane are handed to `onDrop`.
#pragma once

#include <gtk/gtk.h>
#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/drawingarea.h>
#include <gtkmm/entry.h>
#include <gtkmm/eventbox.h>
#include <gtkmm/image.h>
#include <gtkmm/label.h>
#include <gtkmm/overlay.h>
#include <gtkmm/progressbar.h>
#include <gtkmm/spinner.h>
#include <gtkmm/stack.h>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/src/features/screen_context.h"
#include "app/src/features/sftp/browser/compacting_toolbar.h"
#include "app/src/features/sftp/browser/remote_file_list.h"
#include "app/src/features/sftp/browser/sftp_browser_notifier.h"
#include "app/src/features/sftp/transfers/transfer_enqueue.h"
#include "app/src/plugins/file_drop/desktop_drop_regions.h"
#include "platform/state/subscription.h"
#include "platform/ui/alive_token.h"
#include "platform/ui/field_problem.h"

namespace torvane::app::features::sftp {

class SftpBrowserBody : public Gtk::Box {
 public:
  // A local row dropped on the browser: what it transfers, and the remote folder it goes into.
  using DropCallback = std::function<void(SourceProducer, std::string destination)>;

  // Named "sftp-browser". `title` is the instance's name.
  SftpBrowserBody(ScreenContext context, SftpServices services, std::string title,
                  DropCallback onDrop);
  ~SftpBrowserBody() override;

  SftpBrowserNotifier& notifier();
  SftpBrowserProvider& provider() { return provider_; }
  RemoteFileList& list() { return *list_; }

  // Whether files from the desktop hover over the list area.
  void setDesktopHover(bool hovering);

  // The actions the row buttons and menu start; none is awaited.
  void preview(const RemoteFileEntry& entry);
  void confirmDelete(const RemoteFileEntry& entry);
  void askNewFolder();
  // Turns the path above the list into a field holding it, all selected (Ctrl+L does this).
  void typePath();

 private:
  void buildHeader();
  void buildPathEntry();
  void goToTypedPath();
  void closePathEntry();
  bool onKey(GdkEventKey* event);
  void buildSearch();
  void buildToolbar();
  void buildStatusRow();
  void buildErrorBanner();
  void buildListArea();
  void relabel();
  void render(const SftpBrowserState& state);
  void renderListArea(const SftpBrowserState& state);
  // A listing hides the rows and greys the toolbar, which drops the keyboard focus out of the
  // window: it is noted when the listing begins and given back once the listing is shown.
  void noteFocusBeforeListing();
  // The toolbar's buttons that a listing greys.
  std::array<Gtk::Button*, 5> listingControls();
  void restoreFocusAfterListing();
  bool drawProgress(const Cairo::RefPtr<Cairo::Context>& cr);

  async::Future<void> runPreview(RemoteFileEntry entry, ui::AliveToken alive);
  async::Future<void> runDelete(RemoteFileEntry entry, ui::AliveToken alive);
  async::Future<void> runNewFolder(ui::AliveToken alive);

  // Files dropped from the desktop on the list area, uploaded at once in drop order.
  void receiveDesktopDrop(std::vector<std::string> paths);

  ScreenContext context_;
  SftpServices services_;
  std::string title_;
  DropCallback onDrop_;
  SftpBrowserProvider& provider_;
  torvane::state::Subscription subscription_;
  std::optional<SftpBrowserState> shown_;
  bool hovering_ = false;
  bool errorExpanded_ = false;
  // The toolbar button or the rows page that had the focus when the listing began.
  Gtk::Widget* focusBeforeListing_ = nullptr;

  Gtk::Box header_{Gtk::ORIENTATION_HORIZONTAL};
  Gtk::Label titleLabel_;
  Gtk::Box pathRow_{Gtk::ORIENTATION_HORIZONTAL};
  Gtk::Label pathLabel_;
  Gtk::Entry pathEntry_;
  ui::FieldProblem pathProblem_{pathEntry_, "sftp-path-problem"};
  // The text the path field was opened with: the folder on show, as it is shown.
  std::string typedPathShown_;
  Gtk::Box searchRow_{Gtk::ORIENTATION_HORIZONTAL};
  Gtk::Entry search_;
  Gtk::Button clearSearch_;
  CompactingToolbar toolbar_;
  Gtk::Button up_;
  Gtk::Button uploadFile_;
  Gtk::Button uploadFolder_;
  Gtk::Button newFolder_;
  Gtk::Button refresh_;
  Gtk::Box statusRow_{Gtk::ORIENTATION_HORIZONTAL};
  Gtk::Spinner statusSpinner_;
  Gtk::DrawingArea statusCircle_;
  Gtk::Label statusText_;
  Gtk::ProgressBar statusBar_;
  Gtk::Label statusPercent_;
  Gtk::Box errorBanner_{Gtk::ORIENTATION_HORIZONTAL};
  Gtk::Label errorText_;
  Gtk::Button errorMore_;
  Gtk::Button errorClose_;
  Gtk::EventBox listArea_;
  Gtk::Stack listPages_;
  Gtk::Spinner loadingSpinner_;
  Gtk::Box emptyPage_{Gtk::ORIENTATION_VERTICAL};
  Gtk::Image emptyIcon_;
  Gtk::Label emptyText_;
  Gtk::Overlay rowsPage_;
  RemoteFileList* list_ = nullptr;
  Gtk::Box hoverCover_{Gtk::ORIENTATION_VERTICAL};
  Gtk::Label hoverText_;
  plugins::DesktopDropRegions::Registration desktopDrops_;
  ui::AliveFlag alive_;
};

}  // namespace torvane::app::features::sftp
