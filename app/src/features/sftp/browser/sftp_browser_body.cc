/*
 * Builds the SFTP browser pane: a header with the title and the current path (which can be
 * switched to a typed path), a search row, a toolbar, a status row, an error banner and a list
 * area with loading, empty and rows pages. All state comes from the provider. The constructor
 * watches it, and render() redraws every part from each SftpBrowserState. render() keeps the last
 * state in shown_, so a language change, the banner's Show all button and desktop hover can redraw
 * without a new state. User actions call notifier methods, mostly through async::spawn. Callbacks
 * and coroutines that can outlive the body check a token from alive_, which the destructor marks
 * gone.
 */
#include "app/src/features/sftp/browser/sftp_browser_body.h"

#include <gdk/gdkkeysyms.h>
#include <glibmm/main.h>
#include <gtkmm/separator.h>
#include <gtkmm/window.h>

#include <array>
#include <cmath>
#include <utility>

#include "app/src/features/common/utf8_text.h"
#include "app/src/features/sftp/browser/create_folder_dialog.h"
#include "app/src/features/sftp/browser/file_names.h"
#include "app/src/features/sftp/browser/file_preview_dialog.h"
#include "app/src/features/sftp/transfers/posix_paths.h"
#include "app/src/features/sftp/transfers/remote_walk.h"
#include "platform/ui/accessible_name.h"
#include "platform/ui/announcement.h"
#include "platform/ui/confirm_dialog.h"
#include "platform/ui/language_change.h"
#include "platform/ui/pills_dots_icons.h"
#include "platform/ui/style_classes.h"
#include "platform/ui/text_widgets.h"
#include "platform/ui/texts.h"
#include "platform/ui/visible_text.h"
#include "platform/ui/widget_names.h"

namespace torvane::app::features::sftp {
namespace {

// A banner text longer than this shows its start, with the rest one press away.
constexpr std::size_t kShortErrorLength = 240;

// This makes a flat, icon-only button with a widget name. Its tooltip and accessible name come
// later, from labelIconOnly() in relabel().
void iconButton(Gtk::Button& button, const std::string& iconName, const std::string& name) {
  button.set_image_from_icon_name(iconName, Gtk::ICON_SIZE_BUTTON);
  button.set_relief(Gtk::RELIEF_NONE);
  ui::named(button, name);
}

// With no visible label, the tooltip and the accessible name are the button's only text.
void labelIconOnly(Gtk::Button& button, const std::string& text) {
  button.set_tooltip_text(text);
  button.get_accessible()->set_name(text);
}

// Built outside the coroutine: the compiler cannot keep a braced list alive across an await.
std::string deleteQuestion(const std::string& name) {
  // TRANSLATORS: %1 is the name of a file or folder on the VM.
  return ui::compose(ui::trc("remote file", "Are you sure you want to delete \"%1\"?"), {name});
}

}  // namespace

SftpBrowserBody::SftpBrowserBody(ScreenContext context, SftpServices services, std::string title,
                                 DropCallback onDrop)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL),
      context_(context),
      services_(std::move(services)),
      title_(std::move(title)),
      onDrop_(std::move(onDrop)),
      provider_(createSftpBrowserProvider(services_)) {
  // Each build step packs into this vertical box as it runs, so the order of the calls below is
  // the top-to-bottom order on screen.
  ui::named(*this, "sftp-browser");
  set_hexpand(true);
  set_vexpand(true);
  buildHeader();
  pack_start(*Gtk::manage(new Gtk::Separator()), Gtk::PACK_SHRINK);
  buildSearch();
  buildToolbar();
  buildStatusRow();
  buildErrorBanner();
  buildListArea();
  // relabel() sets every translated text now, and again on each language change. It is followed by
  // a redraw of the last state, because render() sets translated texts too.
  relabel();
  ui::onLanguageChanged(*this, [this] {
    relabel();
    if (shown_) render(*shown_);
  });
  // Every new state from the provider goes to render(), and subscription_ holds that watch.
  subscription_ =
      context_.container.watch(provider_, [this](const SftpBrowserState& state) { render(state); });
  // The current state is drawn at once, so the widgets match the provider before any change
  // arrives.
  render(context_.container.read(provider_));
  // The first listing starts in a later turn, never inside the body's construction.
  Glib::signal_idle().connect_once([this, alive = alive_.token()] {
    if (ui::isAlive(alive)) notifier().initialize();
  });
}

SftpBrowserBody::~SftpBrowserBody() {
  // Marking the token gone stops any pending idle callback, walk report or coroutine that holds
  // one from reaching this body.
  alive_.markGone();
}

SftpBrowserNotifier& SftpBrowserBody::notifier() {
  return context_.container.notifier(provider_);
}

void SftpBrowserBody::buildHeader() {
  ui::styled(header_, "sftp-header");
  header_.set_spacing(10);
  header_.pack_start(ui::makeIcon("folder-open-symbolic", 24), Gtk::PACK_SHRINK);
  auto& texts = *Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, 2));
  ui::named(titleLabel_, "sftp-browser-title");
  ui::styled(titleLabel_, "sftp-header-title");
  titleLabel_.set_xalign(0);
  titleLabel_.set_ellipsize(Pango::ELLIPSIZE_END);
  ui::named(pathLabel_, "sftp-current-path");
  ui::styled(pathLabel_, "sftp-path");
  pathLabel_.set_xalign(0);
  // Ellipsizing at the start keeps the end of a long path, the folder itself, in view.
  pathLabel_.set_ellipsize(Pango::ELLIPSIZE_START);
  ui::selectableText(pathLabel_);
  buildPathEntry();
  texts.pack_start(titleLabel_, Gtk::PACK_SHRINK);
  texts.pack_start(pathRow_, Gtk::PACK_SHRINK);
  texts.pack_start(pathProblem_, Gtk::PACK_SHRINK);
  header_.pack_start(texts, Gtk::PACK_EXPAND_WIDGET);
  pack_start(header_, Gtk::PACK_SHRINK);
  // This handler is connected ahead of the box's default handler. onKey() returns true only for
  // Ctrl+L, so every other key goes on as usual.
  signal_key_press_event().connect(sigc::mem_fun(*this, &SftpBrowserBody::onKey), false);
}

void SftpBrowserBody::buildPathEntry() {
  ui::named(pathEntry_, "sftp-path-entry");
  ui::nameControl(pathEntry_, ui::tr("Folder path"));
  pathEntry_.signal_activate().connect([this] { goToTypedPath(); });
  pathEntry_.signal_key_press_event().connect(
      [this](GdkEventKey* event) {
        // Escape closes the field and is consumed; other keys reach the entry as usual.
        if (event->keyval != GDK_KEY_Escape) return false;
        closePathEntry();
        return true;
      },
      false);
  // no_show_all keeps the entry hidden when an ancestor shows all its children; only typePath()
  // shows it.
  pathEntry_.set_no_show_all(true);
  pathRow_.pack_start(pathLabel_, Gtk::PACK_EXPAND_WIDGET);
  pathRow_.pack_start(pathEntry_, Gtk::PACK_EXPAND_WIDGET);
}

bool SftpBrowserBody::onKey(GdkEventKey* event) {
  const bool control = (event->state & GDK_CONTROL_MASK) != 0;
  // Both keyvals are accepted, so Ctrl+L still works with Shift or Caps Lock.
  if (!control || (event->keyval != GDK_KEY_l && event->keyval != GDK_KEY_L)) return false;
  typePath();
  return true;
}

void SftpBrowserBody::typePath() {
  // The displayed form is kept, so goToTypedPath() can tell an unedited path from one the user
  // typed.
  typedPathShown_ = ui::visibleText(notifier().state().currentPath);
  pathEntry_.set_text(typedPathShown_);
  pathLabel_.hide();
  pathEntry_.show();
  pathEntry_.grab_focus();
  // All the text is selected, so typing replaces the whole path.
  pathEntry_.select_region(0, -1);
}

void SftpBrowserBody::closePathEntry() {
  // The focus widget of its window, whether or not the window is active.
  const bool hadFocus = pathEntry_.is_focus();
  pathEntry_.hide();
  pathProblem_.say(std::nullopt);
  pathLabel_.show();
  // The hidden field gives the keyboard back to the rows, or to the toolbar while none shows.
  if (hadFocus && !list_->child_focus(Gtk::DIR_TAB_FORWARD)) up_.grab_focus();
}

void SftpBrowserBody::goToTypedPath() {
  const std::string typed = pathEntry_.get_text();
  // An empty field just closes, with no navigation.
  if (typed.empty()) {
    closePathEntry();
    return;
  }
  // A relative path has nothing sound to be relative to: the folder on show changes as the
  // user moves, so only a full path is taken.
  if (pathProblem_.refuse(
          typed.front() == '/'
              ? std::nullopt
              : std::optional(ui::compose(
                    // TRANSLATORS: A folder of the VM to go to: %1 is the path the user typed.
                    ui::tr("\"%1\" is not a full path: type one that starts with \"/\"."),
                    {typed})))) {
    // While a problem is shown, the entry stays open so the path can be corrected.
    return;
  }
  closePathEntry();
  // The folder's path as it was offered, escapes and all, stands for the folder itself.
  const std::string path =
      typed == typedPathShown_ ? notifier().state().currentPath : normalizedPath(typed);
  // Where the listing fails, the banner says why and the folder on show stays.
  async::spawn(notifier().navigateTo(path), "sftp listing");
}

void SftpBrowserBody::buildSearch() {
  searchRow_.set_spacing(4);
  searchRow_.set_margin_start(8);
  searchRow_.set_margin_end(8);
  searchRow_.set_margin_top(6);
  ui::named(search_, "sftp-search");
  search_.set_icon_from_icon_name("edit-find-symbolic", Gtk::ENTRY_ICON_PRIMARY);
  // Each change sends the whole field text as the query. The filtered rows come back through the
  // next render().
  search_.signal_changed().connect([this] { notifier().updateSearchQuery(search_.get_text()); });
  iconButton(clearSearch_, "edit-clear-symbolic", "sftp-search-clear");
  // The typed text stays in the field; only the search is cleared.
  clearSearch_.signal_clicked().connect([this] { notifier().clearSearch(); });
  // render() shows this button only while the state's query is non-empty.
  clearSearch_.set_no_show_all(true);
  searchRow_.pack_start(search_, Gtk::PACK_EXPAND_WIDGET);
  searchRow_.pack_start(clearSearch_, Gtk::PACK_SHRINK);
  pack_start(searchRow_, Gtk::PACK_SHRINK);
}

void SftpBrowserBody::buildToolbar() {
  toolbar_.set_spacing(4);
  toolbar_.set_margin_start(4);
  toolbar_.set_margin_end(4);
  toolbar_.set_margin_top(4);
  iconButton(up_, "go-up-symbolic", "sftp-parent");
  up_.signal_clicked().connect([this] {
    // The parent is worked out from the current path at click time, not when the button was built.
    async::spawn(notifier().navigateTo(posixParent(notifier().state().currentPath)),
                 "sftp listing");
  });
  toolbar_.pack_start(up_, Gtk::PACK_SHRINK);
  ui::named(uploadFile_, "sftp-upload-file");
  toolbar_.addLabelled(uploadFile_, "document-send-symbolic");
  uploadFile_.signal_clicked().connect(
      [this] { async::spawn(notifier().uploadFile(), "sftp upload"); });
  ui::named(uploadFolder_, "sftp-upload-folder");
  toolbar_.addLabelled(uploadFolder_, "folder-symbolic");
  uploadFolder_.signal_clicked().connect(
      [this] { async::spawn(notifier().uploadFolder(), "sftp folder upload"); });
  ui::named(newFolder_, "sftp-new-folder");
  toolbar_.addLabelled(newFolder_, "folder-new-symbolic");
  newFolder_.signal_clicked().connect([this] { askNewFolder(); });
  iconButton(refresh_, "view-refresh-symbolic", "sftp-refresh");
  // Refresh lists the folder on show again; its outcome arrives through render().
  refresh_.signal_clicked().connect([this] { async::spawn(notifier().refresh(), "sftp listing"); });
  toolbar_.pack_end(refresh_, Gtk::PACK_SHRINK);
  pack_start(toolbar_, Gtk::PACK_SHRINK);
}

void SftpBrowserBody::buildStatusRow() {
  ui::named(statusRow_, "sftp-status");
  ui::styled(statusRow_, "sftp-status-row");
  statusRow_.set_spacing(8);
  statusSpinner_.set_size_request(16, 16);
  statusSpinner_.set_no_show_all(true);
  statusCircle_.set_size_request(16, 16);
  statusCircle_.set_no_show_all(true);
  statusCircle_.signal_draw().connect(sigc::mem_fun(*this, &SftpBrowserBody::drawProgress));
  ui::named(statusText_, "sftp-status-text");
  statusText_.set_xalign(0);
  statusText_.set_ellipsize(Pango::ELLIPSIZE_END);
  ui::named(statusBar_, "sftp-status-bar");
  statusBar_.set_size_request(120, -1);
  statusBar_.set_valign(Gtk::ALIGN_CENTER);
  statusBar_.set_no_show_all(true);
  ui::named(statusPercent_, "sftp-status-percent");
  statusPercent_.set_no_show_all(true);
  statusRow_.pack_start(statusSpinner_, Gtk::PACK_SHRINK);
  statusRow_.pack_start(statusCircle_, Gtk::PACK_SHRINK);
  statusRow_.pack_start(statusText_, Gtk::PACK_EXPAND_WIDGET);
  statusRow_.pack_start(statusBar_, Gtk::PACK_SHRINK);
  statusRow_.pack_start(statusPercent_, Gtk::PACK_SHRINK);
  statusRow_.set_no_show_all(true);
  // This shows only statusText_. The spinner, circle, bar, percent and the row itself have
  // no_show_all, and stay hidden until render() shows them.
  statusRow_.show_all_children();
  pack_start(statusRow_, Gtk::PACK_SHRINK);
}

bool SftpBrowserBody::drawProgress(const Cairo::RefPtr<Cairo::Context>& cr) {
  // Returning false with no progress known leaves the circle undrawn.
  if (!shown_ || !shown_->progress) return false;
  const double size =
      std::min(statusCircle_.get_allocated_width(), statusCircle_.get_allocated_height());
  const double centre = size / 2;
  // The ring takes the status text's colour, so it follows the theme.
  Gdk::RGBA colour = statusText_.get_style_context()->get_color();
  cr->set_line_width(2.5);
  cr->set_source_rgba(colour.get_red(), colour.get_green(), colour.get_blue(), 0.2);
  // A faint full ring is drawn first; the radius leaves 2 px so the 2.5 px line stays inside the
  // widget.
  cr->arc(centre, centre, centre - 2, 0, 2 * G_PI);
  cr->stroke();
  cr->set_source_rgba(colour.get_red(), colour.get_green(), colour.get_blue(), 1);
  // The solid arc starts at the top and runs clockwise by the clamped fraction. At 0.25 it goes
  // from −π/2 to 0, a quarter turn.
  cr->arc(centre, centre, centre - 2, -G_PI / 2,
          -G_PI / 2 + 2 * G_PI * std::clamp(*shown_->progress, 0.0, 1.0));
  cr->stroke();
  return true;
}

void SftpBrowserBody::buildErrorBanner() {
  ui::named(errorBanner_, "sftp-error-banner");
  ui::styled(errorBanner_, "sftp-error-banner");
  errorBanner_.set_spacing(8);
  auto& icon = ui::makeIcon("dialog-error-symbolic", 16);
  ui::styled(icon, "sftp-error-text");
  icon.set_valign(Gtk::ALIGN_START);
  errorBanner_.pack_start(icon, Gtk::PACK_SHRINK);
  ui::named(errorText_, "sftp-error-text");
  ui::styled(errorText_, "sftp-error-text");
  errorText_.set_xalign(0);
  errorText_.set_line_wrap(true);
  errorText_.set_line_wrap_mode(Pango::WRAP_WORD_CHAR);
  ui::selectableText(errorText_);
  errorBanner_.pack_start(errorText_, Gtk::PACK_EXPAND_WIDGET);
  ui::named(errorMore_, "sftp-error-more");
  errorMore_.set_relief(Gtk::RELIEF_NONE);
  errorMore_.set_valign(Gtk::ALIGN_START);
  errorMore_.set_no_show_all(true);
  errorMore_.signal_clicked().connect([this] {
    // Toggling switches between the cut and the full text, redrawn from the last state.
    errorExpanded_ = !errorExpanded_;
    if (shown_) render(*shown_);
  });
  errorBanner_.pack_start(errorMore_, Gtk::PACK_SHRINK);
  iconButton(errorClose_, "window-close-symbolic", "sftp-error-close");
  errorClose_.set_valign(Gtk::ALIGN_START);
  // Close asks the notifier to clear the error, and the banner hides on the next render().
  errorClose_.signal_clicked().connect([this] { notifier().clearError(); });
  errorBanner_.pack_start(errorClose_, Gtk::PACK_SHRINK);
  // The banner stays hidden until render() finds an error. Its icon, text and close button are
  // already shown inside it, and errorMore_ shows only for long texts.
  errorBanner_.set_no_show_all(true);
  errorBanner_.show_all_children();
  errorMore_.hide();
  pack_start(errorBanner_, Gtk::PACK_SHRINK);
}

void SftpBrowserBody::buildListArea() {
  ui::named(listArea_, "sftp-list-area");
  ui::styled(listArea_, "sftp-drop-area");
  // The list area takes files dropped from the desktop. Hover changes go to setDesktopHover() and
  // dropped paths to receiveDesktopDrop(), and desktopDrops_ holds the registration.
  desktopDrops_ = plugins::DesktopDropRegions::instance().add(
      GTK_WIDGET(listArea_.gobj()), [this](bool hovering) { setDesktopHover(hovering); },
      [this](std::vector<std::string> paths) { receiveDesktopDrop(std::move(paths)); });

  ui::named(listPages_, "sftp-list-pages");
  loadingSpinner_.set_size_request(32, 32);
  loadingSpinner_.set_halign(Gtk::ALIGN_CENTER);
  loadingSpinner_.set_valign(Gtk::ALIGN_CENTER);
  ui::named(loadingSpinner_, "sftp-loading");
  // The stack has three named pages, "loading", "empty" and "rows", and renderListArea() picks
  // one.
  listPages_.add(loadingSpinner_, "loading");

  emptyPage_.set_spacing(12);
  emptyPage_.set_halign(Gtk::ALIGN_CENTER);
  emptyPage_.set_valign(Gtk::ALIGN_CENTER);
  emptyIcon_.set_pixel_size(64);
  ui::styled(emptyIcon_, "sftp-empty-text");
  ui::named(emptyText_, "sftp-empty-text");
  ui::styled(emptyText_, "sftp-empty-text");
  emptyText_.set_justify(Gtk::JUSTIFY_CENTER);
  emptyText_.set_line_wrap(true);
  emptyPage_.pack_start(emptyIcon_, Gtk::PACK_SHRINK);
  emptyPage_.pack_start(emptyText_, Gtk::PACK_SHRINK);
  listPages_.add(emptyPage_, "empty");

  RemoteFileList::Handlers handlers;
  handlers.open = [this](const RemoteFileEntry& entry) {
    async::spawn(notifier().navigateTo(entry.path), "sftp listing");
  };
  handlers.act = [this](const RemoteFileEntry& entry, RowAction action) {
    switch (action) {
      case RowAction::preview:
        preview(entry);
        break;
      case RowAction::download:
        async::spawn(notifier().downloadFile(entry), "sftp download");
        break;
      case RowAction::remove:
        confirmDelete(entry);
        break;
      case RowAction::upload:
        // Only the local pane's rows offer it.
        break;
    }
  };
  // Each drag gets a producer that walks the entry only when called. It holds services_.remote and
  // its own copy of the entry, not the row, so it does not depend on the list after the drag
  // starts.
  handlers.producerOf =
      [this, remote = services_.remote](const RemoteFileEntry& entry) -> SourceProducer {
    // What a walk leaves out shows in the banner, while what it found goes on its way.
    PassedOverReport report = [this, alive = alive_.token()](std::string text) {
      // The report may come after the body is gone, so it shows the error only while the token is
      // alive.
      if (ui::isAlive(alive)) notifier().showError(std::move(text));
    };
    return [remote, entry, report] {
      return expandRemoteEntry(remote, entry, report);
    };
  };
  handlers.dropLocal = [this](SourceProducer producer, std::string destination) {
    // Drops from the local pane go on only when an onDrop callback was given.
    if (onDrop_) onDrop_(std::move(producer), std::move(destination));
  };
  list_ = Gtk::manage(new RemoteFileList(std::move(handlers)));
  list_->takeDropsAround(listArea_);
  rowsPage_.add(*list_);
  ui::named(hoverCover_, "sftp-drop-overlay");
  ui::styled(hoverCover_, "sftp-drop-overlay");
  hoverCover_.set_spacing(12);
  auto& coverIcon = ui::makeIcon("document-send-symbolic", 64);
  coverIcon.set_valign(Gtk::ALIGN_END);
  coverIcon.set_vexpand(true);
  hoverCover_.pack_start(coverIcon, Gtk::PACK_EXPAND_WIDGET);
  ui::styled(hoverText_, "sftp-drop-overlay-text");
  hoverText_.set_valign(Gtk::ALIGN_START);
  hoverText_.set_vexpand(true);
  hoverCover_.pack_start(hoverText_, Gtk::PACK_EXPAND_WIDGET);
  hoverCover_.set_no_show_all(true);
  hoverCover_.show_all_children();
  rowsPage_.add_overlay(hoverCover_);
  // Pass-through lets pointer events go through the hover cover to the rows beneath.
  rowsPage_.set_overlay_pass_through(hoverCover_, true);
  listPages_.add(rowsPage_, "rows");

  listArea_.add(listPages_);
  pack_start(listArea_, Gtk::PACK_EXPAND_WIDGET);
}

void SftpBrowserBody::relabel() {
  titleLabel_.set_text(ui::tr("File Browser - ") + title_);
  ui::hintField(search_, ui::tr("Search files and folders…"), ui::tr("File search"));
  labelIconOnly(clearSearch_, ui::tr("Clear search"));
  labelIconOnly(up_, ui::tr("Go to parent directory"));
  ui::nameControl(pathEntry_, ui::tr("Folder path"));
  toolbar_.setLabel(uploadFile_, ui::tr("Upload File"));
  toolbar_.setLabel(uploadFolder_, ui::tr("Upload Folder"));
  toolbar_.setLabel(newFolder_, ui::tr("New Folder"));
  labelIconOnly(refresh_, ui::tr("Refresh"));
  labelIconOnly(errorClose_, ui::tr("Close"));
  hoverText_.set_text(ui::tr("Drop files here to upload"));
}

void SftpBrowserBody::render(const SftpBrowserState& state) {
  // The state is kept so later redraws without a new state can use it.
  shown_ = state;
  pathLabel_.set_text(ui::visibleText(state.currentPath));
  clearSearch_.set_visible(!state.searchQuery.empty());
  // Focus is noted before the listing controls are made insensitive below, since a disabled button
  // cannot keep it.
  if (state.isLoading) noteFocusBeforeListing();
  for (Gtk::Button* control : listingControls()) {
    control->set_sensitive(!state.isLoading);
  }

  // The status row shows only while an operation runs. With a known progress it shows the circle,
  // bar and percent; without one, the spinner.
  statusRow_.set_visible(state.operationInProgress.has_value());
  if (state.operationInProgress) {
    statusText_.set_text(ui::visibleText(*state.operationInProgress));
    const bool known = state.progress.has_value();
    statusSpinner_.set_visible(!known);
    if (known) {
      statusSpinner_.stop();
    } else {
      statusSpinner_.start();
    }
    statusCircle_.set_visible(known);
    statusCircle_.queue_draw();
    statusBar_.set_visible(known);
    statusPercent_.set_visible(known);
    if (known) {
      const double fraction = std::clamp(*state.progress, 0.0, 1.0);
      statusBar_.set_fraction(fraction);
      // The percent is rounded to a whole number, so 0.456 shows "46%".
      statusPercent_.set_text(std::to_string(std::lround(*state.progress * 100)) + "%");
    }
  } else {
    statusSpinner_.stop();
  }

  if (state.error) ui::announce(errorText_, ui::visibleLines(*state.error), ui::Urgency::assertive);
  errorBanner_.set_visible(state.error.has_value());
  if (state.error) {
    const std::string error = ui::visibleLines(*state.error);
    // The length test counts bytes. A short error resets the expansion, so the next long one
    // starts cut to its first 240 characters plus "…".
    const bool longText = error.size() > kShortErrorLength;
    if (!longText) errorExpanded_ = false;
    errorText_.set_text(longText && !errorExpanded_
                            ? common::firstCharacters(error, kShortErrorLength) + "…"
                            : error);
    errorMore_.set_visible(longText);
    errorMore_.set_label(errorExpanded_ ? ui::tr("Show less") : ui::tr("Show all"));
  } else {
    errorExpanded_ = false;
  }
  renderListArea(state);
  // Focus is given back only once loading has ended and the controls are sensitive again.
  if (!state.isLoading) restoreFocusAfterListing();
}

std::array<Gtk::Button*, 5> SftpBrowserBody::listingControls() {
  // These five buttons are disabled while loading, and are the only controls whose focus is noted
  // and given back.
  return {&up_, &uploadFile_, &uploadFolder_, &newFolder_, &refresh_};
}

void SftpBrowserBody::noteFocusBeforeListing() {
  // Only the first loading render notes the focus; later ones while still loading keep it.
  if (focusBeforeListing_ != nullptr) return;
  auto* window = dynamic_cast<Gtk::Window*>(get_toplevel());
  Gtk::Widget* focus = window ? window->get_focus() : nullptr;
  if (focus == nullptr) return;
  // Focus anywhere in the list pages is noted as listPages_ rather than the row widget. It is
  // given back to the first focusable row, or to Up.
  if (focus == &listPages_ || focus->is_ancestor(listPages_)) {
    focusBeforeListing_ = &listPages_;
    return;
  }
  for (Gtk::Button* control : listingControls()) {
    if (focus == control) focusBeforeListing_ = control;
  }
}

void SftpBrowserBody::restoreFocusAfterListing() {
  // The noted widget is cleared here, so focus is given back at most once per listing.
  Gtk::Widget* before = std::exchange(focusBeforeListing_, nullptr);
  auto* window = dynamic_cast<Gtk::Window*>(get_toplevel());
  if (before == nullptr || window == nullptr) return;
  // Wherever the user has put the keyboard meanwhile, it stays.
  if (Gtk::Widget* now = window->get_focus(); now && now->get_mapped() && now->is_sensitive())
    return;
  if (before == &listPages_) {
    if (!list_->child_focus(Gtk::DIR_TAB_FORWARD)) up_.grab_focus();
    return;
  }
  before->grab_focus();
}

void SftpBrowserBody::renderListArea(const SftpBrowserState& state) {
  // The hover style follows hovering_ on every redraw, whether or not rows show.
  if (hovering_) {
    ui::addStyleClasses(listArea_, "desktop-hover");
  } else {
    ui::setStyleClass(listArea_, "desktop-hover", false);
  }
  if (state.isLoading) {
    loadingSpinner_.start();
    listPages_.set_visible_child("loading");
    return;
  }
  loadingSpinner_.stop();
  list_->show(state.files, state.searchQuery, state.currentPath);
  // With rows to show, the hover cover goes over them instead of swapping to the empty page.
  if (list_->shownCount() > 0) {
    hoverCover_.set_visible(hovering_);
    listPages_.set_visible_child("rows");
    return;
  }
  // The empty page offers a drop prompt while hovering, an empty-folder text with no query, and
  // otherwise a no-match text that quotes the query.
  if (hovering_) {
    emptyIcon_.set_from_icon_name("document-send-symbolic", Gtk::ICON_SIZE_DIALOG);
    emptyText_.set_text(ui::tr("Drop files here to upload"));
    ui::addStyleClasses(emptyText_, "hover");
  } else if (state.searchQuery.empty()) {
    emptyIcon_.set_from_icon_name("folder-open-symbolic", Gtk::ICON_SIZE_DIALOG);
    emptyText_.set_text(ui::tr("This folder is empty") + "\n\n" +
                        ui::tr("Drag & drop files here to upload"));
    ui::setStyleClass(emptyText_, "hover", false);
  } else {
    emptyIcon_.set_from_icon_name("edit-find-symbolic", Gtk::ICON_SIZE_DIALOG);
    emptyText_.set_text(ui::tr("No files match ") + "\"" + state.searchQuery + "\"");
    ui::setStyleClass(emptyText_, "hover", false);
  }
  listPages_.set_visible_child("empty");
}

void SftpBrowserBody::setDesktopHover(bool hovering) {
  // A repeated hover state changes nothing and does not redraw.
  if (hovering == hovering_) return;
  hovering_ = hovering;
  if (shown_) renderListArea(*shown_);
}

void SftpBrowserBody::receiveDesktopDrop(std::vector<std::string> paths) {
  // The hover look ends before the upload starts.
  setDesktopHover(false);
  async::spawn(notifier().uploadFiles(std::move(paths)), "sftp dropped upload");
}

void SftpBrowserBody::preview(const RemoteFileEntry& entry) {
  async::spawn(runPreview(entry, alive_.token()), "sftp preview");
}

// The entry and token are taken by value, so the coroutine keeps its own copies across the await.
async::Future<void> SftpBrowserBody::runPreview(RemoteFileEntry entry, ui::AliveToken alive) {
  const PreviewKind kind = previewKindOf(entry);
  // Entries with no preview kind stop before anything is downloaded.
  if (kind == PreviewKind::none) co_return;
  std::shared_ptr<PreviewCopy> copy = co_await notifier().downloadForPreview(entry);
  // Not shown any more: the copy goes with this frame.
  if (!copy || !ui::isAlive(alive)) co_return;
  async::spawn(showFilePreview(context_.root, entry, kind, std::move(copy)), "sftp preview");
}

void SftpBrowserBody::confirmDelete(const RemoteFileEntry& entry) {
  async::spawn(runDelete(entry, alive_.token()), "sftp delete");
}

async::Future<void> SftpBrowserBody::runDelete(RemoteFileEntry entry, ui::AliveToken alive) {
  // The question is built before the await, with the name in its visible form.
  std::string question = deleteQuestion(ui::visibleText(entry.name));
  const bool confirmed =
      co_await ui::confirm(context_.root, ui::tr("Confirm Delete"), std::move(question),
                           ui::tr("Cancel"), ui::tr("Delete"), ui::Accent::error);
  // The entry is deleted only if the user confirmed and the body still exists.
  if (!confirmed || !ui::isAlive(alive)) co_return;
  async::spawn(notifier().deleteEntry(std::move(entry)), "sftp delete");
}

void SftpBrowserBody::askNewFolder() {
  async::spawn(runNewFolder(alive_.token()), "sftp new folder");
}

async::Future<void> SftpBrowserBody::runNewFolder(ui::AliveToken alive) {
  const std::optional<std::string> name = co_await askFolderName(context_.root);
  // A cancelled dialog gives no name, and nothing is created.
  if (!name || !ui::isAlive(alive)) co_return;
  async::spawn(notifier().createDirectory(*name), "sftp new folder");
}

}  // namespace torvane::app::features::sftp
