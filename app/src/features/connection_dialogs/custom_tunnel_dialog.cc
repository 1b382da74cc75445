/*
 * Builds the custom tunnel dialog: a grid of toggle chips (one per port preset), a port field with
 * its error line, a green note naming the selected port, and the Cancel/Connect row. Chip toggles
 * and field edits update a CustomPortChoice. render() then pushes that choice back onto every
 * widget, so the choice alone decides what is shown. The dialog answers through the shared
 * DialogControl with the selected port, and showFormDialog opens it with the focus in the field.
 */
#include "app/src/features/connection_dialogs/custom_tunnel_dialog.h"

#include <gtkmm/entry.h>
#include <gtkmm/grid.h>
#include <gtkmm/separator.h>
#include <gtkmm/togglebutton.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/src/features/common/tool_widgets.h"
#include "app/src/features/connection_dialogs/custom_port_choice.h"
#include "app/src/features/connection_dialogs/dialog_actions.h"
#include "app/src/features/connection_dialogs/form_dialog.h"
#include "app/src/services/trimmed_text.h"
#include "platform/ui/accessible_name.h"
#include "platform/ui/dialog_host.h"
#include "platform/ui/field_problem.h"
#include "platform/ui/pills_dots_icons.h"
#include "platform/ui/style_classes.h"
#include "platform/ui/texts.h"
#include "platform/ui/widget_names.h"

namespace torvane::app::features::connection_dialogs {
namespace {

using Control = ui::DialogControl<int>;

// Chips fill rows of four: preset i sits in column i % 4 and row i / 4, so the eight presets make
// two rows.
constexpr int kChipsPerLine = 4;

class CustomTunnelContent : public Gtk::Box {
 public:
  explicit CustomTunnelContent(std::shared_ptr<Control> control)
      : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 12), control_(std::move(control)) {
    set_size_request(460, -1);
    prompt_.set_text(ui::tr("Select a service preset or enter a custom port:"));
    prompt_.set_xalign(0);
    prompt_.set_line_wrap(true);
    ui::addStyleClasses(prompt_, "secondary");
    pack_start(prompt_, Gtk::PACK_SHRINK);

    // A grid, not a flow box: no "list item" stop before each chip.
    chips_.set_column_spacing(8);
    chips_.set_row_spacing(8);
    chips_.set_column_homogeneous(true);
    int place = 0;
    for (const PortPreset& preset : portPresets()) {
      auto& chip =
          *Gtk::manage(new Gtk::ToggleButton(preset.name + "\n:" + std::to_string(preset.port)));
      if (auto* label = dynamic_cast<Gtk::Label*>(chip.get_child())) {
        label->set_justify(Gtk::JUSTIFY_CENTER);
      }
      ui::named(chip, "port-preset-" + std::to_string(preset.port));
      // Each handler is bound to its own chip and a copy of its preset, so one callback serves
      // every chip.
      chip.signal_toggled().connect([this, &chip, preset] { onChipToggled(chip, preset); });
      chips_.attach(chip, place % kChipsPerLine, place / kChipsPerLine);
      ++place;
      chipOf_.push_back({&chip, preset});
    }
    pack_start(chips_, Gtk::PACK_SHRINK);
    pack_start(*Gtk::manage(new Gtk::Separator(Gtk::ORIENTATION_HORIZONTAL)), Gtk::PACK_SHRINK);

    fieldCaption_.set_text(ui::tr("Custom Port"));
    fieldCaption_.set_xalign(0);
    pack_start(fieldCaption_, Gtk::PACK_SHRINK);
    ui::named(field_, "custom-port-field");
    ui::captionField(fieldCaption_, field_);
    field_.set_placeholder_text(ui::tr("Enter port (1-65535)"));
    field_.set_icon_from_icon_name("document-edit-symbolic", Gtk::ENTRY_ICON_PRIMARY);
    field_.set_input_purpose(Gtk::INPUT_PURPOSE_DIGITS);
    // Every edit passes through the choice before rendering, including the emptying done when a
    // chip is chosen.
    field_.signal_changed().connect([this] {
      choice_.type(field_.get_text().raw());
      render();
    });
    field_.signal_activate().connect([this] { connect(); });
    pack_start(field_, Gtk::PACK_SHRINK);
    pack_start(refused_, Gtk::PACK_SHRINK);

    auto& selectedBox = ui::styled(*Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 8)),
                                   "overview-box tinted hue-green");
    selectedBox.pack_start(ui::makeIcon("emblem-ok-symbolic", 16, "hue-green"), Gtk::PACK_SHRINK);
    ui::addStyleClasses(selected_, "bold");
    ui::named(selected_, "custom-port-selected");
    selectedBox.pack_start(selected_, Gtk::PACK_SHRINK);
    selectedBox_ = &selectedBox;
    selectedBox.show_all_children();
    // no_show_all keeps a later show_all on the dialog from revealing the note; only render()
    // decides whether it is visible.
    selectedBox.set_no_show_all(true);
    pack_start(selectedBox, Gtk::PACK_SHRINK);

    actions_.placeIn(
        *this, [this] { control_->cancel(); }, [this] { connect(); });
    // The first render finds no port selected, so Connect starts insensitive and the note starts
    // hidden.
    render();
  }

  Gtk::Widget& firstFocus() { return field_; }

 private:
  void onChipToggled(Gtk::ToggleButton& chip, const PortPreset& preset) {
    // render() sets every chip's active state, which emits toggled again; syncing_ drops those
    // echoes so they neither choose nor unchoose.
    if (syncing_) return;
    if (chip.get_active()) {
      // Choosing must come first: the set_text below fires the field's changed handler, and
      // because the choice is no longer custom, type("") keeps this preset.
      choice_.choose(preset);
      // Emptying the field leaves a preset chosen.
      field_.set_text("");
    } else {
      // Turning the active chip off leaves no port; the field is left as it is.
      choice_.unchoose();
    }
    render();
  }

  void render() {
    syncing_ = true;
    // The preset ports are all different, so at most one chip lights up. A typed port equal to a
    // preset's, such as 22, lights none, because it is custom.
    for (const auto& [chip, preset] : chipOf_) chip->set_active(choice_.isChosen(preset));
    syncing_ = false;
    ui::setStyleClass(field_, "field-custom", choice_.isCustom());
    // What was typed and is no port says so under the field, rather than only leaving "Connect"
    // insensitive.
    const std::string typed = field_.get_text().raw();
    // Blank text is no error, while "abc" or "70000" is refused. A refused text does not unchoose
    // a preset that is still chosen.
    const bool refused = !services::trimmedText(typed).empty() && !parsePort(typed);
    ui::setStyleClass(field_, "field-refused", refused);
    refused_.say(
        refused ? std::optional<std::string>(ui::tr("The port must be a number from 1 to 65535"))
                : std::nullopt);
    const std::optional<int> port = choice_.selectedPort();
    selectedBox_->set_visible(port.has_value());
    if (port) selected_.set_text(ui::tr("Selected port: ") + std::to_string(*port));
    // Connect is enabled exactly when a port is selected, whether from a chip or from the field.
    actions_.confirm.set_sensitive(port.has_value());
  }

  void connect() {
    // Enter in the field also lands here; with no port selected it does nothing, so no empty
    // answer is sent.
    if (const std::optional<int> port = choice_.selectedPort()) control_->answer(*port);
  }

  struct Chip {
    Gtk::ToggleButton* button;
    PortPreset preset;
  };

  std::shared_ptr<Control> control_;
  CustomPortChoice choice_;
  bool syncing_ = false;
  Gtk::Label prompt_;
  Gtk::Grid chips_;
  // Pairs each chip with its preset so render() can set every chip from the choice.
  std::vector<Chip> chipOf_;
  Gtk::Label fieldCaption_;
  Gtk::Entry field_;
  // Declared after field_, so the field already exists when this member is built from it.
  ui::FieldProblem refused_{field_, "custom-port-refused"};
  // Points to a managed box packed into this content; it is set in the constructor before the
  // first render() uses it.
  Gtk::Box* selectedBox_ = nullptr;
  Gtk::Label selected_;
  DialogActions actions_{"custom-tunnel"};
};

}  // namespace

async::Future<std::optional<int>> showCustomTunnelDialog(ui::RootLayer& root) {
  auto control = std::make_shared<Control>();
  // The control is shared so the content can answer and showFormDialog can check whether the
  // dialog is still open.
  auto* content = Gtk::manage(new CustomTunnelContent(control));
  ui::DialogFrame::Spec frame;
  frame.name = "custom-tunnel-dialog";
  frame.title = ui::tr("Custom Tunnel Configuration");
  frame.iconName = "network-wired-symbolic";
  frame.iconAccent = ui::Accent::primary;
  frame.content = content;
  return showFormDialog(root, std::move(frame), control, content->firstFocus());
}

}  // namespace torvane::app::features::connection_dialogs
