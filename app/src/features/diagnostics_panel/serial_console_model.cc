/*
 * Holds the chosen serial port and an optional repeating timer, and starts every fetch through the
 * newest-fetch holder whose state the page reads.
 */
#include "app/src/features/diagnostics_panel/serial_console_model.h"

#include <utility>

namespace torvane::app::features::diagnostics_panel {

SerialConsoleModel::SerialConsoleModel(Fetch fetch, async::Clock& clock,
                                       std::function<void(bool newOutput)> changed)
    : request_(std::move(fetch)), clock_(clock), fetch_(std::move(changed)) {
  refresh();
}

void SerialConsoleModel::refresh() {
  // No start offset, so the port's whole output is asked for.
  fetch_.start(request_(port_, std::nullopt));
}

void SerialConsoleModel::choosePort(int port) {
  if (port < 1 || port > kSerialPortCount) return;
  port_ = port;
  // startAfresh rather than start, so the previous port's output is not kept while the new one
  // loads.
  fetch_.startAfresh(request_(port_, std::nullopt));
}

void SerialConsoleModel::setAutoRefresh(bool on) {
  if (!on) {
    timer_.reset();
  } else if (!timer_) {
    timer_ = clock_.startTimer(
        std::chrono::duration_cast<std::chrono::milliseconds>(kSerialRefreshPeriod),
        [this] { tick(); }, true);
  }
}

void SerialConsoleModel::tick() {
  // Skips this tick while a fetch runs; otherwise asks from the shown output's windowStart, or for
  // the whole output when nothing is shown yet.
  if (fetch_.state().loading) return;
  const std::optional<SerialPortOutput>& shown = fetch_.state().data;
  fetch_.start(
      request_(port_, shown ? std::optional<std::int64_t>(shown->windowStart()) : std::nullopt));
}

}  // namespace torvane::app::features::diagnostics_panel
