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

namespace torvane::app {
namespace {

using ui::N_;
using ui::tr;

constexpr int kWidth = 600;
constexpr int kHeight = 550;

struct WindowsDialogVm {
  std::string projectId;
  std::string zone;
  std::string instanceName;
};

WindowsDialogShared sharedFor(WindowsDialogVm vm, std::shared_ptr<WindowsDialogControl> control) {
  WindowsDialogShared shared;
  shared.projectId = std::move(vm.projectId);
  shared.zone = std::move(vm.zone);
  shared.instanceName = std::move(vm.instanceName);
  shared.control = std::move(control);
  return shared;
}

ToolDialogContent::Header headerFor(const WindowsDialogVm& vm) {
  return {"dialog-password-symbolic", N_("Windows Password"), vm.instanceName, "windows"};
}

class WindowsCredentialsDialog : public TabbedToolDialog {
 public:
  WindowsCredentialsDialog(ScreenContext context, WindowsDialogVm vm,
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
    addToolTab(tabs_, generate_, generateLabel_);
    addToolTab(tabs_, stored_, storedLabel_);
    pack_start(tabs_, Gtk::PACK_EXPAND_WIDGET);
    watch_ = context_.container.watch(windowsCredentialsProvider,
                                      [this](const WindowsCredentialsState&) { requestRender(); });
    start();
  }

 private:
  void relabel() override {
    generateLabel_.set_text(tr("Generate Password"));
    storedLabel_.set_text(tr("Stored Credentials"));
  }

  void render() override {
    const WindowsCredentialsState state = context_.container.read(windowsCredentialsProvider);
    generate_.render(state);
    stored_.render(state);
  }

  ScreenContext context_;
  WindowsDialogShared shared_;
  Gtk::Label generateLabel_;
  Gtk::Label storedLabel_;
  OutcomePlace outcome_{[this] {
    requestRender();
  }};
  GeneratePasswordTab generate_;
  StoredCredentialsTab stored_;
  state::Subscription watch_;
};

}  // namespace

async::Future<void> showWindowsCredentialsDialog(ScreenContext context, std::string instanceName,
                                                 std::string projectId, std::string zone) {
  return openToolDialog<WindowsCredentialsDialog>(
      context, "windows-credentials-dialog",
      WindowsDialogVm{std::move(projectId), std::move(zone), std::move(instanceName)});
}

}  // namespace torvane::app
