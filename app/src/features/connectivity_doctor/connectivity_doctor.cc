/*
 * Shows the connectivity checks of one VM in a tool dialog, with a toolbar to run them again and
 * to export, count chips, a body, and a footer with the total time and the date. Each run goes
 * through a NewestFetch. Every change of the fetch's state asks the DeferredRender for a render,
 * and render() rebuilds the chips, body and footer from that state. The body is a spinner, an
 * error with retry, or the checks grouped by category. Expanded tiles are kept by check name and
 * running fixes by fix id, so both survive each rebuild. A fix is confirmed, run through the
 * bridge, and followed by a new run; export turns the report into Markdown through the bridge and
 * writes it to a file.
 */
#include "app/src/features/connectivity_doctor/connectivity_doctor.h"

#include <gtkmm/button.h>
#include <gtkmm/image.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/separator.h>

#include <chrono>
#include <exception>
#include <filesystem>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "app/src/bridge/api/api.h"
#include "app/src/features/common/exported_file.h"
#include "app/src/features/common/failure_snackbar.h"
#include "app/src/features/common/failure_text.h"
#include "app/src/features/common/newest_fetch.h"
#include "app/src/features/common/screen_action.h"
#include "app/src/features/common/tool_dialog.h"
#include "app/src/features/common/tool_widgets.h"
#include "app/src/features/connectivity_doctor/doctor_check_tile.h"
#include "app/src/features/connectivity_doctor/doctor_export.h"
#include "app/src/features/connectivity_doctor/doctor_labels.h"
#include "app/src/services/date_time_fields.h"
#include "app/src/state/projects/changed_instance_reread.h"
#include "platform/async/failure.h"
#include "platform/ui/after_layout.h"
#include "platform/ui/alive_token.h"
#include "platform/ui/colour.h"
#include "platform/ui/confirm_dialog.h"
#include "platform/ui/deferred_render.h"
#include "platform/ui/dialog_host.h"
#include "platform/ui/snackbar_host.h"
#include "platform/ui/style_classes.h"
#include "platform/ui/text_widgets.h"
#include "platform/ui/texts.h"
#include "platform/ui/widget_names.h"

namespace torvane::app::features::connectivity_doctor {
namespace {

using ui::tr;

// The size the tool dialog asks for.
constexpr int kWidth = 900;
constexpr int kHeight = 700;
// A failure's words in a few lines; its raw text is under "Details".
constexpr int kFailureLines = 4;
// How long the export snackbar stays, which leaves time to press Copy Path.
constexpr std::chrono::seconds kExportedDuration{5};

// A count of the report in its chip: only the number, in the chip's hue.
Gtk::Box& summaryChip(std::uint32_t count, const std::string& iconName, ui::Argb hue,
                      const std::string& name) {
  auto& chip = *Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 4));
  // The chip's colour follows the hue passed in, which renderChips takes from each status mark.
  ui::addStyleClasses(chip, ui::tintedChipClasses(ui::hueClassOf(hue)));
  auto& icon = *Gtk::manage(new Gtk::Image());
  icon.set_from_icon_name(iconName, Gtk::ICON_SIZE_MENU);
  chip.pack_start(icon, Gtk::PACK_SHRINK);
  // The number's label carries the name, so each count can be found by its widget name.
  chip.pack_start(ui::named(common::makeText(std::to_string(count), "bold"), name),
                  Gtk::PACK_SHRINK);
  return chip;
}

class ConnectivityDoctorDialog : public common::ToolDialogContent {
 public:
  ConnectivityDoctorDialog(ScreenContext context, state::InstanceRef vm,
                           std::shared_ptr<Control> control)
      : ToolDialogContent(
            context, control,
            {"applications-science-symbolic", tr("Connectivity Doctor"), vm.name, "doctor"}, kWidth,
            kHeight),
        context_(context),
        vm_(std::move(vm)) {
    toolbar_.set_spacing(8);
    ui::named(runAgain_, "doctor-run-again");
    runAgain_.set_always_show_image(true);
    runAgain_.signal_clicked().connect([this] { run(); });
    toolbar_.pack_start(runAgain_, Gtk::PACK_SHRINK);
    exportReport_.set_label(tr("Export Report"));
    exportReport_.set_image_from_icon_name("folder-download-symbolic", Gtk::ICON_SIZE_BUTTON);
    exportReport_.set_always_show_image(true);
    ui::named(exportReport_, "doctor-export");
    exportReport_.signal_clicked().connect(
        [this] { async::spawn(exportReport(), "doctor export"); });
    toolbar_.pack_start(exportReport_, Gtk::PACK_SHRINK);
    ui::named(chips_, "doctor-chips");
    chips_.set_spacing(8);
    toolbar_.pack_end(chips_, Gtk::PACK_SHRINK);
    pack_start(toolbar_, Gtk::PACK_SHRINK);
    pack_start(*Gtk::manage(new Gtk::Separator()), Gtk::PACK_SHRINK);
    ui::named(footer_, "doctor-footer");
    // no_show_all keeps a show_all on the dialog from revealing the footer; renderFooter alone
    // decides whether it shows.
    footer_.set_no_show_all(true);
    pack_end(footer_, Gtk::PACK_SHRINK);
    // Starts the first run. Drawing then follows from the fetch's state changes, not from here.
    run();
  }

 private:
  void run() {
    // Marks the coming report as one whose first failure should be scrolled to; sections() clears
    // the mark once the run has ended.
    failureToShow_ = true;
    fetch_.start(bridge::runDoctor(vm_.projectId, vm_.zone, vm_.name));
  }

  // Null means no report is at hand. The data can sit beside a loading state, which renderBody
  // uses to keep showing the old checks during a rerun.
  const DoctorReport* report() const {
    const std::optional<DoctorReport>& data = fetch_.state().data;
    return data ? &*data : nullptr;
  }

  void render() {
    const bool running = fetch_.state().loading;
    runAgain_.set_label(running ? tr("Running…") : tr("Run Again"));
    common::showBusy(runAgain_, running, "view-refresh-symbolic");
    // Export needs a report and is off while a run is in progress, so the report being replaced is
    // never exported.
    exportReport_.set_sensitive(report() != nullptr && !running);
    renderChips();
    renderBody();
    renderFooter();
  }

  void renderChips() {
    // The old chips are taken out before new ones are packed, so each render shows one set.
    for (Gtk::Widget* child : chips_.get_children()) chips_.remove(*child);
    const DoctorReport* shown = report();
    if (shown == nullptr) return;
    struct Count {
      std::uint32_t value;
      DoctorCheckStatus status;
      const char* name;
    };
    // The four counts come from the report's own totals, not from counting its checks, in the
    // order passed, warnings, failed, skipped.
    for (const Count& count :
         {Count{shown->passed, DoctorCheckStatus::pass, "doctor-passed"},
          Count{shown->warnings, DoctorCheckStatus::warning, "doctor-warnings"},
          Count{shown->failed, DoctorCheckStatus::fail, "doctor-failed"},
          Count{shown->skipped, DoctorCheckStatus::skipped, "doctor-skipped"}}) {
      const StatusMark mark = statusMark(count.status);
      chips_.pack_start(summaryChip(count.value, mark.iconName, mark.hue, count.name),
                        Gtk::PACK_SHRINK);
    }
    // Chips packed after the dialog was shown stay hidden until show_all.
    chips_.show_all();
  }

  void renderBody() {
    // The body is rebuilt whole on each render; the old one is removed from the dialog before the
    // unique_ptr frees it.
    if (body_) remove(*body_);
    // The old tiles' buttons go with the old body, so their pointers are dropped before new tiles
    // register theirs.
    fixButtons_.clear();
    body_ = std::make_unique<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
    ui::named(*body_, "doctor-body");
    const common::NewestFetch<DoctorReport>::State& state = fetch_.state();
    // The spinner shows only when there is no report yet; a rerun over an earlier report keeps its
    // checks on screen.
    if (state.loading && !state.data) {
      auto& text = common::makeText(tr("Running connectivity checks…"), "secondary");
      Gtk::Widget& running = common::spinner(32);
      body_->pack_start(common::centredMessage("", "", {&running, &text}, "doctor-running"),
                        Gtk::PACK_EXPAND_WIDGET);
    } else if (state.error) {
      // TRANSLATORS: %1 is the error message of why the connectivity checks could not run.
      ui::LimitedText& text = common::failureText(ui::compose(tr("Error: %1"), {*state.error}),
                                                  kFailureLines, "doctor-error-text");
      ui::addStyleClasses(text.summary(), ui::hueClassOf(ui::palette::red));
      ui::selectableText(text.summary());
      Gtk::Button& retry =
          common::labelledButton("view-refresh-symbolic", tr("Retry"), "doctor-retry");
      // Retry starts a run just as Run Again does, setting the failure mark again.
      retry.signal_clicked().connect([this] { run(); });
      body_->pack_start(
          common::centredMessage("dialog-error-symbolic", ui::hueClassOf(ui::palette::red),
                                 {&text, &retry}, "doctor-error"),
          Gtk::PACK_EXPAND_WIDGET);
    } else if (state.data) {
      body_->pack_start(sections(*state.data), Gtk::PACK_EXPAND_WIDGET);
    } else {
      // Neither loading, failed nor loaded: no run has reported anything yet.
      body_->pack_start(ui::named(common::makeText(tr("No results yet")), "doctor-no-results"),
                        Gtk::PACK_EXPAND_WIDGET);
    }
    // Between the divider and the footer, which is packed at the end.
    pack_start(*body_, Gtk::PACK_EXPAND_WIDGET);
    // The new body is packed into a dialog already on screen, so it must be shown explicitly.
    body_->show_all();
    // Reapplies the running fixes to the new tiles' buttons, so a fix started before the redraw
    // stays greyed.
    updateFixButtons();
  }

  // Puts a heading above each category's checks, in the order of kDoctorCheckCategoryValues, and
  // skips categories without checks. Tile names use one running index across all sections: two
  // checks in the first section and one in the second become doctor-check-0, doctor-check-1 and
  // doctor-check-2.
  Gtk::Widget& sections(const DoctorReport& shown) {
    auto& scroller = *Gtk::manage(new Gtk::ScrolledWindow());
    scroller.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
    auto& column = *Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, 8));
    column.set_margin_end(8);
    std::size_t index = 0;
    DoctorCheckTile* firstFailure = nullptr;
    for (DoctorCheckCategory category : kDoctorCheckCategoryValues) {
      std::vector<const DoctorCheckResult*> checks;
      // A report without a checks list draws an empty column.
      if (shown.checks) {
        for (const DoctorCheckResult& check : *shown.checks) {
          if (check.category == category) checks.push_back(&check);
        }
      }
      if (checks.empty()) continue;
      const std::string section = std::string("doctor-section-") + std::string(valueName(category));
      auto& heading = *Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 8));
      heading.set_margin_top(8);
      auto& icon = *Gtk::manage(new Gtk::Image());
      icon.set_from_icon_name(categoryIcon(category), Gtk::ICON_SIZE_MENU);
      ui::addStyleClasses(icon, "accent-primary");
      heading.pack_start(icon, Gtk::PACK_SHRINK);
      heading.pack_start(common::makeText(categoryName(category), "bold tool-text-primary"),
                         Gtk::PACK_SHRINK);
      column.pack_start(ui::named(heading, section), Gtk::PACK_SHRINK);
      for (const DoctorCheckResult* check : checks) {
        DoctorCheckTile& placed = tile(*check, "doctor-check-" + std::to_string(index++));
        // Only the first failing tile in display order is kept for scrolling.
        if (!firstFailure && check->status == DoctorCheckStatus::fail) firstFailure = &placed;
        column.pack_start(placed, Gtk::PACK_SHRINK);
      }
    }
    scroller.add(column);
    // A finished run opens on what went wrong: the first failure is scrolled into view once it
    // is laid out, the sections keeping their order.
    const bool runEnded = !fetch_.state().loading && std::exchange(failureToShow_, false);
    if (runEnded && firstFailure) {
      // The connection is shared with its own handler, so the handler can disconnect itself on the
      // first allocation and the scroll happens once.
      auto laidOut = std::make_shared<sigc::connection>();
      *laidOut =
          firstFailure->signal_size_allocate().connect([laidOut, firstFailure](Gtk::Allocation&) {
            laidOut->disconnect();
            // Another render may replace the body before the deferred call runs; the alive token
            // keeps the raw tile pointer from being used after that.
            ui::afterLayout([alive = ui::aliveWhileExists(*firstFailure), firstFailure] {
              if (ui::isAlive(alive)) firstFailure->bringIntoView();
            });
          });
    }
    return scroller;
  }

  DoctorCheckTile& tile(const DoctorCheckResult& check, const std::string& name) {
    // The command and fix id are copied into the callbacks, so the buttons keep working without
    // the report they came from.
    const std::optional<std::string> command = check.command;
    const std::optional<std::string> fixId = check.fixAction;
    auto& shown = *Gtk::manage(new DoctorCheckTile(
        check, name,
        [this, command] {
          if (!command) return;
          common::copyToClipboard(*command);
          ui::showSnackbar(context_.root, tr("Command copied to clipboard"), ui::Tone::success);
        },
        [this, fixId] {
          if (fixId) startFix(*fixId);
        }));
    // A tile stays open across redraws.
    shown.setExpanded(expanded_.contains(check.name));
    // Capturing the tile by reference holds up because the signal belongs to the tile and goes
    // away with it.
    shown.signalToggled().connect([this, &shown, key = check.name] {
      if (shown.expanded()) {
        expanded_.insert(key);
      } else {
        expanded_.erase(key);
      }
    });
    // Only tiles with both a fix button and a fix id are registered for greying.
    if (shown.fix() != nullptr && fixId) fixButtons_.emplace_back(*fixId, shown.fix());
    return shown;
  }

  void renderFooter() {
    const DoctorReport* shown = report();
    footer_.set_visible(shown != nullptr);
    for (Gtk::Widget* child : footer_.get_children()) footer_.remove(*child);
    if (shown == nullptr) return;
    // A duration above INT64_MAX is shown as INT64_MAX instead of wrapping to a negative number
    // when converted.
    const std::int64_t total = shown->totalDurationMs > static_cast<std::uint64_t>(INT64_MAX)
                                   ? INT64_MAX
                                   : static_cast<std::int64_t>(shown->totalDurationMs);
    footer_.pack_start(
        // TRANSLATORS: %1 is how long all the checks took together, in milliseconds.
        ui::named(common::makeText(ui::compose(tr("Total: %1ms"), {std::to_string(total)}),
                                   "secondary small"),
                  "doctor-total"),
        Gtk::PACK_SHRINK);
    // Keeps only the part before the first 'T'. Without a 'T', find returns npos and the whole
    // timestamp is kept.
    const std::string day = shown->timestamp.substr(0, shown->timestamp.find('T'));
    footer_.pack_end(ui::named(common::makeText(day, "secondary small"), "doctor-date"),
                     Gtk::PACK_SHRINK);
    // The footer itself shows only with a report; its pieces always do.
    for (Gtk::Widget* child : footer_.get_children()) child->show();
  }

  // A fix whose action runs cannot be started again meanwhile.
  void updateFixButtons() {
    // Tiles sharing one fix id are greyed and released together.
    for (const auto& [fixId, button] : fixButtons_) button->set_sensitive(!fixing_.contains(fixId));
  }

  void startFix(const std::string& fixId) {
    // insert().second is false when the id is already running, so a second press is ignored.
    if (!fixing_.insert(fixId).second) return;
    updateFixButtons();
    async::spawn(executeFix(fixId), "doctor fix");
  }

  async::Future<void> executeFix(std::string fixId) {
    // Everything used after an await is copied first, because the dialog may close while the
    // confirmation or the fix is pending.
    const ui::AliveToken alive = alive_.token();
    const ScreenContext context = context_;
    const state::InstanceRef vm = vm_;
    const bool confirmed =
        co_await ui::confirm(context.root, tr("Confirm Fix Action"), fixQuestion(fixId, vm.name),
                             tr("Cancel"), tr("Execute"));
    if (!confirmed) {
      // On cancel the id is released only if the dialog still exists, because finishFix touches
      // its members.
      if (ui::isAlive(alive)) finishFix(fixId);
      co_return;
    }
    // A fix may have changed the VM (started it): the tree and its tab show it as it is now, also
    // when the dialog was closed before the fix answered.
    // Its failure is told on the window, also once the dialog is closed.
    const auto reread = [context, vm, tell = common::failureTellerOn(context.root)](
                            const common::ActionEnd<std::string>& end) {
      if (end.failure) {
        // TRANSLATORS: %1 is the error message of the failed fix.
        tell(ui::compose(tr("Fix failed: %1"), {end.printedFailure()}));
        return;
      }
      async::spawn(rereadChangedInstance(context.container, vm), "doctor fix re-read");
    };
    // Unlike reread, draw captures this; settleAction receives it together with whileAlive(alive).
    const auto draw = [this, fixId, context](const common::ActionEnd<std::string>& end) {
      finishFix(fixId);
      if (end.failure) return;
      ui::showSnackbar(context.root, *end.value, ui::Tone::success);
      // A successful fix runs the checks again, so the report shows its effect.
      run();
    };
    // Named: a temporary with a destructor inside an await is freed twice by this compiler.
    const async::Future<void> settled = common::settleAction<std::string>(
        bridge::executeDoctorFix(fixId, vm.projectId, vm.zone, vm.name), common::whileAlive(alive),
        reread, draw);
    co_await settled;
  }

  void finishFix(const std::string& fixId) {
    fixing_.erase(fixId);
    updateFixButtons();
  }

  async::Future<void> exportReport() {
    const DoctorReport* shown = report();
    if (shown == nullptr) co_return;
    const ui::AliveToken alive = alive_.token();
    const ScreenContext context = context_;
    // The report is copied, so a run that replaces the fetch's data during the await cannot change
    // what is exported.
    const DoctorReport sent = *shown;
    const std::string instanceName = vm_.name;
    std::filesystem::path path;
    // A failure is told on the window, also once the doctor is closed.
    const common::FailureTeller tell = common::failureTellerOn(context.root);
    std::exception_ptr failure;
    // Generating and writing share one failure path: an exception from either is caught once and
    // told after the try.
    try {
      const std::string markdown = co_await bridge::generateDoctorReport(sent);
      path = doctorReportFolder() /
             doctorReportFileName(instanceName,
                                  services::localDateTime(context.container.clock().now()));
      common::writeTextFile(path, markdown);
    } catch (...) {
      failure = std::current_exception();
    }
    if (failure) {
      // TRANSLATORS: %1 is the error message of why the report could not be saved.
      tell(ui::compose(tr("Failed to export report: %1"), {async::printedForm(failure)}));
      co_return;
    }
    // The success snackbar is skipped once the dialog is gone, but a failure is told either way.
    if (!ui::isAlive(alive)) co_return;
    ui::SnackbarSpec done;
    // TRANSLATORS: %1 is the path of the saved report file.
    done.text = ui::compose(tr("Report exported to: %1"), {path.string()});
    done.tone = ui::Tone::success;
    done.duration = kExportedDuration;
    // The path is captured by value, so Copy Path keeps working after the dialog closes.
    done.action = ui::SnackbarAction{tr("Copy Path"), [path] {
                                       common::copyToClipboard(path.string());
                                     }};
    ui::showSnackbar(context.root, std::move(done));
  }

  ScreenContext context_;
  state::InstanceRef vm_;
  ui::AliveFlag alive_;
  Gtk::Box toolbar_{Gtk::ORIENTATION_HORIZONTAL};
  Gtk::Button runAgain_;
  Gtk::Button exportReport_;
  Gtk::Box chips_{Gtk::ORIENTATION_HORIZONTAL};
  std::unique_ptr<Gtk::Box> body_;
  Gtk::Box footer_{Gtk::ORIENTATION_HORIZONTAL};
  std::vector<std::pair<std::string, Gtk::Button*>> fixButtons_;
  std::set<std::string> fixing_;
  std::set<std::string> expanded_;
  // Set by a run until its report shows its first failure.
  bool failureToShow_ = false;
  // Every fetch change goes through this request instead of calling render() directly.
  ui::DeferredRender renderer_{[this] {
    render();
  }};
  // Last: the dialog runs the checks as it is made.
  common::NewestFetch<DoctorReport> fetch_{[this](bool) {
    renderer_.request();
  }};
};

}  // namespace

// Opens the dialog under the card name "connectivity-doctor", moving the VM into it.
async::Future<void> showConnectivityDoctor(ScreenContext context, state::InstanceRef vm) {
  return common::openToolDialog<ConnectivityDoctorDialog>(context, "connectivity-doctor",
                                                          std::move(vm));
}

}  // namespace torvane::app::features::connectivity_doctor
