/*
 * Defines the dialog class behind showWindowsCredentialsDialog: a tabbed tool dialog whose
 * Generate Password and Stored Credentials pages share one WindowsDialogShared and one
 * OutcomePlace. A change to the shared data, a new outcome place, or a new state from the
 * credentials provider each calls requestRender. The render that follows reads the provider once
 * and gives that same state to both pages.
 */
#include "app/src/features/windows_credentials_dialog/windows_credentials_dialog.h"

#include <memory>
#include <utility>

#include "app/src/features/common/outcome_place.h"
#include "app/src/features/common/tabbed_tool_dialog.h"
#include "app/src/features/common/tool_form.h"
#include "app/src/features/common/tool_widgets.h"
#include "app/src/features/windows_credentials_dialog/generate_password_tab.h"
#include "app/src/features/windows_credentials_dialog/stored_credentials_tab.h"
#include "app/src/state/windows_credentials/windows_credentials_notifier.h"
#include "platform/state/subscription.h"
#include "platform/ui/texts.h"
#include "platform/ui/widget_names.h"

namespace torvane::app::features::windows_credentials_dialog {
namespace {

using ui::N_;
using ui::tr;

// Fixed dialog size in pixels, passed to TabbedToolDialog.
constexpr int kWidth = 600;
constexpr int kHeight = 550;

// Starts with no current credential and the password hidden.
WindowsDialogShared sharedFor(state::InstanceRef vm,
                              std::shared_ptr<WindowsDialogControl> control) {
  WindowsDialogShared shared;
  shared.vm = std::move(vm);
  shared.control = std::move(control);
  return shared;
}

common::ToolDialogContent::Header headerFor(const state::InstanceRef& vm) {
  // The title is marked with N_ rather than translated here; the subtitle is the VM's name.
  return {"dialog-password-symbolic", N_("Windows Password"), vm.name, "windows"};
}

class WindowsCredentialsDialog : public common::TabbedToolDialog {
 public:
  // Declaration order matters: shared_ and outcome_ come before generate_ and stored_, so both
  // exist when the pages take references to them.
  WindowsCredentialsDialog(ScreenContext context, state::InstanceRef vm,
                           std::shared_ptr<WindowsDialogControl> control)
      : TabbedToolDialog(context, control, headerFor(vm), kWidth, kHeight),
        context_(context),
        shared_(sharedFor(std::move(vm), std::move(control))),
        generate_(context, shared_, outcome_),
        stored_(context, shared_, outcome_) {
    shared_.changed = [this] {
      requestRender();
    };
    ui::named(generateLabel_, "windows-tab-generate");
    ui::named(storedLabel_, "windows-tab-stored");
    common::addToolTab(tabs_, generate_, generateLabel_);
    common::addToolTab(tabs_, stored_, storedLabel_);
    pack_start(tabs_, Gtk::PACK_EXPAND_WIDGET);
    // Any change in stored credentials re-renders both pages; watch_ keeps the subscription for
    // the dialog's lifetime.
    watch_ = context_.container.watch(
        state::windowsCredentialsProvider,
        [this](const state::WindowsCredentialsState&) { requestRender(); });
    // Called last, once both tabs and the watch are in place.
    start();
  }

 private:
  void relabel() override {
    generateLabel_.set_text(tr("Generate Password"));
    storedLabel_.set_text(tr("Stored Credentials"));
  }

  // One read, so both pages render from the same state.
  void render() override {
    const state::WindowsCredentialsState state =
        context_.container.read(state::windowsCredentialsProvider);
    generate_.render(state);
    stored_.render(state);
  }

  ScreenContext context_;
  WindowsDialogShared shared_;
  Gtk::Label generateLabel_;
  Gtk::Label storedLabel_;
  common::OutcomePlace outcome_{[this] {
    requestRender();
  }};
  GeneratePasswordTab generate_;
  StoredCredentialsTab stored_;
  torvane::state::Subscription watch_;
};

}  // namespace

async::Future<void> showWindowsCredentialsDialog(ScreenContext context, state::InstanceRef vm) {
  return common::openToolDialog<WindowsCredentialsDialog>(context, "windows-credentials-dialog",
                                                          std::move(vm));
}

}  // namespace torvane::app::features::windows_credentials_dialog
