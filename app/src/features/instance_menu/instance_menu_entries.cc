#include "app/src/features/instance_menu/instance_menu_entries.h"

#include "app/src/state/instances/instance_status.h"

namespace torvane::app {
namespace {

InstanceMenuEntry entry(const InstanceMenuAction& action) {
  return InstanceMenuEntry{&action};
}

InstanceMenuEntry divider() {
  return InstanceMenuEntry{};
}

}  // namespace

std::vector<InstanceMenuEntry> instanceMenuEntries(const GcpInstance& instance) {
  namespace actions = instance_actions;
  std::vector<InstanceMenuEntry> entries;
  if (instance.status == "RUNNING") {
    if (instance.isWindows) {
      entries.push_back(entry(actions::rdp));
      entries.push_back(entry(actions::winpass));
    } else {
      entries.push_back(entry(actions::ssh));
      entries.push_back(entry(actions::vnc));
      entries.push_back(entry(actions::sftp));
      entries.push_back(entry(actions::sshfs));
    }
    entries.push_back(divider());
    entries.push_back(entry(actions::stop));
    entries.push_back(entry(actions::suspend));
    entries.push_back(entry(actions::reset));
  } else if (isStoppedStatus(instance.status)) {
    entries.push_back(entry(actions::start));
  } else if (instance.status == "SUSPENDED") {
    entries.push_back(entry(actions::resume));
  }
  // The instance tools, whatever the state.
  entries.push_back(divider());
  entries.push_back(entry(actions::diagnostics));
  entries.push_back(entry(actions::doctor));
  entries.push_back(entry(actions::snapshots));
  return entries;
}

}  // namespace torvane::app
