/*
 * Builds the body of the preview dialog and waits for it to close. showFilePreview lays out a
 * header with an icon, a middle-ellipsized name and a close button. Below it sits a TextPreview or
 * an ImagePreview of the local copy's path, and then the function awaits showDialog. Both previews
 * are Gtk::Stack pages that start on a spinner or on nothing and read the file in an idle
 * callback. An AliveFlag token makes that callback do nothing once the view has been destroyed. A
 * failure becomes a centred red page in place of the content.
 */
#include "app/src/features/sftp/browser/file_preview_dialog.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gdk/gdkkeysyms.h>
#include <glibmm/fileutils.h>
#include <glibmm/main.h>
#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/image.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/separator.h>
#include <gtkmm/spinner.h>
#include <gtkmm/stack.h>
#include <gtkmm/textview.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/src/services/unwrapped_failure.h"
#include "platform/async/failure.h"
#include "platform/ui/alive_token.h"
#include "platform/ui/dialog_host.h"
#include "platform/ui/pills_dots_icons.h"
#include "platform/ui/style_classes.h"
#include "platform/ui/text_widgets.h"
#include "platform/ui/texts.h"
#include "platform/ui/visible_text.h"
#include "platform/ui/widget_names.h"

namespace torvane::app::features::sftp {
namespace {

// 5 MiB, the same figure previewSizeLimit gives text; it is checked again here against the local
// copy's size on disk.
constexpr int64_t kLargestText = 5 * 1024 * 1024;

// A large red icon over a red text, centred.
Gtk::Widget& failureView(const std::string& iconName, const std::string& text,
                         const std::string& name) {
  // Every widget is Gtk::manage'd; the returned box is owned by whichever container adds it.
  auto& column = *Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, 12));
  column.set_halign(Gtk::ALIGN_CENTER);
  column.set_valign(Gtk::ALIGN_CENTER);
  auto& icon = *Gtk::manage(new Gtk::Image());
  icon.set_from_icon_name(iconName, Gtk::ICON_SIZE_DIALOG);
  icon.set_pixel_size(64);
  ui::styled(icon, "sftp-preview-error");
  auto& label = *Gtk::manage(new Gtk::Label(text));
  label.set_line_wrap(true);
  label.set_max_width_chars(80);
  ui::selectableText(label);
  label.set_justify(Gtk::JUSTIFY_CENTER);
  ui::styled(label, "sftp-preview-error");
  ui::named(label, name);
  column.pack_start(icon, Gtk::PACK_SHRINK);
  column.pack_start(label, Gtk::PACK_SHRINK);
  column.show_all();
  return column;
}

class TextPreview : public Gtk::Stack {
 public:
  // Starts on the "loading" spinner page; load() adds a "text" or "error" page later and switches
  // to it.
  explicit TextPreview(std::string path) : path_(std::move(path)) {
    ui::named(*this, "sftp-preview-text");
    spinner_.set_size_request(32, 32);
    spinner_.set_halign(Gtk::ALIGN_CENTER);
    spinner_.set_valign(Gtk::ALIGN_CENTER);
    spinner_.start();
    add(spinner_, "loading");
    show_all();
    Glib::signal_idle().connect_once([this, alive = alive_.token()] {
      if (ui::isAlive(alive)) load();
    });
  }
  ~TextPreview() override { alive_.markGone(); }

 private:
  void load() {
    std::string text;
    // Any exception from reading, whatever its type, becomes the error page with its message; the
    // spinner page stays underneath, unseen.
    try {
      text = readUtf8(path_);
    } catch (...) {
      Gtk::Widget& failed = failureView(
          "dialog-error-symbolic",
          ui::tr("Failed to load file: ") + services::unwrappedFailure(std::current_exception()),
          "sftp-preview-text-error");
      add(failed, "error");
      set_visible_child("error");
      return;
    }
    auto& box = *Gtk::manage(new Gtk::ScrolledWindow());
    ui::styled(box, "sftp-preview-box");
    auto& view = *Gtk::manage(new Gtk::TextView());
    ui::named(view, "sftp-preview-text-view");
    ui::styled(view, "sftp-preview-text");
    view.set_editable(false);
    view.set_cursor_visible(false);
    view.set_monospace(true);
    view.get_buffer()->set_text(ui::visibleLines(text));
    box.add(view);
    box.show_all();
    add(box, "text");
    set_visible_child("text");
  }

  // Checks the size on disk first, so a file over 5,242,880 bytes is refused without being read.
  // It then reads every byte and refuses text that is not valid UTF-8. Each refusal is thrown as a
  // GenericFailure, whose message load() shows.
  static std::string readUtf8(const std::string& path) {
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec) throw async::GenericFailure(ec.message());
    if (size > static_cast<std::uintmax_t>(kLargestText)) {
      throw async::GenericFailure(ui::tr("The file is larger than 5 MB."));
    }
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    // A stream that stopped for any reason other than end of file counts as unreadable.
    if (!in.good() && !in.eof()) throw async::GenericFailure(ui::tr("The file cannot be read."));
    std::string text = content.str();
    if (!g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) {
      throw async::GenericFailure(ui::tr("The file is not valid UTF-8 text."));
    }
    return text;
  }

  std::string path_;
  Gtk::Spinner spinner_;
  ui::AliveFlag alive_;
};

// The image at a scale the user zooms with Ctrl and the wheel, "+" and "-"; the scroll bars and
// the wheel pan it.
class ImagePreview : public Gtk::Stack {
 public:
  // Has no page until load() runs; it then adds either "image" or "error".
  explicit ImagePreview(std::string path) : path_(std::move(path)) {
    ui::named(*this, "sftp-preview-image");
    Glib::signal_idle().connect_once([this, alive = alive_.token()] {
      if (ui::isAlive(alive)) load();
    });
    show_all();
  }
  ~ImagePreview() override { alive_.markGone(); }

  // Only Ctrl with the wheel zooms, and only once an image is loaded; other scrolls go to the
  // Stack's own handling. Up, or a negative smooth-scroll delta, zooms in by 1.25 and anything
  // else zooms out by 0.8. One step in and one out therefore return to the same scale (1.25 × 0.8
  // = 1).
  bool on_scroll_event(GdkEventScroll* event) override {
    if (!original_ || !(event->state & GDK_CONTROL_MASK)) return Gtk::Stack::on_scroll_event(event);
    zoom(event->direction == GDK_SCROLL_UP || event->delta_y < 0 ? 1.25 : 0.8);
    return true;
  }

  // Main and keypad plus and minus zoom by the same factors as the wheel; other keys, or any key
  // before an image is loaded, pass on.
  bool on_key_press_event(GdkEventKey* event) override {
    if (original_ && (event->keyval == GDK_KEY_plus || event->keyval == GDK_KEY_KP_Add)) {
      zoom(1.25);
      return true;
    }
    if (original_ && (event->keyval == GDK_KEY_minus || event->keyval == GDK_KEY_KP_Subtract)) {
      zoom(0.8);
      return true;
    }
    return Gtk::Stack::on_key_press_event(event);
  }

 private:
  void load() {
    int width = 0, height = 0;
    // gdk_pixbuf_get_file_info returns null for a file it cannot recognise, so such a file counts
    // as not fitting.
    const bool known = gdk_pixbuf_get_file_info(path_.c_str(), &width, &height) != nullptr;
    // The size is read from the file's header, before anything is decoded.
    const bool fits = known && width > 0 && height > 0 && width <= kLargestPreviewSide &&
                      height <= kLargestPreviewSide &&
                      static_cast<int64_t>(width) * height <= kMostPreviewPixels;
    // Decodes only within the limits. 16384 × 4096 is exactly 64 Mi pixels and passes, while 16384
    // × 4097 is refused, as is a side above 16384 or a zero size.
    if (fits) {
      try {
        original_ = Gdk::Pixbuf::create_from_file(path_);
      } catch (const Glib::Error&) {
        original_.reset();
      }
    }
    if (!original_) {
      add(failureView("image-missing", ui::tr("Failed to load image"), "sftp-preview-image-error"),
          "error");
      set_visible_child("error");
      return;
    }
    scroller_.set_policy(Gtk::POLICY_AUTOMATIC, Gtk::POLICY_AUTOMATIC);
    scroller_.add(image_);
    ui::named(image_, "sftp-preview-picture");
    add(scroller_, "image");
    scroller_.show_all();
    // Lets the stack hold keyboard focus for the plus and minus keys.
    set_can_focus(true);
    // Shown whole at first, never enlarged.
    const double fit =
        std::min({1.0, 740.0 / original_->get_width(), 470.0 / original_->get_height()});
    // Example: a 1480 × 940 image gives min(1, 0.5, 0.5) = 0.5, while a 300 × 200 one stays at 1.
    scale_ = fit;
    render();
    set_visible_child("image");
  }

  void zoom(double factor) {
    // Clamped to 0.05 … 8. From 1.0, nine steps in give about 7.45, and the tenth stops at 8.
    scale_ = std::clamp(scale_ * factor, 0.05, 8.0);
    render();
  }

  // Always scales from original_, never from the last rendering, so earlier zooms are not
  // compounded. Each side stays at least one pixel, so 0.05 of a 10-pixel side still gives 1.
  void render() {
    const int width = std::max(1, static_cast<int>(original_->get_width() * scale_));
    const int height = std::max(1, static_cast<int>(original_->get_height() * scale_));
    image_.set(original_->scale_simple(width, height, Gdk::INTERP_BILINEAR));
  }

  std::string path_;
  // Empty until load() decodes the file; both zoom handlers test it before zooming.
  Glib::RefPtr<Gdk::Pixbuf> original_;
  // The factor from original_ to what is shown.
  double scale_ = 1.0;
  Gtk::ScrolledWindow scroller_;
  Gtk::Image image_;
  ui::AliveFlag alive_;
};

// The views inside the dialog, "sftp-preview-text" and "sftp-preview-image"; each reads its file
// once it is shown.
Gtk::Widget* makeTextPreview(std::string path) {
  return Gtk::manage(new TextPreview(std::move(path)));
}

Gtk::Widget* makeImagePreview(std::string path) {
  return Gtk::manage(new ImagePreview(std::move(path)));
}

}  // namespace

// The copy is held in this coroutine's frame, so its path stays valid for the previews while the
// dialog is open; the previews get only the path string.
async::Future<void> showFilePreview(ui::RootLayer& root, RemoteFileEntry entry, PreviewKind kind,
                                    std::shared_ptr<PreviewCopy> copy) {
  // The close button ends the dialog by cancelling through this shared control.
  auto control = std::make_shared<ui::DialogControl<bool>>();
  auto& content = *Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, 8));
  content.set_size_request(752, 520);

  auto& header = *Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 8));
  header.pack_start(
      ui::makeIcon(
          kind == PreviewKind::image ? "image-x-generic-symbolic" : "text-x-generic-symbolic", 20),
      Gtk::PACK_SHRINK);
  auto& title = *Gtk::manage(new Gtk::Label(ui::visibleText(entry.name)));
  ui::named(title, "sftp-preview-name");
  ui::styled(title, "sftp-header-title");
  title.set_xalign(0);
  title.set_ellipsize(Pango::ELLIPSIZE_MIDDLE);
  header.pack_start(title, Gtk::PACK_EXPAND_WIDGET);
  auto& close = *Gtk::manage(new Gtk::Button());
  close.set_image_from_icon_name("window-close-symbolic");
  close.set_relief(Gtk::RELIEF_NONE);
  close.set_tooltip_text(ui::tr("Close"));
  close.get_accessible()->set_name(ui::tr("Close"));
  ui::named(close, "sftp-preview-close");
  close.signal_clicked().connect([control] { control->cancel(); });
  header.pack_end(close, Gtk::PACK_SHRINK);
  content.pack_start(header, Gtk::PACK_SHRINK);
  content.pack_start(*Gtk::manage(new Gtk::Separator()), Gtk::PACK_SHRINK);
  // Only image picks the image view; every other kind, none included, gets the text view.
  content.pack_start(
      kind == PreviewKind::image ? *makeImagePreview(copy->path()) : *makeTextPreview(copy->path()),
      Gtk::PACK_EXPAND_WIDGET);
  content.show_all();

  ui::DialogSpec<bool> spec;
  spec.frame.name = "sftp-preview-dialog";
  spec.frame.content = &content;
  spec.control = control;
  co_await ui::showDialog(root, std::move(spec));
  // However the dialog closed, the copy and its folder go now.
  copy.reset();
}

}  // namespace torvane::app::features::sftp
