/*
 * Builds the four dialogs a snapshot card's actions open, each as content inside a dialog frame
 * run by ui::showDialog. Each dialog gets a shared DialogControl: its buttons answer or cancel
 * through that control, which settles the future showDialog returns. askRestoreDiskName hands that
 * future to its caller. The progress and commands dialogs spawn theirs, and only the progress
 * dialog returns its control, so its caller alone decides when it closes.
 */
#include "app/src/features/snapshot_manager_dialog/snapshot_dialogs.h"

#include <gtkmm/buttonbox.h>

#include <optional>
#include <string>
#include <utility>

#include "app/src/features/common/command_names.h"
#include "app/src/features/common/tool_widgets.h"
#include "app/src/features/snapshot_manager_dialog/name_field.h"
#include "app/src/services/trimmed_text.h"
#include "platform/ui/confirm_dialog.h"
#include "platform/ui/snackbar_host.h"
#include "platform/ui/style_classes.h"
#include "platform/ui/text_widgets.h"
#include "platform/ui/texts.h"
#include "platform/ui/visible_text.h"
#include "platform/ui/widget_names.h"

namespace torvane::app::features::snapshot_manager_dialog {
namespace {

using ui::tr;

// The widths the dialogs ask for, inside the card's padding.
constexpr int kRestoreWidth = 480 - 48;
// Both widths come from the outer figure minus the card padding.
constexpr int kCommandsWidth = 520 - 48;

Gtk::Label& wrapped(Gtk::Label& label) {
  // Wrapping with a 60-character cap keeps a long text from widening the dialog past its requested
  // size.
  label.set_line_wrap(true);
  label.set_max_width_chars(60);
  return label;
}

// The buttons of a dialog whose own content answers it, at its bottom right.
Gtk::ButtonBox& actionRow(std::initializer_list<Gtk::Button*> buttons) {
  auto& row = *Gtk::manage(new Gtk::ButtonBox(Gtk::ORIENTATION_HORIZONTAL));
  // BUTTONBOX_END puts the buttons at the right in the order given, so the primary button goes
  // last.
  row.set_layout(Gtk::BUTTONBOX_END);
  row.set_spacing(8);
  for (Gtk::Button* button : buttons) row.pack_start(*button, Gtk::PACK_SHRINK);
  return row;
}

class RestoreNameForm : public Gtk::Box {
 public:
  // The form keeps the control alive for as long as its buttons can still answer it.
  RestoreNameForm(const GcpSnapshot& snapshot, const std::string& defaultName,
                  std::shared_ptr<ui::DialogControl<std::string>> control)
      : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 12),
        control_(std::move(control)),
        field_(tr("New disk name"), defaultName, "restore-disk-name") {
    set_size_request(kRestoreWidth, -1);
    pack_start(
        // TRANSLATORS: %1 is the snapshot's name.
        wrapped(common::makeText(ui::compose(tr("A new disk will be created from snapshot \"%1\"."),
                                             {ui::visibleText(snapshot.name)}))),
        Gtk::PACK_SHRINK);
    pack_start(
        wrapped(common::makeText(tr("The VM is not modified automatically — you will get the "
                                    "gcloud commands to do the swap."),
                                 "secondary small")),
        Gtk::PACK_SHRINK);
    pack_start(field_, Gtk::PACK_SHRINK);
    // Enter creates the disk, as the default action.
    field_.entry().signal_activate().connect([this] { submit(); });
    auto& cancel = *Gtk::manage(new Gtk::Button(tr("Cancel")));
    cancel.set_relief(Gtk::RELIEF_NONE);
    ui::named(cancel, "restore-cancel");
    // Cancelling ends the dialog with no name.
    cancel.signal_clicked().connect([this] { control_->cancel(); });
    auto& create = *Gtk::manage(new Gtk::Button(tr("Create disk")));
    ui::fillWithAccent(create, ui::Accent::primary);
    ui::named(create, "restore-create");
    create.signal_clicked().connect([this] { submit(); });
    pack_start(actionRow({&cancel, &create}), Gtk::PACK_SHRINK);
  }

 private:
  void submit() {
    // The trimmed text is both what the rule checks and what is answered, so " disk-1 " passes and
    // answers "disk-1".
    const std::string name = services::trimmedText(field_.text());
    // A name that breaks the rule leaves the dialog open with the rule's message under the field.
    if (field_.accept(name)) control_->answer(name);
  }

  std::shared_ptr<ui::DialogControl<std::string>> control_;
  NameField field_;
};

class RestoreCommands : public Gtk::Box {
 public:
  RestoreCommands(ui::RootLayer& root, const RestoreScriptValues& values,
                  std::shared_ptr<ui::DialogControl<bool>> control)
      : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 12) {
    set_size_request(kCommandsWidth, -1);
    const std::string created = ui::compose(
        // TRANSLATORS: %1 is the new disk's name, %2 the zone it is in.
        tr("Disk \"%1\" created in %2."),
        {ui::visibleText(values.newDisk), ui::visibleText(values.zone)});
    pack_start(wrapped(common::makeText(created)), Gtk::PACK_SHRINK);
    auto& close = *Gtk::manage(new Gtk::Button(tr("Close")));
    ui::fillWithAccent(close, ui::Accent::primary);
    ui::named(close, "restore-close");
    // Close is the dialog's only answer, and its value is never read.
    close.signal_clicked().connect([control] { control->answer(true); });
    // Every name goes into the commands: one that breaks the cloud's naming rule is said in their
    // place.
    if (const std::optional<std::string> noCommand = common::whyNoCommand(
            {values.projectId,
             {values.instanceName, values.zone, values.sourceDisk, values.newDisk}})) {
      // Here script_ stays empty and no Copy button exists, so nothing can copy commands that
      // quote a name the cloud refuses.
      pack_start(ui::named(wrapped(common::makeText(*noCommand)), "restore-no-commands"),
                 Gtk::PACK_SHRINK);
      pack_start(actionRow({&close}), Gtk::PACK_SHRINK);
      return;
    }
    // The script is kept in the widget so that Copy copies the text that is shown.
    script_ = restoreScript(values);
    pack_start(common::makeText(tr("To restore the VM, run these commands:"), "bold"),
               Gtk::PACK_SHRINK);
    auto& commands = common::makeText(script_, "tool-script");
    ui::selectableText(commands);
    ui::named(commands, "restore-script");
    pack_start(commands, Gtk::PACK_SHRINK);
    auto& copy = *Gtk::manage(new Gtk::Button(tr("Copy commands")));
    copy.set_relief(Gtk::RELIEF_NONE);
    ui::named(copy, "restore-copy");
    // Capturing this is sound because the button dies with this box; root is held by reference and
    // must outlive the dialog.
    copy.signal_clicked().connect([this, &root] {
      common::copyToClipboard(script_);
      ui::showSnackbar(root, tr("Commands copied to clipboard"), ui::Tone::success);
    });
    pack_start(actionRow({&copy, &close}), Gtk::PACK_SHRINK);
  }

 private:
  std::string script_;
};

}  // namespace

async::Future<bool> confirmSnapshotDeletion(ui::RootLayer& root, const std::string& snapshotName) {
  // The snapshot's name is shown by itself in bold under the question, so the user sees which
  // snapshot is meant.
  ui::ConfirmLook look;
  look.cardName = "delete-snapshot-dialog";
  look.detail = &ui::named(common::makeText(ui::visibleText(snapshotName), "bold monospace"),
                           "delete-snapshot-name");
  // Delete is drawn in the error accent as the destructive choice.
  return ui::confirm(root, tr("Delete snapshot"), tr("Permanently delete this snapshot?"),
                     tr("Cancel"), tr("Delete"), ui::Accent::error, nullptr, std::move(look));
}

async::Future<std::optional<std::string>> askRestoreDiskName(ui::RootLayer& root,
                                                             const GcpSnapshot& snapshot,
                                                             const std::string& defaultName) {
  auto control = std::make_shared<ui::DialogControl<std::string>>();
  ui::DialogSpec<std::string> spec;
  spec.frame.name = "restore-dialog";
  spec.frame.title = tr("Restore from snapshot");
  // The form is managed, so the frame that packs it owns it.
  spec.frame.content = Gtk::manage(new RestoreNameForm(snapshot, defaultName, control));
  spec.control = control;
  // The future settles with the trimmed name from submit, or empty from Cancel.
  return ui::showDialog(root, std::move(spec));
}

std::shared_ptr<ui::DialogControl<bool>> showDiskCreationProgress(ui::RootLayer& root) {
  auto control = std::make_shared<ui::DialogControl<bool>>();
  auto& content = *Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 16));
  content.pack_start(common::spinner(24), Gtk::PACK_SHRINK);
  content.pack_start(common::makeText(tr("Creating disk from snapshot…")), Gtk::PACK_SHRINK);
  ui::DialogSpec<bool> spec;
  spec.frame.name = "disk-progress-dialog";
  spec.frame.content = &content;
  // Not dismissible, so a click outside or Escape cannot close the spinner while the disk is being
  // made.
  spec.frame.dismissible = false;
  spec.control = control;
  // The future is spawned and not returned: the caller gets only the control and must cancel it,
  // or the spinner stays open.
  async::spawn(ui::showDialog(root, std::move(spec)), "disk creation progress");
  return control;
}

void showRestoreCommands(ui::RootLayer& root, const RestoreScriptValues& values) {
  auto control = std::make_shared<ui::DialogControl<bool>>();
  ui::DialogSpec<bool> spec;
  spec.frame.name = "restore-commands-dialog";
  spec.frame.title = tr("Disk created from snapshot");
  spec.frame.iconName = "object-select-symbolic";
  spec.frame.iconAccent = ui::Accent::success;
  spec.frame.content = Gtk::manage(new RestoreCommands(root, values, control));
  spec.control = control;
  // Spawned and forgotten: Close ends it, and the caller waits for nothing.
  async::spawn(ui::showDialog(root, std::move(spec)), "restore commands");
}

}  // namespace torvane::app::features::snapshot_manager_dialog
