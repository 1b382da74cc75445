/*
 * Builds the content of a dialog that looks up one instance by project, zone and name, then
 * answers the dialog with it. The constructor lays out three FormFields, a search button, an error
 * banner, a found box and the actions, and render() then sets every visible part from the fields
 * searching_, error_, found_ and source_. onSearchPressed checks the fields and spawns search().
 * search() clears the old result, awaits lookUpInstance, and stores either the instance with its
 * project or the printed failure before rendering again. addInstance answers the shared
 * DialogControl only once an instance is found, and showManualInstanceDialog hands the content,
 * its default action and that control to ui::showDialog.
 */
#include "app/src/features/manual_instance/manual_instance_dialog.h"

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/entry.h>
#include <gtkmm/entrycompletion.h>
#include <gtkmm/label.h>
#include <gtkmm/liststore.h>
#include <gtkmm/spinner.h>

#include <memory>
#include <utility>

#include "app/src/features/common/failure_text.h"
#include "app/src/features/common/instance_status_word.h"
#include "app/src/features/manual_instance/instance_lookup.h"
#include "app/src/features/manual_instance/zone_suggestions.h"
#include "app/src/services/trimmed_text.h"
#include "platform/async/failure.h"
#include "platform/ui/accessible_name.h"
#include "platform/ui/alive_token.h"
#include "platform/ui/dialog_host.h"
#include "platform/ui/field_problem.h"
#include "platform/ui/pills_dots_icons.h"
#include "platform/ui/style_classes.h"
#include "platform/ui/text_widgets.h"
#include "platform/ui/texts.h"
#include "platform/ui/tone.h"
#include "platform/ui/visible_text.h"
#include "platform/ui/widget_names.h"

namespace torvane::app::features::manual_instance {
namespace {

using Control = ui::DialogControl<ManualInstanceResult>;

// Column layout of the zone completion model: a single text column holding one suggested zone per
// row.
class ZoneColumns : public Gtk::TreeModelColumnRecord {
 public:
  ZoneColumns() { add(zone); }
  Gtk::TreeModelColumn<Glib::ustring> zone;
};

// One labelled text field with the message shown under it when a search finds it blank.
struct FormField {
  Gtk::Box column{Gtk::ORIENTATION_VERTICAL};
  Gtk::Label label;
  Gtk::Entry entry;
  ui::FieldProblem message{entry, ""};
  // Text that validate() shows under the entry when the field is blank; set by build().
  std::string required;

  // Ties the caption to the entry, names the entry and its message (the name plus "-message"), and
  // stacks label, entry and message in column.
  void build(const std::string& labelText, const std::string& hint, const std::string& blank,
             const std::string& name) {
    column.set_spacing(4);
    label.set_text(labelText);
    label.set_xalign(0);
    entry.set_placeholder_text(hint);
    ui::captionField(label, entry);
    ui::named(entry, name);
    required = blank;
    ui::named(message, name + "-message");
    column.pack_start(label, Gtk::PACK_SHRINK);
    column.pack_start(entry, Gtk::PACK_SHRINK);
    column.pack_start(message, Gtk::PACK_SHRINK);
  }

  bool validate() {
    // Blankness is judged on the trimmed text, so a field holding only spaces counts as blank.
    const bool blank = services::trimmedText(entry.get_text().raw()).empty();
    // say() gets the required text when blank and nullopt otherwise; validate() is true exactly
    // when say() returns false.
    return !message.say(blank ? std::optional(required) : std::nullopt);
  }
};

class ManualInstanceDialog : public Gtk::Box {
 public:
  explicit ManualInstanceDialog(std::shared_ptr<Control> control)
      : Gtk::Box(Gtk::ORIENTATION_VERTICAL), control_(std::move(control)) {
    set_spacing(12);
    // Fixed width of 450 pixels; -1 leaves the height to the content.
    set_size_request(450, -1);

    note_.set_text(
        ui::tr("Add an instance when you have view permission but not list permission."));
    note_.set_xalign(0);
    note_.set_line_wrap(true);
    ui::addStyleClasses(note_, "secondary caption");
    pack_start(note_, Gtk::PACK_SHRINK);

    project_.build(ui::tr("Project ID"), ui::tr("e.g., my-project-123"),
                   ui::tr("Project ID is required"), "manual-instance-project");
    zone_.build(ui::tr("Zone"), ui::tr("e.g., us-central1-a"), ui::tr("Zone is required"),
                "manual-instance-zone");
    name_.build(ui::tr("Instance Name"), ui::tr("e.g., my-vm-instance"),
                ui::tr("Instance name is required"), "manual-instance-name");
    // Attaches the suggestion popup to zone_.entry, which build() has just set up.
    offerZoneSuggestions();
    pack_start(project_.column, Gtk::PACK_SHRINK);
    pack_start(zone_.column, Gtk::PACK_SHRINK);
    pack_start(name_.column, Gtk::PACK_SHRINK);

    ui::named(search_, "manual-instance-search");
    search_.set_hexpand(true);
    search_.signal_clicked().connect([this] { onSearchPressed(); });
    searchContent_.set_spacing(8);
    searchContent_.set_halign(Gtk::ALIGN_CENTER);
    searchContent_.pack_start(searchSpinner_, Gtk::PACK_SHRINK);
    searchContent_.pack_start(searchIcon_, Gtk::PACK_SHRINK);
    searchContent_.pack_start(searchLabel_, Gtk::PACK_SHRINK);
    searchSpinner_.set_size_request(16, 16);
    // With no_show_all, show_all on the dialog leaves the spinner and icon alone; render() shows
    // exactly one of them.
    searchSpinner_.set_no_show_all(true);
    searchIcon_.set_from_icon_name("edit-find-symbolic", Gtk::ICON_SIZE_BUTTON);
    searchIcon_.set_no_show_all(true);
    search_.add(searchContent_);
    pack_start(search_, Gtk::PACK_SHRINK);

    buildErrorBox();
    buildFoundBox();
    buildActions();
    // The first render gives the initial look: no spinner, no error, no found box and no Add
    // button.
    render();
  }

  // The dialog's default action, which Enter in a field runs too.
  void onSearchPressed() {
    // The button is insensitive while searching, but the default action (Enter) still reaches
    // here, so a second lookup is refused here.
    if (searching_) return;
    // Every field shows its message, not only the first blank one; the keyboard goes to that one.
    FormField* firstBlank = nullptr;
    for (FormField* field : {&project_, &zone_, &name_}) {
      // validate() sits left of the &&, so it runs for every field even after a blank one has been
      // found.
      if (!field->validate() && firstBlank == nullptr) firstBlank = field;
    }
    if (firstBlank != nullptr) {
      firstBlank->entry.grab_focus_without_selecting();
      return;
    }
    // The trimmed texts become the InstanceRef in project, zone, name order; the lookup runs
    // detached under the given task name.
    async::spawn(search({services::trimmedText(project_.entry.get_text().raw()),
                         services::trimmedText(zone_.entry.get_text().raw()),
                         services::trimmedText(name_.entry.get_text().raw())}),
                 "manual instance lookup");
  }

 private:
  void offerZoneSuggestions() {
    // Filled once, in the order of kSuggestedZones.
    zoneModel_ = Gtk::ListStore::create(zoneColumns_);
    for (std::string_view zone : kSuggestedZones) {
      (*zoneModel_->append())[zoneColumns_.zone] = Glib::ustring(std::string(zone));
    }
    zoneCompletion_ = Gtk::EntryCompletion::create();
    zoneCompletion_->set_model(zoneModel_);
    zoneCompletion_->set_text_column(zoneColumns_.zone);
    // A minimum length of 0 lets the popup open on an empty entry, where zoneMatches offers all 25
    // zones.
    zoneCompletion_->set_minimum_key_length(0);
    // The key GTK passes in is ignored and the entry text is read directly; typing "EAST1" keeps
    // "us-east1-b" because both sides are lower-cased.
    zoneCompletion_->set_match_func(
        [this](const Glib::ustring&, const Gtk::TreeModel::const_iterator& row) {
          const Glib::ustring zone = (*row)[zoneColumns_.zone];
          return zoneMatches(zone.raw(), zone_.entry.get_text().raw());
        });
    zone_.entry.set_completion(zoneCompletion_);
  }

  void buildErrorBox() {
    ui::named(errorBox_, "manual-instance-error");
    ui::named(errorBox_.text().summary(), "manual-instance-error-text");
    // The banner starts hidden, but its children are shown now, so render() only has to toggle the
    // banner itself.
    errorBox_.set_no_show_all(true);
    errorBox_.show_all_children();
    pack_start(errorBox_, Gtk::PACK_SHRINK);
  }

  void buildFoundBox() {
    ui::named(foundBox_, "manual-instance-found");
    foundBox_.set_spacing(8);
    ui::addStyleClasses(foundBox_, "banner tone-success");
    auto& heading = *Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 8));
    heading.pack_start(ui::makeIcon("object-select-symbolic", 16, "tone-success"),
                       Gtk::PACK_SHRINK);
    auto& title =
        ui::styled(*Gtk::manage(new Gtk::Label(ui::tr("Instance Found!"))), "tone-success bold");
    heading.pack_start(title, Gtk::PACK_SHRINK);
    // Points at a label packed into heading, which owns it; it stays hidden until render() has a
    // non-empty source.
    sourcePill_ = &ui::makePill("", "filled tone-success");
    ui::named(*sourcePill_, "manual-instance-source");
    sourcePill_->set_no_show_all(true);
    heading.pack_end(*sourcePill_, Gtk::PACK_SHRINK);
    foundBox_.pack_start(heading, Gtk::PACK_SHRINK);
    // The call order gives the row order Name, Status, Zone, Machine Type; each pointer is the
    // value label that render() fills.
    nameValue_ = &addInfoRow(ui::tr("Name"), "manual-instance-found-name");
    statusValue_ = &addInfoRow(ui::tr("Status"), "manual-instance-found-status");
    zoneValue_ = &addInfoRow(ui::tr("Zone"), "manual-instance-found-zone");
    machineTypeValue_ = &addInfoRow(ui::tr("Machine Type"), "manual-instance-found-machine-type");
    foundBox_.set_no_show_all(true);
    foundBox_.show_all_children();
    pack_start(foundBox_, Gtk::PACK_SHRINK);
  }

  // The label and ":" in a fixed column, then the value, which the caller fills in.
  Gtk::Label& addInfoRow(const std::string& label, const std::string& valueName) {
    auto& row = *Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 0));
    auto& caption = *Gtk::manage(new Gtk::Label(label + ":"));
    caption.set_xalign(0);
    // A fixed 100-pixel caption width lines the values up across the rows.
    caption.set_size_request(100, -1);
    ui::addStyleClasses(caption, "medium");
    auto& value = *Gtk::manage(new Gtk::Label());
    value.set_xalign(0);
    ui::selectableText(value);
    ui::named(value, valueName);
    row.pack_start(caption, Gtk::PACK_SHRINK);
    row.pack_start(value, Gtk::PACK_EXPAND_WIDGET);
    foundBox_.pack_start(row, Gtk::PACK_SHRINK);
    return value;
  }

  void buildActions() {
    actions_.set_spacing(8);
    actions_.set_halign(Gtk::ALIGN_END);
    cancel_.set_label(ui::tr("Cancel"));
    cancel_.set_relief(Gtk::RELIEF_NONE);
    ui::named(cancel_, "manual-instance-cancel");
    cancel_.signal_clicked().connect([this] { control_->cancel(); });
    auto& addContent = *Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 6));
    addContent.pack_start(ui::makeIcon("list-add-symbolic", 16), Gtk::PACK_SHRINK);
    addContent.pack_start(*Gtk::manage(new Gtk::Label(ui::tr("Add Instance"))), Gtk::PACK_SHRINK);
    add_.add(addContent);
    ui::named(add_, "manual-instance-add");
    ui::fillWithAccent(add_, ui::Accent::success);
    add_.signal_clicked().connect([this] { addInstance(); });
    // Hidden until an instance is found. no_show_all keeps show_all from reaching its content, so
    // the content is shown here instead, ready for set_visible(true).
    add_.set_no_show_all(true);
    addContent.show_all();
    actions_.pack_start(cancel_, Gtk::PACK_SHRINK);
    actions_.pack_start(add_, Gtk::PACK_SHRINK);
    pack_start(actions_, Gtk::PACK_SHRINK);
  }

  // Derives every visible part from the state fields alone, so it can be called after any change
  // to them.
  void render() {
    search_.set_sensitive(!searching_);
    searchSpinner_.set_visible(searching_);
    if (searching_) {
      searchSpinner_.start();
    } else {
      searchSpinner_.stop();
    }
    searchIcon_.set_visible(!searching_);
    searchLabel_.set_text(searching_ ? ui::tr("Searching…") : ui::tr("Search Instance"));

    errorBox_.set_visible(error_.has_value());
    // Called even without an error, with an empty text; the banner is hidden in that case.
    common::showFailure(errorBox_, error_.value_or(""));

    foundBox_.set_visible(found_.has_value());
    // The value labels change only when something was found; otherwise they keep their old text
    // inside the hidden box.
    if (found_) {
      nameValue_->set_text(ui::visibleText(found_->name));
      statusValue_->set_text(ui::visibleText(common::instanceStatusWord(found_->status)));
      zoneValue_->set_text(ui::visibleText(found_->zone));
      machineTypeValue_->set_text(ui::visibleText(found_->machineType));
    }
    // TRANSLATORS: How the instance was found; %1 is "REST API" or "gcloud CLI".
    sourcePill_->set_text(ui::compose(ui::tr("via %1"), {source_}));
    // The pill text is composed even for an empty source, and visibility decides whether it shows;
    // source "REST API" reads "via REST API".
    sourcePill_->set_visible(found_.has_value() && !source_.empty());
    add_.set_visible(found_.has_value());
  }

  async::Future<void> search(state::InstanceRef vm) {
    // Taken before the first suspension. After the co_await, the token tells whether this widget
    // still exists, and the copied control stays usable even if it does not.
    const ui::AliveToken alive = alive_.token();
    const std::shared_ptr<Control> control = control_;
    searching_ = true;
    // Clearing the old result hides a stale found box and Add button during the new lookup;
    // render() then shows the spinner.
    error_.reset();
    found_.reset();
    source_.clear();
    render();

    std::optional<FoundInstance> found;
    std::string failure;
    try {
      found = co_await lookUpInstance(vm);
    } catch (...) {
      failure = async::printedForm(std::current_exception());
    }
    // If the widget is gone or the dialog has closed, no member is touched after the wait.
    if (!ui::isAlive(alive) || !control->isOpen()) co_return;

    searching_ = false;
    if (found) {
      found_ = std::move(found->instance);
      source_ = std::move(found->source);
      // The instance was found in this project, whatever the field holds by the time it is added.
      foundInProject_ = std::move(vm.projectId);
    } else {
      error_ = std::move(failure);
    }
    render();
  }

  void addInstance() {
    // Guards a click without a result, although the button is only visible once found_ is set.
    if (!found_) return;
    // Answers with the project that was searched, kept in foundInProject_, together with a copy of
    // the found instance.
    control_->answer(ManualInstanceResult{foundInProject_, *found_});
  }

  std::shared_ptr<Control> control_;
  // Issues the tokens that search() checks after awaiting the lookup.
  ui::AliveFlag alive_;

  Gtk::Label note_;
  FormField project_;
  FormField zone_;
  FormField name_;
  ZoneColumns zoneColumns_;
  Glib::RefPtr<Gtk::ListStore> zoneModel_;
  Glib::RefPtr<Gtk::EntryCompletion> zoneCompletion_;

  Gtk::Button search_;
  Gtk::Box searchContent_{Gtk::ORIENTATION_HORIZONTAL};
  Gtk::Spinner searchSpinner_;
  Gtk::Image searchIcon_;
  Gtk::Label searchLabel_;

  ui::Banner errorBox_{ui::Tone::error};
  Gtk::Box foundBox_{Gtk::ORIENTATION_VERTICAL};
  Gtk::Label* sourcePill_ = nullptr;
  Gtk::Label* nameValue_ = nullptr;
  Gtk::Label* statusValue_ = nullptr;
  Gtk::Label* zoneValue_ = nullptr;
  Gtk::Label* machineTypeValue_ = nullptr;

  Gtk::Box actions_{Gtk::ORIENTATION_HORIZONTAL};
  Gtk::Button cancel_;
  Gtk::Button add_;

  bool searching_ = false;
  std::optional<std::string> error_;
  std::optional<GcpInstanceClientLib> found_;
  std::string source_;
  // Set only by a successful search; read by addInstance.
  std::string foundInProject_;
};

}  // namespace

// The content is managed, so the dialog frame owns it. The default action keeps a raw pointer to
// it and runs the same validation and search as the button.
async::Future<std::optional<ManualInstanceResult>> showManualInstanceDialog(ScreenContext context) {
  auto control = std::make_shared<Control>();
  ui::DialogSpec<ManualInstanceResult> spec;
  spec.frame.name = "manual-instance-dialog";
  spec.frame.title = ui::tr("Add Instance Manually");
  spec.frame.iconName = "list-add-symbolic";
  spec.frame.iconAccent = ui::Accent::primary;
  auto* content = Gtk::manage(new ManualInstanceDialog(control));
  spec.frame.content = content;
  spec.frame.defaultAction = [content] {
    content->onSearchPressed();
  };
  spec.control = control;
  return ui::showDialog(context.root, std::move(spec));
}

}  // namespace torvane::app::features::manual_instance
