// Checks of names and ids against the cloud's naming rules, before they reach a command or a URL.
// Each throws NativeErrorException saying what is wrong.
#pragma once

#include <string>

namespace torvane::native::gcloud {

// ^[a-z][a-z0-9-]{4,28}[a-z0-9]$, also the older "domain.com:project" form.
void requireProjectId(const std::string& projectId);
// Such as "europe-west1-b".
void requireZone(const std::string& zone);
// Instances, disks and snapshots: ^[a-z]([-a-z0-9]{0,61}[a-z0-9])?$
void requireResourceName(const std::string& what, const std::string& name);
// The three values that name an instance.
void requireInstance(const std::string& projectId, const std::string& zone,
                     const std::string& instanceName);
// An account's e-mail address (no white space, no leading dash, one "@").
void requireAccount(const std::string& account);

}  // namespace torvane::native::gcloud
