/*
 * Builds the managed widgets the tool dialogs share, plus a few timing and sizing helpers. Labels
 * come from makeText, which infoRow and toolDialogHeader build on, and buttons come from
 * iconButton and labelledButton. showBusy and showFetching put a spinner in a button's image slot
 * and later replace it with the named icon. fitToRoot clamps a dialog's requested size to the
 * root's allocation less the card margins. afterFirstFrame defers an action to an idle callback
 * after the first draw, guarded by an alive token.
 */
#include "app/src/features/common/tool_widgets.h"

#include <atkmm/object.h>
#include <glibmm/main.h>
#include <gtkmm/clipboard.h>
#include <gtkmm/image.h>
#include <gtkmm/spinner.h>

#include <algorithm>
#include <memory>
#include <utility>

#include "platform/ui/alive_token.h"
#include "platform/ui/style_classes.h"
#include "platform/ui/text_widgets.h"
#include "platform/ui/texts.h"
#include "platform/ui/visible_text.h"
#include "platform/ui/widget_names.h"

namespace torvane::app::features::common {
namespace {

// What the dialog card keeps around its content: the scrim's margin and the card's padding.
constexpr int kCardMarginsX = 2 * 48 + 2 * 24;
// The card margins total 144 across and 136 down. Example: a root 1000 wide leaves 1000 - 144 =
// 856 for content, and one 800 high leaves 800 - 136 = 664.
constexpr int kCardMarginsY = 2 * 48 + 24 + 16;

void addEachClass(Gtk::Widget& widget, std::initializer_list<std::string_view> classes) {
  // Each element may itself hold several space-separated classes.
  for (std::string_view names : classes) ui::addStyleClasses(widget, names);
}

}  // namespace

Gtk::Label& makeText(const std::string& text, std::string_view classes, const std::string& name) {
  auto& label = *Gtk::manage(new Gtk::Label(ui::visibleLines(text)));
  label.set_xalign(0);
  ui::addStyleClasses(label, classes);
  // An empty name leaves the label unnamed.
  if (!name.empty()) ui::named(label, name);
  return label;
}

Gtk::Box& infoRow(const std::string& label, const std::string& value, const std::string& name,
                  int labelWidth, std::initializer_list<std::string_view> labelClasses,
                  std::initializer_list<std::string_view> valueClasses) {
  auto& line = *Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 8));
  auto& caption = makeText(label, "secondary");
  addEachClass(caption, labelClasses);
  // A height of -1 keeps the natural height. The width gives every caption the same minimum, so
  // values line up in a list of rows whose captions fit that width.
  caption.set_size_request(labelWidth, -1);
  // Top alignment keeps the caption beside the first line when the value wraps.
  caption.set_valign(Gtk::ALIGN_START);
  line.pack_start(caption, Gtk::PACK_SHRINK);
  auto& shown = makeText(value);
  addEachClass(shown, valueClasses);
  shown.set_line_wrap(true);
  shown.set_line_wrap_mode(Pango::WRAP_WORD_CHAR);
  ui::selectableText(shown);
  line.pack_start(ui::named(shown, name), Gtk::PACK_EXPAND_WIDGET);
  return line;
}

Gtk::Button& iconButton(const std::string& iconName, const std::string& label,
                        const std::string& name) {
  auto& button = *Gtk::manage(new Gtk::Button());
  button.set_relief(Gtk::RELIEF_NONE);
  button.set_image_from_icon_name(iconName, Gtk::ICON_SIZE_BUTTON);
  button.set_tooltip_text(label);
  // The button shows no text, so the accessible name is set from the label.
  button.get_accessible()->set_name(label);
  ui::named(button, name);
  return button;
}

void keepTabMargins(Gtk::Widget& content) {
  constexpr int kTabMargin = 16;
  content.set_margin_top(kTabMargin);
  content.set_margin_bottom(kTabMargin);
  content.set_margin_start(kTabMargin);
  content.set_margin_end(kTabMargin);
}

Gtk::Button& labelledButton(const std::string& iconName, const std::string& text,
                            const std::string& name, std::string_view classes) {
  auto& button = *Gtk::manage(new Gtk::Button(text));
  button.set_image_from_icon_name(iconName, Gtk::ICON_SIZE_BUTTON);
  button.set_always_show_image(true);
  ui::addStyleClasses(button, classes);
  ui::named(button, name);
  return button;
}

Gtk::Box& toolDialogHeader(const std::string& iconName, const std::string& title,
                           const std::string& subtitle, const std::string& name,
                           std::function<void()> onClose) {
  auto& header = *Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 12));
  auto& icon = *Gtk::manage(new Gtk::Image());
  icon.set_from_icon_name(iconName, Gtk::ICON_SIZE_DND);
  // The pixel size overrides the DND icon size, giving a 28-pixel icon.
  icon.set_pixel_size(28);
  ui::addStyleClasses(icon, "accent-primary");
  header.pack_start(icon, Gtk::PACK_SHRINK);
  auto& titles = *Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, 2));
  titles.set_valign(Gtk::ALIGN_CENTER);
  titles.pack_start(ui::named(makeText(title, "title"), name + "-title"), Gtk::PACK_SHRINK);
  // The subtitle is escaped as a single line and ellipsized at its end when the header is narrower
  // than the text.
  auto& line = makeText(ui::visibleText(subtitle), "secondary small");
  line.set_ellipsize(Pango::ELLIPSIZE_END);
  titles.pack_start(ui::named(line, name + "-subtitle"), Gtk::PACK_SHRINK);
  header.pack_start(titles, Gtk::PACK_EXPAND_WIDGET);
  Gtk::Button& close = iconButton("window-close-symbolic", ui::tr("Close"), name + "-close");
  // Start alignment keeps the close button at the top when the titles are taller than it.
  close.set_valign(Gtk::ALIGN_START);
  // onClose is moved into the click handler and runs again on every click.
  close.signal_clicked().connect(std::move(onClose));
  header.pack_end(close, Gtk::PACK_SHRINK);
  return header;
}

Gtk::Box& centredMessage(const std::string& iconName, const std::string& iconClass,
                         std::initializer_list<Gtk::Widget*> lines, const std::string& name) {
  auto& block = *Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, 12));
  ui::named(block, name);
  block.set_halign(Gtk::ALIGN_CENTER);
  block.set_valign(Gtk::ALIGN_CENTER);
  block.set_hexpand(true);
  block.set_vexpand(true);
  // An empty icon name packs no image, so the lines alone fill the block.
  if (!iconName.empty()) {
    auto& icon = *Gtk::manage(new Gtk::Image());
    icon.set_from_icon_name(iconName, Gtk::ICON_SIZE_DIALOG);
    icon.set_pixel_size(48);
    if (!iconClass.empty()) ui::addStyleClasses(icon, iconClass);
    block.pack_start(icon, Gtk::PACK_SHRINK);
  }
  for (Gtk::Widget* line : lines) {
    line->set_halign(Gtk::ALIGN_CENTER);
    // Only labels are justified, centred and wrapped with a natural width capped at 70 characters;
    // other widgets are only centred as a whole.
    if (auto* label = dynamic_cast<Gtk::Label*>(line)) {
      label->set_justify(Gtk::JUSTIFY_CENTER);
      label->set_xalign(0.5);
      label->set_line_wrap(true);
      label->set_max_width_chars(70);
    }
    block.pack_start(*line, Gtk::PACK_SHRINK);
  }
  return block;
}

Gtk::Widget& spinner(int pixels, const std::string& name) {
  auto& spinning = *Gtk::manage(new Gtk::Spinner());
  // The size request is square, pixels by pixels, and the spinner starts at once, so it spins as
  // soon as it is shown.
  spinning.set_size_request(pixels, pixels);
  spinning.start();
  if (!name.empty()) ui::named(spinning, name);
  return spinning;
}

Gtk::Widget& centredSpinner(const std::string& name) {
  Gtk::Widget& centred = spinner(32, name);
  centred.set_halign(Gtk::ALIGN_CENTER);
  centred.set_valign(Gtk::ALIGN_CENTER);
  return centred;
}

void showBusy(Gtk::Button& button, bool busy, const std::string& iconName) {
  // Sensitivity is cleared first; the image swap is the same one showFetching does.
  button.set_sensitive(!busy);
  showFetching(button, busy, iconName);
}

void showFetching(Gtk::Button& refresh, bool fetching, const std::string& iconName) {
  if (fetching) {
    // The spinner is named after the button: a button named "refresh" gets "refresh-busy". Each
    // call with fetching true makes a fresh managed spinner for the image slot.
    refresh.set_image(spinner(20, refresh.get_name() + "-busy"));
  } else {
    refresh.set_image_from_icon_name(iconName, Gtk::ICON_SIZE_BUTTON);
  }
}

void fitToRoot(Gtk::Widget& content, ui::RootLayer& root, int width, int height) {
  // Example: a width of 900 with roomX 856 asks for 856. A root 100 wide gives roomX -44, so the
  // full 900 is asked.
  const int roomX = root.get_allocated_width() - kCardMarginsX;
  const int roomY = root.get_allocated_height() - kCardMarginsY;
  // A root not laid out yet leaves the asked size.
  content.set_size_request(roomX > 0 ? std::min(width, roomX) : width,
                           roomY > 0 ? std::min(height, roomY) : height);
}

void afterFirstFrame(Gtk::Widget& widget, std::function<void()> action) {
  // The handler captures this shared pointer, and the connection is stored through it afterwards,
  // so the handler can disconnect itself on its first run.
  auto connection = std::make_shared<sigc::connection>();
  *connection = widget.signal_draw().connect(
      [connection, alive = ui::aliveWhileExists(widget),
       action = std::move(action)](const Cairo::RefPtr<Cairo::Context>&) {
        // Disconnecting at once makes the action run a single time, even if the widget is drawn
        // again before the idle callback fires.
        connection->disconnect();
        // After the frame, not inside its drawing, and only while the widget is there.
        Glib::signal_idle().connect_once([alive, action] {
          if (ui::isAlive(alive)) action();
        });
        // Returning false lets drawing go on. The handler is connected with after set to true, so
        // it runs after the widget's own drawing.
        return false;
      },
      true);
}

void copyToClipboard(const std::string& text) {
  // Only the CLIPBOARD selection is set, not PRIMARY.
  Gtk::Clipboard::get(GDK_SELECTION_CLIPBOARD)->set_text(text);
}

}  // namespace torvane::app::features::common
