// What the serial console page holds besides its widgets: the output of the chosen port, the
// fetch in flight and the optional refresh every 5 seconds.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

#include "app/src/bridge/api/diagnostics.h"
#include "app/src/features/common/newest_fetch.h"
#include "platform/async/clock.h"
#include "platform/async/future.h"

namespace torvane::app::features::diagnostics_panel {

inline constexpr std::chrono::seconds kSerialRefreshPeriod{5};
inline constexpr int kSerialPortCount = 4;

class SerialConsoleModel {
 public:
  // Fetches a port's output, from `start` on when one is given.
  using Fetch =
      std::function<async::Future<SerialPortOutput>(int port, std::optional<std::int64_t> start)>;
  using Fetched = common::NewestFetch<SerialPortOutput>::State;

  // Fetches at once. `changed` runs after every change, told whether a new output arrived.
  SerialConsoleModel(Fetch fetch, async::Clock& clock, std::function<void(bool newOutput)> changed);

  const Fetched& fetched() const { return fetch_.state(); }
  int port() const { return port_; }
  bool autoRefresh() const { return timer_ != nullptr; }

  // The whole output of the current port again.
  void refresh();
  // Forgets the shown output (and the offset it carries), then fetches the port, also when it is
  // the one shown. Ports are 1 to 4; others are ignored.
  void choosePort(int port);
  // On: every 5 seconds, from now on, the output is fetched from the shown output's offset; a tick
  // that finds a fetch running is skipped. Nothing is fetched at the moment of switching.
  void setAutoRefresh(bool on);

 private:
  void tick();

  Fetch request_;
  async::Clock& clock_;
  int port_ = 1;
  common::NewestFetch<SerialPortOutput> fetch_;
  async::Timer timer_;
};

}  // namespace torvane::app::features::diagnostics_panel
