// The VNC connection dialog: a password that is never stored, the display, view-only mode and the
// picture quality.
#include <gtkmm/comboboxtext.h>
#include <gtkmm/separator.h>

#include <memory>
#include <utility>

#include "app/src/features/common/tool_widgets.h"
#include "app/src/features/connection_dialogs/connection_dialogs.h"
#include "app/src/features/connection_dialogs/dialog_actions.h"
#include "app/src/features/connection_dialogs/dialog_rows.h"
#include "app/src/features/connection_dialogs/display_options.h"
#include "app/src/features/connection_dialogs/form_dialog.h"
#include "app/src/state/settings/client_preference_providers.h"
#include "platform/ui/accessible_name.h"
#include "platform/ui/dialog_host.h"
#include "platform/ui/texts.h"
#include "platform/ui/widget_names.h"

namespace torvane::app::features::connection_dialogs {
namespace {

using Control = ui::DialogControl<VncSettings>;

// Ties each quality choice to its translatable label and to the id the combo box keeps; quality()
// maps the active id back through this table.
struct QualityEntry {
  VncQuality quality;
  const char* label;
  const char* id;
};

// The combo box lists the choices in this order, and quality() returns the first entry whose id
// matches, so ids must stay unique.
constexpr QualityEntry kQualities[] = {
    {VncQuality::auto_, ui::N_("Auto (Recommended)"), "auto"},
    {VncQuality::high, ui::N_("High Quality"), "high"},
    {VncQuality::medium, ui::N_("Medium Quality"), "medium"},
    {VncQuality::low, ui::N_("Low Quality (Faster)"), "low"},
};

class VncContent : public Gtk::Box {
 public:
  // Builds the form from top to bottom: password, display options, view-only switch, quality, then
  // the cancel and connect buttons. render() runs last, so the connect button starts out matching
  // what the display options accept.
  VncContent(ScreenContext context, std::shared_ptr<Control> control)
      : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 12), context_(context), control_(std::move(control)) {
    set_size_request(420, -1);
    ui::named(password_, "vnc-password");
    obscure(password_);
    // Enter in the password field connects like the confirm button does; connect() itself checks
    // whether confirming is allowed.
    password_.signal_activate().connect([this] { connect(); });
    auto& passwordRow = makeFieldRow(ui::tr("Password (Optional)"), password_);
    Gtk::Label& note =
        common::makeText(ui::tr("Leave empty if VNC server has no password"), "caption secondary");
    note.set_line_wrap(true);
    passwordRow.pack_start(note, Gtk::PACK_SHRINK);
    pack_start(passwordRow, Gtk::PACK_SHRINK);
    pack_start(*Gtk::manage(new Gtk::Separator(Gtk::ORIENTATION_HORIZONTAL)), Gtk::PACK_SHRINK);

    pack_start(common::makeText(ui::tr("Display Options"), "bold"), Gtk::PACK_SHRINK);
    // Any change to the display options checks them again, which turns the connect button on or
    // off.
    display_.onChanged([this] { render(); });
    display_.onActivated([this] { connect(); });
    pack_start(display_, Gtk::PACK_SHRINK);
    ui::named(viewOnly_, "vnc-view-only");
    pack_start(makeSwitchRow(ui::tr("View Only"),
                             ui::tr("Read-only mode (no keyboard/mouse input)"), viewOnly_),
               Gtk::PACK_SHRINK);
    pack_start(*Gtk::manage(new Gtk::Separator(Gtk::ORIENTATION_HORIZONTAL)), Gtk::PACK_SHRINK);

    // TRANSLATORS: the remote screen's picture quality.
    pack_start(common::makeText(ui::tr("Quality"), "bold"), Gtk::PACK_SHRINK);
    for (const QualityEntry& entry : kQualities) quality_.append(entry.id, ui::tr(entry.label));
    // "auto" is chosen up front, so a dialog left alone asks for automatic quality.
    quality_.set_active_id("auto");
    ui::named(quality_, "vnc-quality");
    auto& qualityRow = *Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, 2));
    Gtk::Label& qualityCaption = common::makeText(ui::tr("Connection Quality"), "caption");
    ui::captionField(qualityCaption, quality_);
    qualityRow.pack_start(qualityCaption, Gtk::PACK_SHRINK);
    qualityRow.pack_start(quality_, Gtk::PACK_SHRINK);
    pack_start(qualityRow, Gtk::PACK_SHRINK);

    // Cancel goes straight to the shared control; confirm goes through connect(), which builds the
    // settings.
    actions_.placeIn(
        *this, [this] { control_->cancel(); }, [this] { connect(); });
    render();
  }

  // The password entry is handed to showFormDialog as the widget to focus first.
  Gtk::Widget& firstFocus() { return password_; }

 private:
  // The confirm button's sensitivity is the one gate for connecting, because both the button and
  // Enter go through connect().
  void render() { actions_.confirm.set_sensitive(display_.acceptable()); }

  // No choice at all counts as automatic.
  VncQuality quality() const {
    const Glib::ustring id = quality_.get_active_id();
    for (const QualityEntry& entry : kQualities) {
      if (id == entry.id) return entry.quality;
    }
    return VncQuality::auto_;
  }

  void connect() {
    // Enter in a field reaches here even while the button is off, so this check stops an answer
    // with display options that are not acceptable.
    if (!actions_.confirm.get_sensitive()) return;
    VncSettings settings;
    // An empty entry leaves the settings' password untouched instead of setting it to an empty
    // string.
    if (!password_.get_text().empty()) settings.password = password_.get_text().raw();
    settings.fullscreen = display_.fullscreen();
    settings.width = display_.width();
    settings.height = display_.height();
    settings.viewOnly = viewOnly_.get_active();
    settings.quality = quality();
    // The VNC client is read from the context's container at the moment of connecting, not when
    // the dialog opened.
    settings.client = context_.container.read(state::vncClientProvider);
    // The settings go back through the control that showFormDialog also holds.
    control_->answer(settings);
  }

  ScreenContext context_;
  std::shared_ptr<Control> control_;
  Gtk::Entry password_;
  DisplayOptions display_{"vnc"};
  Gtk::Switch viewOnly_;
  Gtk::ComboBoxText quality_;
  DialogActions actions_{"vnc"};
};

}  // namespace

// The content and showFormDialog share one control, so the returned future completes with what the
// content answers or cancels through it.
async::Future<std::optional<VncSettings>> showVncDialog(ScreenContext context) {
  auto control = std::make_shared<Control>();
  // Gtk::manage hands the content's lifetime to the frame it is packed into.
  auto* content = Gtk::manage(new VncContent(context, control));
  ui::DialogFrame::Spec frame;
  frame.name = "vnc-dialog";
  frame.title = ui::tr("VNC Connection Settings");
  frame.iconName = "view-reveal-symbolic";
  frame.iconAccent = ui::Accent::success;
  frame.content = content;
  return showFormDialog(context.root, std::move(frame), control, content->firstFocus());
}

}  // namespace torvane::app::features::connection_dialogs
