// The RDP connection dialog: credentials remembered per instance, and the display size.
#include <gtkmm/checkbutton.h>
#include <gtkmm/separator.h>

#include <memory>
#include <utility>

#include "app/src/features/common/failure_snackbar.h"
#include "app/src/features/common/failure_text.h"
#include "app/src/features/common/tool_widgets.h"
#include "app/src/features/connection_dialogs/connection_dialogs.h"
#include "app/src/features/connection_dialogs/dialog_actions.h"
#include "app/src/features/connection_dialogs/dialog_rows.h"
#include "app/src/features/connection_dialogs/display_options.h"
#include "app/src/features/connection_dialogs/form_dialog.h"
#include "app/src/state/instances/rdp_credentials.h"
#include "app/src/state/settings/client_preference_providers.h"
#include "platform/async/failure.h"
#include "platform/ui/dialog_host.h"
#include "platform/ui/snackbar_host.h"
#include "platform/ui/style_classes.h"
#include "platform/ui/text_widgets.h"
#include "platform/ui/texts.h"
#include "platform/ui/widget_names.h"

namespace torvane::app::features::connection_dialogs {
namespace {

using Control = ui::DialogControl<RdpSettings>;

// An empty field becomes no value, so the settings carry none rather than an empty string.
std::optional<std::string> unlessEmpty(const Glib::ustring& text) {
  if (text.empty()) return std::nullopt;
  return text.raw();
}

class RdpContent : public Gtk::Box {
 public:
  RdpContent(ScreenContext context, std::shared_ptr<Control> control, state::InstanceRef vm,
             const std::optional<state::InstanceRdpCredentials>& read)
      : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 12),
        context_(context),
        control_(std::move(control)),
        vm_(std::move(vm)),
        read_(read.value_or(state::InstanceRdpCredentials{})) {
    set_size_request(420, -1);
    ui::named(username_, "rdp-username");
    ui::named(password_, "rdp-password");
    ui::named(domain_, "rdp-domain");
    // The password is masked before it is filled in from the store.
    obscure(password_);
    const services::RdpCredentials& stored = read_.credentials;
    username_.set_text(stored.username.value_or(""));
    password_.set_text(stored.password.value_or(""));
    domain_.set_text(stored.domain.value_or(""));
    pack_start(makeFieldRow(ui::tr("Username"), username_), Gtk::PACK_SHRINK);
    pack_start(makeFieldRow(ui::tr("Password"), password_), Gtk::PACK_SHRINK);
    pack_start(makeFieldRow(ui::tr("Domain (Optional)"), domain_), Gtk::PACK_SHRINK);
    for (Gtk::Entry* field : {&username_, &password_, &domain_}) {
      // Enter in any field tries Connect, which is ignored while storing or while Connect is
      // insensitive.
      field->signal_activate().connect([this] { connect(); });
    }

    save_.set_label(ui::tr("Save Credentials"));
    save_.set_active(stored.username.has_value());
    // Unread, what is stored is unknown: only the user's own choice may save or clear it.
    save_.set_inconsistent(!read.has_value());
    // Any toggle by the user ends the inconsistent state, so the next Connect saves or clears.
    save_.signal_toggled().connect([this] { save_.set_inconsistent(false); });
    ui::named(save_, "rdp-save-credentials");
    pack_start(save_, Gtk::PACK_SHRINK);
    pack_start(*Gtk::manage(new Gtk::Separator(Gtk::ORIENTATION_HORIZONTAL)), Gtk::PACK_SHRINK);

    display_.onChanged([this] { render(); });
    // Size changes re-render so that Connect follows acceptable(), and Enter in a size field also
    // connects.
    display_.onActivated([this] { connect(); });
    pack_start(display_, Gtk::PACK_SHRINK);

    ui::selectableText(failure_.summary());
    ui::named(failure_.summary(), "rdp-store-failure");
    ui::addStyleClasses(failure_, "overview-box tinted hue-red");
    failure_.show_all_children();
    // Hidden until render() finds failure text; no_show_all stops a dialog-wide show_all from
    // showing an empty box.
    failure_.set_no_show_all(true);
    pack_start(failure_, Gtk::PACK_SHRINK);

    actions_.placeIn(
        *this, [this] { control_->cancel(); }, [this] { connect(); });
    render();
  }

  Gtk::Widget& firstFocus() { return username_; }

 private:
  void render() {
    // Connect is off while a save or clear is pending and while a size field holds a refused
    // number.
    actions_.confirm.set_sensitive(!storing_ && display_.acceptable());
    failure_.set_visible(!failureText_.empty());
    common::showFailure(failure_, failureText_);
  }

  void connect() {
    // Checking sensitivity makes Enter obey the same rule as a click. storing_ prevents a second
    // store while the first is in flight.
    if (storing_ || !actions_.confirm.get_sensitive()) return;
    // The store runs detached and carries the alive token, so once it finishes it can tell whether
    // this content is gone.
    async::spawn(store(alive_.token(), control_), "RDP credentials");
  }

  RdpSettings settings() const {
    RdpSettings settings;
    settings.username = unlessEmpty(username_.get_text());
    settings.password = unlessEmpty(password_.get_text());
    settings.domain = unlessEmpty(domain_.get_text());
    settings.fullscreen = display_.fullscreen();
    settings.width = display_.width();
    settings.height = display_.height();
    // The RDP client comes from the client preference as it reads when the dialog answers.
    settings.client = context_.container.read(state::rdpClientProvider);
    return settings;
  }

  async::Future<void> store(ui::AliveToken alive, std::shared_ptr<Control> control) {
    // Every field is copied before the first co_await, so edits made while the store runs do not
    // change what is saved.
    const bool saving = save_.get_active();
    // A checked box saves and an unchecked one clears, unless the box is still inconsistent; then
    // the store is left as it is.
    const bool leaveStored = save_.get_inconsistent();
    const std::string user = username_.get_text();
    const std::string password = password_.get_text();
    const std::string domain = domain_.get_text();
    // The earlier failure is cleared and Connect disabled before awaiting.
    storing_ = true;
    failureText_.clear();
    render();
    std::string failure;
    try {
      if (saving) {
        co_await state::saveRdpCredentials(vm_, read_, user, password, domain);
      } else if (!leaveStored) {
        co_await state::clearRdpCredentials(vm_, read_);
      }
    } catch (...) {
      failure = (saving ? ui::tr("Could not save the credentials: ")
                        : ui::tr("Could not clear the saved credentials: ")) +
                async::printedForm(std::current_exception());
    }
    // After the await the content or the dialog may be gone; then nothing is touched, not even
    // storing_.
    if (!ui::isAlive(alive) || !control->isOpen()) co_return;
    storing_ = false;
    if (!failure.empty()) {
      // The dialog stays open: the user may try again or cancel.
      failureText_ = std::move(failure);
      render();
      co_return;
    }
    // The answer comes only after the store succeeded. settings() reads the fields again here, not
    // the copies taken before the store.
    control->answer(settings());
  }

  ScreenContext context_;
  std::shared_ptr<Control> control_;
  state::InstanceRef vm_;
  // What the dialog was filled from; none read when the store could not be read.
  state::InstanceRdpCredentials read_;
  // Its token goes to store() so that a finished store can tell whether this content still exists.
  ui::AliveFlag alive_;
  Gtk::Entry username_;
  Gtk::Entry password_;
  Gtk::Entry domain_;
  Gtk::CheckButton save_;
  DisplayOptions display_{"rdp"};
  // The failure in words, its raw text under Details.
  ui::LimitedText failure_{4, true, 60};
  std::string failureText_;
  // Set from the start of store() until it finishes with the dialog still open; it gates both
  // Connect and Enter.
  bool storing_ = false;
  DialogActions actions_{"rdp"};
};

}  // namespace

async::Future<std::optional<RdpSettings>> showRdpDialog(
    ScreenContext context, state::InstanceRef vm,
    std::optional<state::InstanceRdpCredentials> stored) {
  auto control = std::make_shared<Control>();
  // The content receives the read result; a missing result is what makes Save Credentials
  // inconsistent.
  auto* content = Gtk::manage(new RdpContent(context, control, std::move(vm), stored));
  ui::DialogFrame::Spec frame;
  frame.name = "rdp-dialog";
  frame.title = ui::tr("Connection Settings");
  frame.content = content;
  return showFormDialog(context.root, std::move(frame), control, content->firstFocus());
}

async::Future<std::optional<RdpSettings>> askRdpSettings(ScreenContext context,
                                                         state::InstanceRef vm,
                                                         ui::AliveToken screen) {
  // A failed read leaves stored empty and keeps the failure text until after the alive check.
  std::optional<state::InstanceRdpCredentials> stored;
  std::string failure;
  try {
    stored = co_await state::readRdpCredentials(context.container, vm);
  } catch (...) {
    failure = async::printedForm(std::current_exception());
  }
  // If the screen went away during the read, neither a snackbar nor the dialog is shown.
  if (!ui::isAlive(screen)) co_return std::nullopt;
  if (!failure.empty()) {
    // The dialog still opens after a failed read, with blank fields and Save Credentials
    // inconsistent.
    common::showFailureSnackbar(context.root,
                                ui::tr("Could not read the saved credentials: ") + failure);
  }
  co_return co_await showRdpDialog(context, std::move(vm), std::move(stored));
}

}  // namespace torvane::app::features::connection_dialogs
