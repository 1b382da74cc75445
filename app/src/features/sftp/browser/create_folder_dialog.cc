/*
 * Asks for the name of a new folder in a dialog and returns it through a future. askFolderName
 * builds the dialog spec together with a shared Control that FolderNameForm also holds, and the
 * same control goes to showDialog in the spec. The form answers that control with the typed name
 * once it passes the name check, or cancels it.
 */
#include "app/src/features/sftp/browser/create_folder_dialog.h"

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/buttonbox.h>
#include <gtkmm/entry.h>
#include <gtkmm/label.h>

#include <memory>

#include "app/src/features/sftp/browser/file_names.h"

#include "platform/ui/accessible_name.h"
#include "platform/ui/dialog_host.h"
#include "platform/ui/field_problem.h"
#include "platform/ui/style_classes.h"
#include "platform/ui/texts.h"
#include "platform/ui/tone.h"
#include "platform/ui/widget_names.h"

namespace torvane::app::features::sftp {
namespace {

using Control = ui::DialogControl<std::string>;

class FolderNameForm : public Gtk::Box {
 public:
  explicit FolderNameForm(std::shared_ptr<Control> control)
      : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 8),
        control_(std::move(control)),
        problem_(entry_, "sftp-folder-name-problem") {
    set_size_request(360, -1);
    label_.set_text(ui::tr("Folder Name"));
    label_.set_xalign(0);
    ui::captionField(label_, entry_);
    entry_.set_placeholder_text("my-folder");
    ui::named(entry_, "sftp-folder-name");
    // Enter reaches create() even while the Create button is insensitive, which is why create()
    // repeats the empty check.
    entry_.signal_activate().connect([this] { create(); });
    entry_.signal_changed().connect([this] { create_.set_sensitive(!entry_.get_text().empty()); });
    pack_start(label_, Gtk::PACK_SHRINK);
    pack_start(entry_, Gtk::PACK_SHRINK);
    pack_start(problem_, Gtk::PACK_SHRINK);

    buttons_.set_layout(Gtk::BUTTONBOX_END);
    buttons_.set_spacing(8);
    cancel_.set_label(ui::tr("Cancel"));
    cancel_.set_relief(Gtk::RELIEF_NONE);
    ui::addStyleClasses(cancel_, ui::styleClassOf(ui::Accent::none));
    ui::named(cancel_, "sftp-folder-cancel");
    cancel_.signal_clicked().connect([this] { control_->cancel(); });
    create_.set_label(ui::tr("Create"));
    ui::fillWithAccent(create_, ui::Accent::primary);
    ui::named(create_, "sftp-folder-create");
    create_.set_sensitive(false);
    create_.signal_clicked().connect([this] { create(); });
    buttons_.pack_start(cancel_, Gtk::PACK_SHRINK);
    buttons_.pack_start(create_, Gtk::PACK_SHRINK);
    pack_start(buttons_, Gtk::PACK_SHRINK);
    show_all();
    // Focus is taken each time the form is mapped, once it is on screen, rather than while it is
    // still being built.
    signal_map().connect([this] { entry_.grab_focus(); });
  }

 private:
  void create() {
    // Nothing happens while the field is empty. A refused name is said here and kept, not lost
    // with the dialog.
    if (entry_.get_text().empty()) return;
    // refuse returns true when folderNameProblem finds a problem in the trimmed name; the dialog
    // then stays open with the text as typed. A name that passes is answered untrimmed.
    if (problem_.refuse(folderNameProblem(trimmedName(entry_.get_text().raw())))) return;
    control_->answer(entry_.get_text());
  }

  std::shared_ptr<Control> control_;
  Gtk::Label label_;
  Gtk::Entry entry_;
  ui::FieldProblem problem_;
  Gtk::ButtonBox buttons_{Gtk::ORIENTATION_HORIZONTAL};
  Gtk::Button cancel_;
  Gtk::Button create_;
};

}  // namespace

async::Future<std::optional<std::string>> askFolderName(ui::RootLayer& root) {
  auto control = std::make_shared<Control>();
  ui::DialogSpec<std::string> spec;
  spec.frame.name = "sftp-create-folder-dialog";
  spec.frame.title = ui::tr("Create New Folder");
  spec.frame.iconName = "folder-new-symbolic";
  spec.frame.iconAccent = ui::Accent::primary;
  // Gtk::manage hands the form to whatever container the dialog frame packs it into, while the
  // form and the spec share control.
  spec.frame.content = Gtk::manage(new FolderNameForm(control));
  spec.control = control;
  return ui::showDialog(root, std::move(spec));
}

}  // namespace torvane::app::features::sftp
