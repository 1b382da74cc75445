#include "app/src/features/instance_actions/disabled_reason.h"

#include "app/src/features/common/instance_status_word.h"
#include "platform/ui/texts.h"
#include "platform/ui/visible_text.h"

namespace torvane::app::features::instance_actions {
namespace {

// Whether the action would be enabled once `change` held: which fact keeps it off is found by
// trying each one, so a row's test needs no words of its own.
template <class Change>
bool enabledOnce(const InstanceAction& action, InstanceFacts facts, Change change) {
  change(facts);
  return action.enabled(facts);
}

}  // namespace

std::string disabledReason(const InstanceAction& action, const InstanceFacts& facts,
                           const GcpInstance& record) {
  if (action.enabled(facts)) return {};
  const std::string name = ui::visibleText(record.name);
  const std::string status = common::instanceStatusWord(record.status);
  if (facts.gone) {
    // TRANSLATORS: %1 is the VM's name.
    return ui::compose(ui::tr("%1 is no longer in its project's list: refresh to see it again"),
                       {name});
  }
  if (facts.busy && enabledOnce(action, facts, [](InstanceFacts& f) { f.busy = false; })) {
    // TRANSLATORS: %1 is the VM's name.
    return ui::compose(ui::tr("A tunnel to %1 is still connecting: wait until it is connected"),
                       {name});
  }
  const auto runningIdle = [](InstanceFacts& f) {
    f.running = true;
    f.stopped = f.suspended = f.busy = false;
  };
  if (!facts.running && enabledOnce(action, facts, runningIdle)) {
    if (action.menuGroup == MenuGroup::lifecycle) {
      // TRANSLATORS: %1 is the VM's name, %2 its state (STOPPED, SUSPENDED, ...).
      return ui::compose(ui::tr("%1 is %2: only a running VM can do this"), {name, status});
    }
    // TRANSLATORS: %1 is the VM's name, %2 its state (STOPPED, SUSPENDED, ...).
    return ui::compose(ui::tr("%1 is %2: start it to connect"), {name, status});
  }
  if (facts.running) {
    // TRANSLATORS: %1 is the VM's name, %2 its state (RUNNING).
    return ui::compose(ui::tr("%1 is %2 already"), {name, status});
  }
  // TRANSLATORS: %1 is the VM's name, %2 its state (STOPPED, ...).
  return ui::compose(ui::tr("%1 is %2: only a suspended VM can be resumed"), {name, status});
}

}  // namespace torvane::app::features::instance_actions
