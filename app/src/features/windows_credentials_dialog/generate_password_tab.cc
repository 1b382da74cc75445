/*
 * Builds the page that asks for a Windows password to be generated or reset for the dialog's VM.
 * On construction it fills the email and user name from the gcloud account. After the first frame
 * it takes a credential already stored for the VM, whose user name then wins. Both buttons send a
 * request built from the trimmed fields through the Windows credentials notifier, and a credential
 * that comes back goes into the shared dialog state. render redraws the busy buttons, waiting
 * notice, error and credential card from a given state. Each coroutine checks its alive token and
 * stillOpen before touching the page after an await.
 */
#include "app/src/features/windows_credentials_dialog/generate_password_tab.h"

#include <gtkmm/separator.h>
#include <gtkmm/spinner.h>

#include <utility>

#include "app/src/bridge/api/api.h"
#include "app/src/features/common/tool_widgets.h"
#include "app/src/features/common/user_name_from_email.h"
#include "app/src/features/windows_credentials_dialog/credential_card.h"
#include "app/src/services/trimmed_text.h"
#include "app/src/state/windows_credentials/windows_credentials_notifier.h"
#include "platform/ui/colour.h"
#include "platform/ui/language_change.h"
#include "platform/ui/style_classes.h"
#include "platform/ui/texts.h"
#include "platform/ui/widget_names.h"
#include "platform/ui/widget_search.h"

namespace torvane::app::features::windows_credentials_dialog {
namespace {

using ui::tr;

// Proposed as the user name when the gcloud account email cannot be read.
constexpr char kFallbackUserName[] = "Administrator";

}  // namespace

GeneratePasswordTab::GeneratePasswordTab(ScreenContext context, WindowsDialogShared& shared,
                                         common::OutcomePlace& outcome)
    : ToolPage("windows-generate-tab", 12),
      context_(context),
      shared_(shared),
      outcome_(outcome),
      info_("dialog-information-symbolic", ui::palette::blue, "windows-info"),
      error_("dialog-error-symbolic", ui::palette::red, "windows-error") {
  column().pack_start(info_, Gtk::PACK_SHRINK);
  column().pack_start(username_, Gtk::PACK_SHRINK);
  column().pack_start(email_, Gtk::PACK_SHRINK);

  auto& buttons = *Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 8));
  buttons.set_homogeneous(true);
  generate_.signal_clicked().connect([this] { generatePressed(); });
  // Enter in either field acts like the Generate button, but only while that button is sensitive.
  for (common::LabelledEntry* field : {&username_, &email_}) {
    field->entry().signal_activate().connect([this] {
      if (generate_.is_sensitive()) generatePressed();
    });
  }
  // Reset skips generatePressed's empty-name check; render makes it sensitive only once a
  // credential is shown.
  reset_.signal_clicked().connect([this] {
    outcome_.actedOn("");
    context_.container.notifier(state::windowsCredentialsProvider).clearMessages();
    async::spawn(makePassword(true, request(services::trimmedText(username_.text()))),
                 "Windows password reset");
  });
  buttons.pack_start(generate_, Gtk::PACK_EXPAND_WIDGET);
  buttons.pack_start(reset_, Gtk::PACK_EXPAND_WIDGET);
  column().pack_start(buttons, Gtk::PACK_SHRINK);

  ui::named(waiting_, "windows-waiting");
  auto& spinner = *Gtk::manage(new Gtk::Spinner());
  spinner.start();
  waiting_.pack_start(spinner, Gtk::PACK_SHRINK);
  waitingText_.set_line_wrap(true);
  waiting_.pack_start(waitingText_, Gtk::PACK_SHRINK);
  ui::addStyleClasses(waitingHint_, "secondary small");
  waiting_.pack_start(waitingHint_, Gtk::PACK_SHRINK);
  // Left out of show_all, but its children are shown now, so set_visible in render reveals the
  // whole notice at once.
  waiting_.set_no_show_all(true);
  waiting_.show_all_children();
  column().pack_start(waiting_, Gtk::PACK_SHRINK);
  error_.set_no_show_all(true);
  column().pack_start(error_, Gtk::PACK_SHRINK);
  ui::named(generated_, "windows-generated");
  column().pack_start(generated_, Gtk::PACK_SHRINK);
  column().show_all();

  relabel();
  // On a language change the fixed texts are set again and the last state is drawn again, so the
  // texts built in render are translated too.
  ui::onLanguageChanged(*this, [this] {
    relabel();
    render(last_);
  });
  async::spawn(loadUserInfo(), "Windows dialog user");
  // If a stored credential exists, it sets userNameFromCredential_, which keeps loadUserInfo from
  // overwriting the user name when it finishes later.
  common::afterFirstFrame(*this, [this] { takeStoredCredential(); });
}

void GeneratePasswordTab::relabel() {
  info_.setText(
      tr("Generate a new Windows password or reset an existing one. The password will be stored "
         "securely in your system keyring."));
  username_.setLabel(tr("Username"));
  username_.setHint(tr("Windows username (e.g., Administrator)"));
  email_.setLabel(tr("Email"));
  email_.setHint(tr("Your email address (for GCP tracking)"));
  generate_.setText(tr("Generate New"));
  reset_.setText(tr("Reset Password"));
  waitingText_.set_text(tr("Waiting for Windows guest agent response…"));
  waitingHint_.set_text(tr("This may take up to 60 seconds"));
}

void GeneratePasswordTab::render(const state::WindowsCredentialsState& state) {
  // Kept so the page can be redrawn after a language change.
  last_ = state;
  generate_.setBusy(state.isLoading);
  reset_.setBusy(state.isLoading);
  // Reset needs a credential on screen and no request in flight.
  reset_.set_sensitive(!state.isLoading && shared_.current.has_value());
  // With no credential yet, resetting is the page's main action (and disabled); once one is
  // shown, resetting again would replace it: the main style goes to copying its password.
  const Glib::RefPtr<Gtk::StyleContext> resetStyle = reset_.get_style_context();
  for (const char* main : {"filled", "accent-primary"}) {
    if (shared_.current) {
      resetStyle->remove_class(main);
    } else {
      resetStyle->add_class(main);
    }
  }
  waiting_.set_visible(state.isLoading);
  // A failure of the other page's actions shows there.
  error_.set_visible(state.error.has_value() && outcome_.isFirstPage());
  // The text is empty when there is no error; the visibility set above decides whether it shows.
  error_.setFailure(state.error.value_or(""));

  // Deleting each child also removes it from the box, so the credential section is rebuilt from
  // scratch on every render.
  for (Gtk::Widget* child : generated_.get_children()) delete child;
  if (shared_.current) {
    generated_.pack_start(*Gtk::manage(new Gtk::Separator()), Gtk::PACK_SHRINK);
    generated_.pack_start(common::makeText(tr("Generated Credential"), "bold"), Gtk::PACK_SHRINK);
    Gtk::Box& card = credentialCard(context_, shared_, *shared_.current, "windows-generated-card");
    // The copy button is found by the name credentialCard derives from the card name, and is
    // filled with the accent as the page's main action.
    if (Gtk::Widget* copy = ui::findByName(card, "windows-generated-card-password-copy")) {
      ui::fillWithAccent(*copy, ui::Accent::primary);
    }
    generated_.pack_start(card, Gtk::PACK_SHRINK);
  }
  generated_.show_all();
}

async::Future<void> GeneratePasswordTab::loadUserInfo() {
  const ui::AliveToken alive = alive_.token();
  WindowsDialogShared& shared = shared_;
  std::optional<std::string> email;
  // Any failure leaves the email empty.
  try {
    email = co_await bridge::getGcloudAccountEmail();
  } catch (...) {
    // Asked by hand then.
  }
  // shared is a reference taken before the await, so stillOpen can be checked without reading the
  // members of a page that may be gone.
  if (!stillOpen(alive, shared)) co_return;
  email_.setOutsideText(email.value_or(""));
  if (!userNameFromCredential_) {
    // Example: with no email the field gets "Administrator"; with an email it gets the name
    // userNameFromEmail derives from it.
    username_.setOutsideText(email ? common::userNameFromEmail(*email) : kFallbackUserName);
  }
}

void GeneratePasswordTab::takeStoredCredential() {
  const std::optional<WindowsCredential> stored =
      context_.container.read(state::instanceCredentialProvider(shared_.vm));
  // With nothing stored, the fields keep what loadUserInfo put there.
  if (!stored) return;
  userNameFromCredential_ = true;
  username_.setOutsideText(stored->username);
  shared_.current = stored;
  shared_.changed();
}

void GeneratePasswordTab::generatePressed() {
  const std::string username = services::trimmedText(username_.text());
  // A name that is empty after trimming, such as three spaces, is refused with a message on the
  // field, and nothing is sent.
  if (username_.problem().refuse(username.empty() ? std::optional(tr("Please enter a username"))
                                                  : std::nullopt)) {
    return;
  }
  // The earlier outcome and the notifier's messages are cleared before the request, so an old
  // error does not stay beside a new attempt.
  outcome_.actedOn("");
  context_.container.notifier(state::windowsCredentialsProvider).clearMessages();
  async::spawn(makePassword(false, request(username)), "Windows password generation");
}

state::WindowsPasswordRequest GeneratePasswordTab::request(std::string username) {
  state::WindowsPasswordRequest made;
  made.vm = shared_.vm;
  made.username = std::move(username);
  // The email is trimmed too and may be empty.
  made.email = services::trimmedText(email_.text());
  return made;
}

async::Future<void> GeneratePasswordTab::makePassword(bool reset,
                                                      state::WindowsPasswordRequest request) {
  const ui::AliveToken alive = alive_.token();
  WindowsDialogShared& shared = shared_;
  state::WindowsCredentialsNotifier& holder =
      context_.container.notifier(state::windowsCredentialsProvider);
  // Two statements: GCC 12 mixes up a conditional whose arms are awaited calls.
  std::optional<WindowsCredential> made;
  if (reset) {
    made = co_await holder.resetPassword(std::move(request));
  } else {
    made = co_await holder.generatePassword(std::move(request));
  }
  // The result is not put into the shared state when the dialog has closed meanwhile.
  if (!stillOpen(alive, shared)) co_return;
  outcome_.actedOn("");
  // A request that yields no credential leaves the one already shown in place.
  if (!made) co_return;
  shared.current = made;
  shared.changed();
}

}  // namespace torvane::app::features::windows_credentials_dialog
