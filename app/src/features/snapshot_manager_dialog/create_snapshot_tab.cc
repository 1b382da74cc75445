/*
 * The snapshot manager's create tab holds a form with a pre-filled name, an optional description
 * capped at 256 characters, a card showing the VM's boot disk, and a button that asks the snapshot
 * notifier to create the snapshot. render() rebuilds field sensitivity, the busy overlay and the
 * disk card from creating_, loadingDisk_, diskError_ and bootDiskName_; both coroutines change
 * these and then call render(). The disk lookup runs when the tab is built and again on Retry.
 * Each coroutine takes an alive token before awaiting and leaves the tab alone once it is gone.
 */
#include "app/src/features/snapshot_manager_dialog/create_snapshot_tab.h"

#include <gtkmm/frame.h>
#include <gtkmm/image.h>
#include <gtkmm/scrolledwindow.h>

#include <exception>
#include <utility>

#include "app/src/bridge/api/api.h"
#include "app/src/features/common/failure_snackbar.h"
#include "app/src/features/common/failure_text.h"
#include "app/src/features/common/tool_widgets.h"
#include "app/src/features/snapshot_manager_dialog/snapshot_names.h"
#include "app/src/services/date_time_fields.h"
#include "app/src/services/trimmed_text.h"
#include "platform/async/failure.h"
#include "platform/ui/accessible_name.h"
#include "platform/ui/colour.h"
#include "platform/ui/snackbar_host.h"
#include "platform/ui/style_classes.h"
#include "platform/ui/text_widgets.h"
#include "platform/ui/texts.h"
#include "platform/ui/visible_text.h"
#include "platform/ui/widget_names.h"

namespace torvane::app::features::snapshot_manager_dialog {
namespace {

using ui::tr;

// Counted in buffer characters, the unit of get_char_count and get_iter_at_offset, not bytes.
constexpr int kMaxDescriptionCharacters = 256;
// A failure's words in a few lines; its raw text is under "Details".
constexpr int kFailureLines = 4;

// Empties the box so render() can rebuild the disk card from scratch each time.
void clear(Gtk::Box& box) {
  for (Gtk::Widget* child : box.get_children()) box.remove(*child);
}

}  // namespace

CreateSnapshotTab::CreateSnapshotTab(ScreenContext context, state::InstanceRef vm)
    : context_(context),
      vm_(std::move(vm)),
      name_(tr("Snapshot name *"), freshName(), "snapshot-name") {
  ui::named(*this, "create-snapshot-tab");
  form_.set_spacing(16);
  common::keepTabMargins(form_);

  form_.pack_start(name_, Gtk::PACK_SHRINK);
  // Enter in the name field submits like the button does; submit's own guard ignores it while
  // busy.
  name_.entry().signal_activate().connect([this] { async::spawn(submit(), "snapshot creation"); });
  auto& hint = common::makeText(tr("Only lowercase letters, digits and hyphens. Max 63 chars."),
                                "secondary caption");
  form_.pack_start(hint, Gtk::PACK_SHRINK);

  auto& descriptionColumn = *Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, 4));
  descriptionLabel_.set_text(tr("Description (optional)"));
  descriptionLabel_.set_xalign(0);
  ui::captionField(descriptionLabel_, description_);
  descriptionColumn.pack_start(descriptionLabel_, Gtk::PACK_SHRINK);
  description_.set_wrap_mode(Gtk::WRAP_WORD_CHAR);
  description_.set_accepts_tab(false);
  description_.set_size_request(-1, 48);
  description_.set_left_margin(6);
  description_.set_top_margin(4);
  ui::named(description_, "snapshot-description");
  description_.get_buffer()->signal_changed().connect([this] {
    const Glib::RefPtr<Gtk::TextBuffer> buffer = description_.get_buffer();
    // A paste that goes past the limit keeps only its first 256 characters. erase fires this
    // handler again, which then finds the count at 256 and only updates the counter.
    if (buffer->get_char_count() > kMaxDescriptionCharacters) {
      buffer->erase(buffer->get_iter_at_offset(kMaxDescriptionCharacters), buffer->end());
    }
    descriptionCounter_.set_text(std::to_string(buffer->get_char_count()) + "/" +
                                 std::to_string(kMaxDescriptionCharacters));
  });
  auto& frame = *Gtk::manage(new Gtk::Frame());
  frame.add(description_);
  descriptionColumn.pack_start(frame, Gtk::PACK_SHRINK);
  // Set by hand because no change signal fires for the initially empty buffer.
  descriptionCounter_.set_text("0/" + std::to_string(kMaxDescriptionCharacters));
  descriptionCounter_.set_halign(Gtk::ALIGN_END);
  ui::addStyleClasses(descriptionCounter_, "secondary caption");
  ui::named(descriptionCounter_, "snapshot-description-counter");
  descriptionColumn.pack_start(descriptionCounter_, Gtk::PACK_SHRINK);
  form_.pack_start(descriptionColumn, Gtk::PACK_SHRINK);

  diskCard_.set_spacing(12);
  ui::addStyleClasses(diskCard_, "tool-card");
  ui::named(diskCard_, "boot-disk-card");
  auto& diskIcon = *Gtk::manage(new Gtk::Image());
  diskIcon.set_from_icon_name("drive-harddisk-symbolic", Gtk::ICON_SIZE_LARGE_TOOLBAR);
  diskCard_.pack_start(diskIcon, Gtk::PACK_SHRINK);
  diskState_.set_spacing(8);
  diskCard_.pack_start(diskState_, Gtk::PACK_EXPAND_WIDGET);
  form_.pack_start(diskCard_, Gtk::PACK_SHRINK);

  create_.set_label(tr("Create Snapshot"));
  create_.set_image_from_icon_name("camera-photo-symbolic", Gtk::ICON_SIZE_BUTTON);
  create_.set_always_show_image(true);
  ui::fillWithAccent(create_, ui::Accent::primary);
  ui::named(create_, "create-snapshot");
  create_.signal_clicked().connect([this] { async::spawn(submit(), "snapshot creation"); });
  form_.pack_start(create_, Gtk::PACK_SHRINK);
  form_.pack_start(
      common::makeText(tr("Snapshots may take 2–5 minutes to complete."), "secondary caption"),
      Gtk::PACK_SHRINK);

  auto& scroller = *Gtk::manage(new Gtk::ScrolledWindow());
  scroller.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  scroller.add(form_);
  add(scroller);

  ui::addStyleClasses(busyLayer_, "tool-busy-layer");
  ui::named(busyLayer_, "snapshot-creating");
  // Keeps the overlay out of the tab's show_all, so only render() makes it visible.
  busyLayer_.set_no_show_all(true);
  auto& busyCard = *Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, 12));
  ui::addStyleClasses(busyCard, "tool-busy-card");
  busyCard.set_halign(Gtk::ALIGN_CENTER);
  busyCard.set_valign(Gtk::ALIGN_CENTER);
  busyCard.set_vexpand(true);
  busyCard.pack_start(common::spinner(32), Gtk::PACK_SHRINK);
  for (const std::string& line : {tr("Creating snapshot…"), tr("This may take several minutes.")}) {
    auto& text = common::makeText(line);
    text.set_halign(Gtk::ALIGN_CENTER);
    busyCard.pack_start(text, Gtk::PACK_SHRINK);
  }
  busyLayer_.pack_start(busyCard, Gtk::PACK_EXPAND_WIDGET);
  // The card's children are shown here because show_all does not reach past a no_show_all widget;
  // set_visible on the layer alone then reveals them.
  busyCard.show_all();
  add_overlay(busyLayer_);

  // Until this lookup ends, loadingDisk_ keeps Create insensitive.
  async::spawn(loadBootDisk(), "boot disk lookup");
}

std::string CreateSnapshotTab::freshName() const {
  return defaultSnapshotName(vm_.name, services::localDateTime(context_.container.clock().now()));
}

std::string CreateSnapshotTab::description() const {
  return services::trimmedText(description_.get_buffer()->get_text().raw());
}

void CreateSnapshotTab::render() {
  name_.entry().set_sensitive(!creating_);
  description_.set_sensitive(!creating_);
  // Only a lookup in progress blocks Create; after a failed lookup, creation is still allowed.
  create_.set_sensitive(!creating_ && !loadingDisk_);
  busyLayer_.set_visible(creating_);

  clear(diskState_);
  if (loadingDisk_) {
    diskState_.pack_start(common::spinner(16), Gtk::PACK_SHRINK);
    diskState_.pack_start(common::makeText(tr("Detecting boot disk…")), Gtk::PACK_SHRINK);
  } else if (diskError_) {
    ui::LimitedText& text =
        // TRANSLATORS: %1 is the error message of why the VM's boot disk could not be found.
        common::failureText(ui::compose(tr("Could not detect boot disk: %1"), {*diskError_}),
                            kFailureLines, "boot-disk-error");
    // The summary gets the orange hue class plus "small", so the text reads as a warning and not
    // as the red of a failed action.
    ui::addStyleClasses(text.summary(), ui::hueClassOf(ui::palette::orange) + " small");
    ui::selectableText(text.summary());
    diskState_.pack_start(text, Gtk::PACK_EXPAND_WIDGET);
    Gtk::Button& retry =
        common::iconButton("view-refresh-symbolic", tr("Retry"), "boot-disk-retry");
    retry.signal_clicked().connect([this] { async::spawn(loadBootDisk(), "boot disk lookup"); });
    diskState_.pack_end(retry, Gtk::PACK_SHRINK);
  } else {
    auto& column = *Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, 2));
    column.pack_start(common::makeText(tr("Boot disk:"), "secondary small"), Gtk::PACK_SHRINK);
    column.pack_start(
        ui::named(common::makeText(ui::visibleText(bootDiskName_.value_or("")), "bold monospace"),
                  "boot-disk-name"),
        Gtk::PACK_SHRINK);
    diskState_.pack_start(column, Gtk::PACK_EXPAND_WIDGET);
  }
  diskState_.show_all();
}

async::Future<void> CreateSnapshotTab::loadBootDisk() {
  // Taken before the await, so the check afterwards knows whether the tab was destroyed in the
  // meantime.
  const ui::AliveToken alive = alive_.token();
  loadingDisk_ = true;
  // Clears the earlier failure so the card shows the spinner and not the old error while retrying.
  diskError_.reset();
  render();
  std::optional<std::string> found;
  std::string failure;
  try {
    found = co_await bridge::getBootDiskName(vm_.projectId, vm_.zone, vm_.name);
  } catch (...) {
    failure = async::printedForm(std::current_exception());
  }
  // Once the tab is gone, none of its fields or widgets are touched.
  if (!ui::isAlive(alive)) co_return;
  loadingDisk_ = false;
  if (found) {
    bootDiskName_ = std::move(found);
  } else {
    diskError_ = std::move(failure);
  }
  render();
}

async::Future<void> CreateSnapshotTab::submit() {
  // Enter or a click during a creation or a disk lookup is ignored.
  if (creating_ || loadingDisk_) co_return;
  const std::string typed = name_.text();
  // The rule is checked on the text as typed; what is sent is trimmed.
  if (!name_.accept(typed)) co_return;
  const ui::AliveToken alive = alive_.token();
  // Copied into the frame because this object may be destroyed during the await, while root and
  // container are still needed after it.
  ScreenContext context = context_;
  const std::string name = services::trimmedText(typed);
  // Set before the await, so a second submit returns at the guard above.
  creating_ = true;
  render();
  // A failure is told on the window, also once the manager is closed.
  const common::FailureTeller tell = common::failureTellerOn(context.root);
  std::exception_ptr failure;
  try {
    co_await context.container.notifier(state::snapshotProvider)
        .createSnapshotForInstance(vm_, name, description());
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    // TRANSLATORS: %1 is the error message of the failed snapshot creation.
    tell(ui::compose(tr("Error creating snapshot: %1"), {async::printedForm(failure)}));
  }
  // If the tab is gone, a success shows no snackbar; only a failure is told then, through the
  // teller made before the await.
  if (!ui::isAlive(alive)) co_return;
  creating_ = false;
  render();
  if (failure) co_return;
  ui::showSnackbar(
      context.root,
      // TRANSLATORS: %1 is the name given to the new snapshot; READY is the state the cloud
      // reports, not translated.
      ui::compose(tr("Snapshot \"%1\" created. It may take a few minutes to appear as READY."),
                  {name}),
      ui::Tone::success);
  // A new default name from the current clock, and an empty description whose change signal resets
  // the counter to 0/256.
  name_.setText(freshName());
  description_.get_buffer()->set_text("");
}

}  // namespace torvane::app::features::snapshot_manager_dialog
