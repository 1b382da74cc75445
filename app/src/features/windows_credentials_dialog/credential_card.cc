#include "app/src/features/windows_credentials_dialog/credential_card.h"

#include <gtkmm/image.h>
#include <gtkmm/label.h>

#include <chrono>
#include <utility>

#include "app/src/features/common/tool_widgets.h"
#include "platform/async/future.h"
#include "platform/ui/secret_clipboard.h"
#include "platform/ui/snackbar_host.h"
#include "platform/ui/style_classes.h"
#include "platform/ui/texts.h"
#include "platform/ui/visible_text.h"
#include "platform/ui/widget_names.h"

namespace torvane::app::features::windows_credentials_dialog {
namespace {

using ui::tr;

constexpr std::chrono::seconds kPasswordWipe{30};
constexpr std::chrono::milliseconds kCopiedNotice{2000};
// The hidden form says nothing about the password's length.
constexpr char kHiddenPassword[] = "****************";

struct CopyRow {
  const char* iconName;
  std::string caption;
  std::string shown;
  // The password is not: selecting it would put it on the primary selection.
  bool selectable;
  std::string copied;
  std::string copyTooltip;
  std::string copyLabel;
  bool sensitive;
  std::string name;
};

// Copies the text and says so for 2 s. A sensitive text goes to the clipboard as a secret that is
// wiped 30 s later unless something else was copied meanwhile, also when the dialog is closed.
async::Future<void> copyCredentialText(ScreenContext context, ui::AliveToken shown,
                                       std::string text, std::string label, bool isSensitive) {
  const std::string notice = ui::compose(
      // TRANSLATORS: %1 is what was copied: "Username" or "Password".
      isSensitive ? tr("%1 copied to clipboard (clears in 30s)")
                  // TRANSLATORS: %1 is what was copied: "Username" or "Password".
                  : tr("%1 copied to clipboard"),
      {label});
  if (isSensitive) {
    ui::copySecretToClipboard(context.container.clock(), std::move(text), kPasswordWipe);
  } else {
    common::copyToClipboard(text);
  }
  if (!ui::isAlive(shown)) co_return;
  ui::SnackbarSpec spec;
  spec.text = notice;
  spec.duration = kCopiedNotice;
  ui::showSnackbar(context.root, std::move(spec));
}

// An icon, the caption, the value and a button that copies it.
Gtk::Box& copyRow(ScreenContext context, const ui::AliveToken& shown, CopyRow row) {
  auto& line = *Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 8));
  auto& icon = *Gtk::manage(new Gtk::Image());
  icon.set_from_icon_name(row.iconName, Gtk::ICON_SIZE_BUTTON);
  line.pack_start(icon, Gtk::PACK_SHRINK);
  line.pack_start(common::makeText(row.caption, "medium"), Gtk::PACK_SHRINK);
  auto& value = ui::named(common::makeText(row.shown, "monospace bold"), row.name);
  value.set_selectable(row.selectable);
  value.set_ellipsize(Pango::ELLIPSIZE_END);
  line.pack_start(value, Gtk::PACK_EXPAND_WIDGET);
  Gtk::Button& copy = common::iconButton("edit-copy-symbolic", row.copyTooltip, row.name + "-copy");
  copy.signal_clicked().connect(
      [context, shown, text = row.copied, label = row.copyLabel, sensitive = row.sensitive] {
        async::spawn(copyCredentialText(context, shown, text, label, sensitive), "copy");
      });
  line.pack_end(copy, Gtk::PACK_SHRINK);
  return line;
}

}  // namespace

Gtk::Box& credentialCard(ScreenContext context, WindowsDialogShared& shared,
                         const WindowsCredential& credential, const std::string& name) {
  auto& card = ui::named(*Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, 8)), name);
  ui::addStyleClasses(card, "tool-card");
  const ui::AliveToken shown = ui::aliveWhileExists(card);

  card.pack_start(copyRow(context, shown,
                          {"avatar-default-symbolic", tr("Username: "),
                           ui::visibleText(credential.username), true, credential.username,
                           tr("Copy username"), tr("Username"), false, name + "-username"}),
                  Gtk::PACK_SHRINK);
  Gtk::Box& passwordRow =
      copyRow(context, shown,
              {"dialog-password-symbolic", tr("Password: "),
               shared.showPassword ? credential.password : kHiddenPassword, false,
               credential.password, tr("Copy password"), tr("Password"), true, name + "-password"});
  Gtk::Button& showHide = common::iconButton(
      shared.showPassword ? "view-conceal-symbolic" : "view-reveal-symbolic",
      shared.showPassword ? tr("Hide password") : tr("Show password"), name + "-show-password");
  showHide.signal_clicked().connect([&shared] {
    shared.showPassword = !shared.showPassword;
    shared.changed();
  });
  passwordRow.pack_end(showHide, Gtk::PACK_SHRINK);
  card.pack_start(passwordRow, Gtk::PACK_SHRINK);
  card.show_all();
  return card;
}

}  // namespace torvane::app::features::windows_credentials_dialog
