// The client programs the native core can start, in the order it falls back through them.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "native/src/process/process_runner.h"
#include "torvane/schema/records.h"

namespace torvane::native::launches {

template <class Client>
struct ClientPrograms {
  Client client;
  std::vector<std::string> programs;  // names on PATH, the first found is used
};

template <class Client>
struct ClientChoice {
  Client client;
  std::string program;  // full path
  bool usedFallback = false;
};

const std::vector<ClientPrograms<RdpClientType>>& rdpClients();
const std::vector<ClientPrograms<VncClientType>>& vncClients();
const std::vector<ClientPrograms<DbClientType>>& dbClients();
// The database clients that open a database of that kind, the specialised ones first.
std::vector<ClientPrograms<DbClientType>> dbClientsFor(DatabaseType type);

template <class Client>
std::optional<std::string> installedProgram(const ClientPrograms<Client>& client) {
  for (const auto& name : client.programs) {
    if (auto path = process::findOnPath(name)) return path;
  }
  return std::nullopt;
}

template <class Client>
std::vector<Client> installedClients(const std::vector<ClientPrograms<Client>>& catalog) {
  std::vector<Client> installed;
  for (const auto& client : catalog) {
    if (installedProgram(client)) installed.push_back(client.client);
  }
  return installed;
}

// The preferred client when installed, else the first installed one (a fallback when a
// preference was given); none when nothing is installed.
template <class Client>
std::optional<ClientChoice<Client>> chooseClient(const std::vector<ClientPrograms<Client>>& catalog,
                                                 const std::optional<Client>& preferred) {
  if (preferred) {
    for (const auto& client : catalog) {
      if (client.client != *preferred) continue;
      if (auto program = installedProgram(client))
        return ClientChoice<Client>{client.client, *program, false};
    }
  }
  for (const auto& client : catalog) {
    if (auto program = installedProgram(client)) {
      return ClientChoice<Client>{client.client, *program, preferred.has_value()};
    }
  }
  return std::nullopt;
}

}  // namespace torvane::native::launches
